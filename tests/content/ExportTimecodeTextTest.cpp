/*
 * Checks the text that a timecode export copies out: single timecodes, durations, one-line beats
 * and tab-separated tables, plus the exact frame rates and sequence starts behind them. The
 * data-driven tests come in pairs: a slot ending in _data fills a table of named rows, and Qt Test
 * then runs the slot of the same name once per row. Other slots build their beats in place and
 * compare whole strings, so a changed separator, space or rounding shows up as a failure. The
 * tests share two constants and a helper that builds beats, and keep no state between them.
 */
#include "content/ExportTimecodeText.h"
#include "content/FrameRate.h"
#include "support/NamedSpeakers.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

namespace export_timecode_text_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Infinity and NaN serve as inputs only. NaN compares unequal even to itself, so the expected
// values are texts or ordinary numbers.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Builds a beat from just the fields these tests set. Leaving out the speaker gives nullopt, which
// the line and table tests expect to see as an empty field.
AudioStoryBeat beat(double start, double end, const QString &text,
                    std::optional<QString> speaker = std::nullopt)
{
    AudioStoryBeat value;
    value.startTime = start;
    value.endTime = end;
    value.text = text;
    value.speaker = std::move(speaker);
    return value;
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test needs only a slot here.
// Because the Q_OBJECT class lives in a .cpp file, the generated .moc has to be included after it,
// outside the namespace.
class ExportTimecodeTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The values streamed into a row must match the columns in number, order and type, and the
    // QFETCH calls must use the same names and types.
    void timecode_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("expected");

        // 3661 s is 1 h 1 min 1 s, and the remaining 0.48 s × 25 gives frame 12.
        QTest::newRow("hours, minutes, seconds, frames") << 3661.48 << 25.0 << u"01:01:01:12"_s;
        QTest::newRow("hours do not wrap") << 90000.0 << 25.0 << u"25:00:00:00"_s;
        QTest::newRow("three-digit hours") << 360000.0 << 24.0 << u"100:00:00:00"_s;
        QTest::newRow("zero") << 0.0 << 30.0 << u"00:00:00:00"_s;
        // Times that have no usable frame number give the zero label, not an empty text. 1e300 is
        // finite, but its frame count does not fit in 64 bits.
        QTest::newRow("negative") << -5.0 << 25.0 << u"00:00:00:00"_s;
        QTest::newRow("NaN") << notANumber << 25.0 << u"00:00:00:00"_s;
        QTest::newRow("infinite") << infinity << 25.0 << u"00:00:00:00"_s;
        QTest::newRow("beyond the frame range") << 1e300 << 25.0 << u"00:00:00:00"_s;
        QTest::newRow("non-standard rate counts at 25") << 1.0 << 27.0 << u"00:00:01:00"_s;
        // 1.96 s × 25 is 49 frames: one second of 25 and 24 more.
        QTest::newRow("rate NaN counts at 25") << 1.96 << notANumber << u"00:00:01:24"_s;
        QTest::newRow("30.0004 snaps to 30") << 1.5 << 30.0004 << u"00:00:01:15"_s;
        // 59.96 × 24 is 1439.04, nearest to 1439, which is 59 × 24 + 23. In the next row 59.999 ×
        // 24 is 1439.976, so the count reaches 1440 and carries into the minute.
        QTest::newRow("last frame of a second") << 59.96 << 24.0 << u"00:00:59:23"_s;
        QTest::newRow("a time nearer the next frame counts it") << 59.999 << 24.0 << u"00:01:00:00"_s;
        QTest::newRow("half a frame counts the next") << 0.02 << 25.0 << u"00:00:00:01"_s;
        // 60 s holds 60 × 30000 / 1001 = 1798.2 frames. Labels group them by 30, and 1798 is 59 ×
        // 30 + 28, so the label falls behind the clock.
        QTest::newRow("29.97 counts real frames") << 60.0 << 29.97 << u"00:00:59:28"_s;
        // 3600 × 24000 / 1001 rounds to 86314 frames. Grouped by 24 that is 3596 s and 10 frames,
        // or 59:56:10.
        QTest::newRow("23.976 counts real frames") << 3600.0 << 23.976 << u"00:59:56:10"_s;
        QTest::newRow("59.94 groups by 60") << 0.984 << 59.94 << u"00:00:00:59"_s;
        // 1.16 * 25 is 28.999999999999996 in binary; the step up keeps frame 29.
        QTest::newRow("product a hair below a frame") << 1.16 << 25.0 << u"00:00:01:04"_s;
    }
    // Calls the two-argument form, which has no sequence start, so the label is a plain length
    // counted from zero.
    void timecode()
    {
        QFETCH(double, seconds);
        QFETCH(double, fps);
        QFETCH(QString, expected);
        QCOMPARE(exportTimecode(seconds, fps), expected);
    }

    // The count starts at the sequence's first timecode, kept as the same label at the export's
    // rate; a drop-frame start counts drop-frame at the NTSC rates that have it.
    void timecodeFromTheSequenceStart_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("fps");
        QTest::addColumn<qint64>("startFrame");
        QTest::addColumn<qint64>("startTimebase");
        QTest::addColumn<bool>("startDropFrame");
        QTest::addColumn<QString>("expected");

        // 108000 frames at 30 per second are 3600 s, so the start label is 01:00:00:00.
        QTest::newRow("an hour in, at its own rate")
            << 0.0 << 30.0 << 108000LL << 30LL << false << u"01:00:00:00"_s;
        // The start label becomes 90000 frames at 25. The beat adds 10.96 × 25 = 274, which is 10
        // s and 24 frames.
        QTest::newRow("the same beat the edit list names")
            << 10.96 << 25.0 << 108000LL << 30LL << false << u"01:00:10:24"_s;
        QTest::newRow("the label is kept at another rate")
            << 3661.48 << 25.0 << 108000LL << 30LL << false << u"02:01:01:12"_s;
        // Only the frame part of the label is scaled: 15 × 25 / 30 = 12.5, rounded up to 13.
        QTest::newRow("frames scale to the other rate")
            << 0.0 << 25.0 << 108015LL << 30LL << false << u"01:00:00:13"_s;
        QTest::newRow("scaled frames round to the nearest")
            << 0.0 << 25.0 << 108013LL << 30LL << false << u"01:00:00:11"_s;
        // The start is one hour and 59 frames at 60. 59 × 25 / 60 is 24.58, which rounds to 25, a
        // number that a second at 25 does not have, so it must carry into the next second.
        QTest::newRow("a second's last frame rounds into the next")
            << 0.0 << 25.0 << 216059LL << 60LL << false << u"01:00:01:00"_s;
        // Drop-frame 107845 reads 00:59:58;13. The label is worked out before scaling, and then 13
        // × 25 / 30 = 10.83 gives frame 11.
        QTest::newRow("drop-frame start off a whole second at 25")
            << 0.0 << 25.0 << 107845LL << 30LL << true << u"00:59:58:11"_s;
        QTest::newRow("non-drop start at 29.97")
            << 0.0 << 29.97 << 108000LL << 30LL << false << u"01:00:00:00"_s;
        // Ten minutes of drop-frame hold 17982 frames, so an hour is 6 × 17982 = 107892. The
        // semicolon before the frames marks a drop-frame label.
        QTest::newRow("drop-frame start") << 0.0 << 29.97 << 107892LL << 30LL << true << u"01:00:00;00"_s;
        QTest::newRow("drop-frame last frame of a minute")
            << 60.0 << 29.97 << 107892LL << 30LL << true << u"01:00:59;28"_s;
        // 61 s is frame 1828. One minute boundary has been crossed, so two numbers are skipped:
        // 1828 + 2 = 1830, which is 61 × 30 + 0.
        QTest::newRow("drop-frame skips the minute's first numbers")
            << 61.0 << 29.97 << 107892LL << 30LL << true << u"01:01:01;00"_s;
        // At 59.94 four numbers are skipped per minute instead of two: 60.1 s is frame 3602, and
        // 3602 + 4 = 3606 reads one minute and 6 frames.
        QTest::newRow("drop-frame at 59.94") << 60.1 << 59.94 << 215784LL << 60LL << true << u"01:01:00;06"_s;
        // The start is read as drop-frame, giving one hour, but 25 has no drop-frame counting, so
        // the result takes the colon.
        QTest::newRow("drop-frame start at a rate without it")
            << 0.0 << 25.0 << 107892LL << 30LL << true << u"01:00:00:00"_s;
        QTest::newRow("negative time reads the start")
            << -3.0 << 25.0 << 90000LL << 25LL << false << u"01:00:00:00"_s;
        // From the sequence's start the label is a time of day, as the editor and the edit list
        // read it; without a start the count is a length and does not wrap (above).
        QTest::newRow("a day's start reads midnight")
            << 3600.0 << 25.0 << 2160000LL << 25LL << false << u"01:00:00:00"_s;
        // The start is 250 frames, or 10 s, before midnight. 12 s adds 300 frames, leaving 50 past
        // midnight, which is 2 s.
        QTest::newRow("past midnight, non-drop")
            << 12.0 << 25.0 << 2159750LL << 25LL << false << u"00:00:02:00"_s;
        QTest::newRow("the last frame before midnight")
            << 9.96 << 25.0 << 2159750LL << 25LL << false << u"23:59:59:24"_s;
        // 23:59:50;00 at 29.97 DF; 14.9 s is frame 447, the day's 2589408th: 00:00:04;27.
        QTest::newRow("past midnight, drop-frame")
            << 14.9 << 29.97 << 2589108LL << 30LL << true << u"00:00:04;27"_s;
        // 10.01 s is exactly 300 frames, and 2589108 + 300 = 2589408 = 24 × 107892. The drop-frame
        // day has its own length, and its last count wraps to zero.
        QTest::newRow("midnight itself, drop-frame")
            << 10.01 << 29.97 << 2589108LL << 30LL << true << u"00:00:00;00"_s;
        // 11.5 s is frame 689. From 5178216 that passes the 5178816-frame day by 89 frames, which
        // is 1 s and 29 frames.
        QTest::newRow("past midnight at 59.94 drop-frame")
            << 11.5 << 59.94 << 5178216LL << 60LL << true << u"00:00:01;29"_s;
    }
    void timecodeFromTheSequenceStart()
    {
        QFETCH(double, seconds);
        QFETCH(double, fps);
        QFETCH(qint64, startFrame);
        QFETCH(qint64, startTimebase);
        QFETCH(bool, startDropFrame);
        QFETCH(QString, expected);
        const SequenceTimecode start{startFrame, startTimebase, startDropFrame};
        QCOMPARE(exportTimecode(seconds, fps, start), expected);
    }

    // A frame carried as seconds (frame × the exact frame duration, as the wire does) reads as
    // that frame's own label at every standard rate and start, also where seconds × a decimal
    // rate lands a hair below it (frame 270 at 29.97 is 9.009 s and 269.9997 frames at 29.97).
    void timecodeOfAFrameCarriedAsSeconds_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("startLabel");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char *name, qint64 frame, double fps, const QString &start,
                            const QString &expected) {
            QTest::newRow(name) << frame << fps << start << expected;
        };
        row("29.97 DF beat at frame 270", 270, 29.97, u"10:00:00;00"_s, u"10:00:09;00"_s);
        row("29.97 DF beat at frame 540", 540, 29.97, u"10:00:00;00"_s, u"10:00:18;00"_s);
        row("29.97 DF start itself", 0, 29.97, u"10:00:00;00"_s, u"10:00:00;00"_s);
        row("29.97 DF last frame of a minute", 1799, 29.97, u"00:00:00;00"_s, u"00:00:59;29"_s);
        // Labels ;00 and ;01 do not exist at the start of this minute, so the frame after
        // 00:00:59;29 is numbered ;02.
        row("29.97 DF first frame of a minute", 1800, 29.97, u"00:00:00;00"_s, u"00:01:00;02"_s);
        row("29.97 DF last frame before a tenth minute", 17981, 29.97, u"00:00:00;00"_s, u"00:09:59;29"_s);
        // Nine minutes have skipped two numbers each, and 17982 + 18 = 18000. The tenth minute
        // skips none, so it begins at ;00.
        row("29.97 DF tenth minute keeps its numbers", 17982, 29.97, u"00:00:00;00"_s, u"00:10:00;00"_s);
        row("29.97 DF ten hours in", 1078920, 29.97, u"00:00:00;00"_s, u"10:00:00;00"_s);
        row("29.97 DF across a minute from ten hours", 1799, 29.97, u"10:00:00;00"_s, u"10:00:59;29"_s);
        row("29.97 DF next minute from ten hours", 1800, 29.97, u"10:00:00;00"_s, u"10:01:00;02"_s);
        row("29.97 NDF", 1800, 29.97, u"01:00:00:00"_s, u"01:01:00:00"_s);
        row("29.97 NDF frame 270", 270, 29.97, u"10:00:00:00"_s, u"10:00:09:00"_s);
        row("59.94 DF last frame of a minute", 3599, 59.94, u"00:00:00;00"_s, u"00:00:59;59"_s);
        // At 59.94 the skipped labels are ;00 to ;03.
        row("59.94 DF first frame of a minute", 3600, 59.94, u"00:00:00;00"_s, u"00:01:00;04"_s);
        row("59.94 DF from ten hours", 540, 59.94, u"10:00:00;00"_s, u"10:00:09;00"_s);
        row("23.976 from zero", 1439, 23.976, u"00:00:00:00"_s, u"00:00:59:23"_s);
        row("23.976 from an hour", 86399, 23.976, u"01:00:00:00"_s, u"01:59:59:23"_s);
        row("24 from zero", 24, 24.0, u"00:00:00:00"_s, u"00:00:01:00"_s);
        row("24 from ten hours", 1, 24.0, u"10:00:00:00"_s, u"10:00:00:01"_s);
        row("25 from an hour", 1, 25.0, u"01:00:00:00"_s, u"01:00:00:01"_s);
        row("25 a minute in", 1499, 25.0, u"00:00:00:00"_s, u"00:00:59:24"_s);
        row("30 from zero", 29, 30.0, u"00:00:00:00"_s, u"00:00:00:29"_s);
        row("30 from an hour", 270, 30.0, u"01:00:00:00"_s, u"01:00:09:00"_s);
        row("60 from ten hours", 59, 60.0, u"10:00:00:00"_s, u"10:00:00:59"_s);
        row("60 a minute in", 3600, 60.0, u"00:00:00:00"_s, u"00:01:00:00"_s);
    }
    // The start label is turned into a frame number at the rate under test, and its semicolon
    // decides whether drop-frame counting applies. Each row is checked twice: as the printed
    // label, and by getting the same frame number back from the seconds.
    void timecodeOfAFrameCarriedAsSeconds()
    {
        QFETCH(qint64, frame);
        QFETCH(double, fps);
        QFETCH(QString, startLabel);
        QFETCH(QString, expected);
        const FrameRate rate = FrameRate::of(fps);
        const bool dropFrame = startLabel.contains(u';');
        const QStringList parts = startLabel.split(QRegularExpression(u"[:;]"_s));
        const SequenceTimecode::Label label{parts[0].toLongLong(), parts[1].toLongLong(),
                                            parts[2].toLongLong(), parts[3].toLongLong()};
        // frameOf takes the whole-number timebase, not fps, since labels at 29.97 are grouped by
        // 30.
        const SequenceTimecode start{SequenceTimecode::frameOf(label, rate.timebase(), dropFrame),
                                     rate.timebase(), dropFrame};
        // The casts to double matter: in whole numbers 270 × 1001 / 30000 would be cut to 9 s and
        // lose the 0.009.
        const double seconds = double(frame) * double(rate.seconds) / double(rate.frames);
        QCOMPARE(exportTimecode(seconds, fps, start), expected);
        QCOMPARE(rate.nearestFrame(seconds), std::optional<qint64>(frame));
    }

    // Each row gives the rate as a fraction, frames over seconds, and the number of frames a
    // labelled second is grouped by.
    void exactFrameRates_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("timebase");

        QTest::newRow("23.976") << 23.976 << 24000LL << 1001LL << 24LL;
        QTest::newRow("23.98 as an editor rounds it") << 23.98 << 24000LL << 1001LL << 24LL;
        QTest::newRow("24") << 24.0 << 24LL << 1LL << 24LL;
        QTest::newRow("25") << 25.0 << 25LL << 1LL << 25LL;
        QTest::newRow("29.97") << 29.97 << 30000LL << 1001LL << 30LL;
        QTest::newRow("30000/1001 in full") << 30000.0 / 1001.0 << 30000LL << 1001LL << 30LL;
        QTest::newRow("30") << 30.0 << 30LL << 1LL << 30LL;
        QTest::newRow("59.94") << 59.94 << 60000LL << 1001LL << 60LL;
        QTest::newRow("60") << 60.0 << 60LL << 1LL << 60LL;
        // The fraction is kept unreduced, 12500 / 1000, and the comparison expects exactly that.
        // The timebase is a whole number, so 12.5 becomes 13.
        QTest::newRow("another rate to a thousandth") << 12.5 << 12500LL << 1000LL << 13LL;
        QTest::newRow("not a number reads as 25") << notANumber << 25LL << 1LL << 25LL;
        QTest::newRow("zero reads as 25") << 0.0 << 25LL << 1LL << 25LL;
    }
    void exactFrameRates()
    {
        QFETCH(double, fps);
        QFETCH(qint64, frames);
        QFETCH(qint64, seconds);
        QFETCH(qint64, timebase);
        const FrameRate rate = FrameRate::of(fps);
        // The extra parentheses keep the comma inside the braces from being taken as an argument
        // separator by the QCOMPARE macro.
        QCOMPARE(rate, (FrameRate{frames, seconds}));
        QCOMPARE(rate.timebase(), timebase);
        // A negative, infinite or oversized time gives nullopt, not frame zero. The last check
        // takes a large frame number to seconds and back, where an inexact rate would drift off by
        // whole frames.
        QCOMPARE(rate.nearestFrame(-0.5), std::nullopt);
        QCOMPARE(rate.nearestFrame(infinity), std::nullopt);
        QCOMPARE(rate.nearestFrame(1e300), std::nullopt);
        QCOMPARE(rate.nearestFrame(rate.secondsOf(123456789)), std::optional<qint64>(123456789));
    }

    // One preview is changed step by step, so the order matters: later checks rely on fields set
    // earlier. Without a sequence timecode frame there is no start at all.
    void sequenceStartOfAPreview()
    {
        TimelinePreviewResponse preview;
        preview.timebase = 30;
        preview.ntsc = true;
        preview.fps = 30000.0 / 1001.0;
        QCOMPARE(SequenceTimecode::of(preview), std::nullopt);
        preview.sequenceTimecodeFrame = 107892;
        preview.sequenceTimecodeDropFrame = true;
        const auto dropFrame = SequenceTimecode::of(preview);
        // QVERIFY leaves the test on failure, so the optional is not dereferenced while empty.
        QVERIFY(dropFrame);
        QVERIFY(dropFrame->dropFrame);
        // labelSeconds gives the time the label reads, 01:00:00;00, not the time elapsed: 107892
        // frames at 30000 / 1001 last about 3599.996 s.
        QCOMPARE(dropFrame->labelSeconds(), 3600.0);
        // A drop-frame flag means nothing at a rate without drop-frame counting.
        preview.timebase = 25;
        // sequenceTimecodeDropFrame is still true from above, which is what makes the check for a
        // plain start meaningful.
        preview.ntsc = false;
        preview.fps = 25;
        preview.sequenceTimecodeFrame = 90000;
        const auto plain = SequenceTimecode::of(preview);
        QVERIFY(plain && !plain->dropFrame);
        QCOMPARE(plain->labelSeconds(), 3600.0);
        preview.sequenceTimecodeFrame = -1;
        QCOMPARE(SequenceTimecode::of(preview), std::nullopt);
    }

    // The start moves IN and OUT by an hour but leaves the duration alone, as that comes from the
    // beat's own length.
    void copiedTextsCountFromTheSequenceStart()
    {
        const SequenceTimecode start{108000, 30, false};
        const AudioStoryBeat first = beat(1.0, 2.0, u"Hello"_s, u"Anna"_s);
        QCOMPARE(beatTimecodeLine(first, 25.0, start), u"01:00:01:00 - 01:00:02:00 | Anna | Hello"_s);
        QCOMPARE(timecodeTable({first}, 25.0, start),
                 u"#\tSpeaker\tText\tIN\tOUT\tDuration\n1\tAnna\tHello\t01:00:01:00\t01:00:02:00\t0:01"_s);
    }

    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        // Seconds are rounded before being split into minutes, so 59.5 becomes 60 and reads 1:00,
        // not 0:60. Minutes are not grouped into hours.
        QTest::newRow("59.4") << 59.4 << u"0:59"_s;
        QTest::newRow("59.5 rounds up") << 59.5 << u"1:00"_s;
        QTest::newRow("an hour") << 3600.0 << u"60:00"_s;
        QTest::newRow("zero") << 0.0 << u"0:00"_s;
        // A length that cannot be shown gives a dash, so it can be told apart from a real zero.
        QTest::newRow("negative") << -1.0 << u"—"_s;
        QTest::newRow("NaN") << notANumber << u"—"_s;
        QTest::newRow("infinite") << infinity << u"—"_s;
    }
    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(exportDurationText(seconds), expected);
    }

    // A beat without a speaker keeps both bars with nothing between them, so the text is still the
    // third field. A tab in the text passes through the line unchanged.
    void beatLine()
    {
        QCOMPARE(beatTimecodeLine(beat(1, 2, u"We left at dawn."_s), 25),
                 u"00:00:01:00 - 00:00:02:00 |  | We left at dawn."_s);
        QCOMPARE(beatTimecodeLine(beat(0, 0.5, u"Да.\tНет"_s, u"Анна"_s), 24),
                 u"00:00:00:00 - 00:00:00:12 | Анна | Да.\tНет"_s);
    }

    // The copied texts name each speaker as the editor did, also for a beat that carries her old label.
    void speakersByTheirNames()
    {
        // The three beats cover a label that gets replaced, a speaker already stored by name,
        // which stays as it is, and no speaker, which leaves the cell empty.
        const AudioSpeakerNames names =
            test::namedSpeakers({{u"SPEAKER_00"_s, u"Ведущая"_s}, {u"SPEAKER_01"_s, u"Гость"_s}});
        const QList<AudioStoryBeat> beats{beat(0, 1, u"Привет."_s, u"SPEAKER_00"_s),
                                          beat(1, 2, u"Здравствуйте."_s, u"Гость"_s), beat(2, 3, u"…"_s)};
        QCOMPARE(beatTimecodeLine(beats[0], 25, std::nullopt, names),
                 u"00:00:00:00 - 00:00:01:00 | Ведущая | Привет."_s);
        QCOMPARE(timecodeTable(beats, 25, std::nullopt, names),
                 u"#\tSpeaker\tText\tIN\tOUT\tDuration\n"
                 u"1\tВедущая\tПривет.\t00:00:00:00\t00:00:01:00\t0:01\n"
                 u"2\tГость\tЗдравствуйте.\t00:00:01:00\t00:00:02:00\t0:01\n"
                 u"3\t\t…\t00:00:02:00\t00:00:03:00\t0:01"_s);
    }

    // Cuts count user-perceived characters, so a letter keeps its accent.
    void textCuts()
    {
        // An e followed by a combining acute accent is two UTF-16 units but one visible character.
        const QString accented = u"e\u0301"_s;
        // The line keeps 120 characters: 119 letters and the first accented one. Counting UTF-16
        // units would cut between the e and its accent.
        const QString longText = QString(119, u'a') + accented + accented + u"tail"_s;
        const QString line = beatTimecodeLine(beat(0, 1, longText), 25);
        QVERIFY(line.endsWith(u" | "_s + QString(119, u'a') + accented));

        // The table cell has a shorter limit of 80 characters: 79 letters and the accented one,
        // with the x dropped. No ellipsis marks the cut.
        const QString row = timecodeTableRow(0, beat(0, 1, QString(79, u'b') + accented + u"x"_s), 25);
        QCOMPARE(row.split(u'\t').at(2), QString(79, u'b') + accented);

        // Spaces around the text are kept, not trimmed.
        QCOMPARE(beatTimecodeLine(beat(0, 1, u" short "_s), 25).section(u" | "_s, 2), u" short "_s);
    }

    // A transcript line the editor broke into paragraphs still copies as one line, and as one row
    // of the table whose cells a tab would split.
    void lineBreaksStayOnTheLine()
    {
        // The run of \n and \r\n must become a single space, and U+2028, the Unicode line
        // separator, counts as a break too. The speaker's name gets the same treatment.
        const AudioStoryBeat broken =
            beat(1, 2, u"Первая строка.\n\n\r\nВторая\tчасть\u2028конец"_s, u"Анна,\nрежиссёр"_s);
        QCOMPARE(beatTimecodeLine(broken, 25),
                 u"00:00:01:00 - 00:00:02:00 | Анна, режиссёр | Первая строка. Вторая\tчасть конец"_s);
        QCOMPARE(timecodeTableRow(0, broken, 25),
                 u"1\tАнна, режиссёр\tПервая строка. Вторая часть конец\t00:00:01:00\t00:00:02:00\t0:01"_s);
        // Two leading tabs collapse to one space and the final newline becomes another, giving "
        // last ". The two newlines left in the table are those between the header and its two
        // rows.
        const QString table = timecodeTable({broken, beat(2, 3, u"\t\tlast\n"_s)}, 25);
        QCOMPARE(table.count(u'\n'), 2);
        QCOMPARE(table.section(u'\n', 2), u"2\t\t last \t00:00:02:00\t00:00:03:00\t0:01"_s);
        // The cut counts what is copied: a break read as one character.
        const QString row = timecodeTableRow(0, beat(0, 1, QString(78, u'b') + u"\n\n\ncd"_s), 25);
        // 78 letters, one space for the three breaks and the c make 80 characters, so the d is
        // cut.
        QCOMPARE(row.split(u'\t').at(2), QString(78, u'b') + u" c"_s);
    }

    void tableRows_data()
    {
        QTest::addColumn<AudioStoryBeat>("beat");
        QTest::addColumn<QString>("expected");
        // 125.6 × 25 is 3140 frames, or 2 min 5 s and 15 frames. The length, 64.6 s, rounds to 65
        // s and reads 1:05.
        QTest::newRow("with speaker")
            << beat(61, 125.6, u"Hello"_s, u"Ann"_s) << u"3\tAnn\tHello\t00:01:01:00\t00:02:05:15\t1:05"_s;
        // The row turns a negative length into zero, while exportDurationText on its own gives a
        // dash for one. IN and OUT still show the times as stored.
        QTest::newRow("end before start shows zero")
            << beat(10, 4, u"x"_s) << u"3\t\tx\t00:00:10:00\t00:00:04:00\t0:00"_s;
    }
    void tableRows()
    {
        // The fetched variable is also called beat and hides the helper function for the rest of
        // this slot.
        QFETCH(AudioStoryBeat, beat);
        QFETCH(QString, expected);
        // The row index counts from zero and the printed number from one, so index 2 prints 3.
        QCOMPARE(timecodeTableRow(2, beat, 25), expected);
    }

    void table()
    {
        const QString header = u"#\tSpeaker\tText\tIN\tOUT\tDuration"_s;
        // With no beats the table is the header alone, without a newline after it.
        QCOMPARE(timecodeTable({}, 25), header);

        const QString text = timecodeTable({beat(0, 1, u"one"_s, u"A"_s), beat(1, 3, u"two"_s)}, 25);
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), header);
        QVERIFY(lines.at(1).startsWith(u"1\t"_s));
        QCOMPARE(lines.at(2), u"2\t\ttwo\t00:00:01:00\t00:00:03:00\t0:02"_s);
        // Newlines stand between rows only, so splitting the table on them gives exactly the
        // header and the beats, with no empty last line.
        QVERIFY(!text.endsWith(u'\n'));
    }
};

TAVLIN_TEST(ExportTimecodeTextTest)

} // namespace export_timecode_text_test

#include "ExportTimecodeTextTest.moc"
