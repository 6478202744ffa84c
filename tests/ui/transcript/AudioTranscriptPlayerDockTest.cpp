/*
 * Checks the audio player dock in two layers: the static arithmetic of Dock (heights, bars,
 * progress, labels), then the stage presenter driven over a prepared playback. The arithmetic
 * tests need no setup, while the stage tests build a Stage, call playback.prepare(), seek, act on
 * the presenter and read the result back from the playback or the presenter. Without prepare() the
 * stage counts as unavailable, which two tests rely on. The fixture's audio lasts 15 seconds, and
 * the expected times and bar colours follow from that length.
 */
#include "ui/transcript/AudioTranscriptPlayerDock.h"
#include "AudioTranscriptStageFixtures.h"
#include "support/TestRegistry.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/transcript/AudioTranscriptKeyboardShortcut.h"
#include "ui/transcript/AudioTranscriptStudioReading.h"
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace audio_transcript_player_dock_test {

using namespace tavlin;
using namespace tavlin::test;

using Dock = AudioTranscriptPlayerDock;

namespace {

// NaN and infinity stand for broken input: each must end in a defined value or in no seek at all,
// never in a NaN position.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Repeats 0, 0.1 … 0.9, so any ten neighbouring peaks contain 0.9. A ramp of three ends at 0.2,
// which is then its loudest peak.
QList<float> ramp(qsizetype count)
{
    QList<float> peaks;
    for (qsizetype i = 0; i < count; ++i)
        peaks.append(float(i % 10) / 10);
    return peaks;
}

// The presenter holds pointers to the playback and the window, and the window one to the counter.
// Members are destroyed in reverse order, so stage must stay the last one declared.
struct Stage
{
    explicit Stage(const AudioTranscript &transcript = stageTranscriptWithUnattributedQuote())
    {
        // Connects the playback but does not prepare it, so a test can still see the unavailable
        // state first.
        stage.setPlayback(playback.owner.get());
        AudioTranscriptStudioStageInputs inputs;
        inputs.state = AudioTranscriptState::loaded(transcript);
        // Names the same file the models in these tests are built with.
        inputs.expectedFileID = stageFile;
        window.retries = &retries;
        stage.bind({}, &window);
        stage.setInputs(inputs);
    }

    StagePlayback playback;
    CountingWindow window;
    int retries = 0;
    AudioTranscriptStudioStagePresenter stage;
};

} // namespace

// Qt Test runs each private slot as a test. A slot named x_data runs before x and fills the table
// from which x fetches its columns by name and exact type.
class AudioTranscriptPlayerDockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The height moves in steps, and each lower bound belongs to the taller step: 439.5 still
    // gives 24, 440 already gives 64.
    void waveformHeight_data()
    {
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("height");
        // The smallest window leaves the stage about 335 points: a thin waveform there.
        QTest::newRow("335") << 335.0 << 24.0;
        QTest::newRow("439.5") << 439.5 << 24.0;
        QTest::newRow("440") << 440.0 << 64.0;
        QTest::newRow("579.5") << 579.5 << 64.0;
        QTest::newRow("580") << 580.0 << 80.0;
        QTest::newRow("759") << 759.0 << 80.0;
        QTest::newRow("760") << 760.0 << 96.0;
    }
    void waveformHeight()
    {
        QFETCH(double, viewport);
        QFETCH(double, height);
        QCOMPARE(Dock::waveformHeight(viewport), height);
    }

    // The width allows one bar per 8 points, between 1 and 240, and there are never more bars than
    // peaks. So 2000 points would allow 240 bars, but 100 peaks give 100.
    void buckets_data()
    {
        QTest::addColumn<int>("peaks");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("bars");
        QTest::newRow("one bar per 8 points") << 1000 << 400.0 << 50;
        QTest::newRow("at most 240") << 1000 << 4000.0 << 240;
        QTest::newRow("fewer peaks than bars stay as they are") << 100 << 2000.0 << 100;
        QTest::newRow("narrower than one bar") << 3 << 7.0 << 1;
        QTest::newRow("a single peak") << 1 << 7.0 << 1;
        QTest::newRow("no width") << 5 << notANumber << 1;
        QTest::newRow("no peaks") << 0 << 400.0 << 0;
    }
    void buckets()
    {
        QFETCH(int, peaks);
        QFETCH(double, width);
        QFETCH(int, bars);
        const QList<float> input = ramp(peaks);
        // Of the rows, just 1000 peaks in 50 bars reaches the 0.9 check below, with 20 peaks a
        // bar. At 240 bars a share is about four peaks and may miss the 0.9.
        const QList<float> made = Dock::waveformBuckets(input, width);
        QCOMPARE(made.size(), bars);
        if (bars == peaks)
            QCOMPARE(made, input);
        // Every bar is the loudest peak of its share, so a ramp of ten steps peaks at 0.9.
        if (peaks >= 10 * bars && bars > 0)
            QVERIFY(std::ranges::all_of(made, [](float bar) { return qFuzzyCompare(bar, 0.9f); }));
        if (peaks == 3)
            QCOMPARE(made.front(), 0.2f);
    }

    void barLayout()
    {
        const QList<float> bars{0, 0.5f, 1};
        // The speaker list is shorter than the bar list on purpose: one entry is present, one is
        // null and the third is absent. The last two both take the fallback colour.
        const QList<std::optional<QString>> speakers{QStringLiteral("Anna"), std::nullopt};
        const QColor fallback(Qt::gray);
        // A duration of 0 is progress 0: the first bar full, the others dimmed.
        const auto layout = Dock::barLayout(bars, speakers, QSizeF(100, 72), Dock::progress(5, 0),
                                            TavlinTheme::light, fallback);
        QCOMPARE(layout.size(), 3);
        // 100 points less 8 at either side and two gaps of 2 leave 80 for three bars.
        const double width = (100 - 16 - 2 * 2) / 3.0;
        QCOMPARE(layout[0].rect, QRectF(8, (72 - 3) / 2.0, width, 3)); // a silent bar keeps 3 points
        QCOMPARE(layout[1].rect.height(), 30.0);
        QCOMPARE(layout[2].rect.x(), 8 + 2 * (width + 2));
        QCOMPARE(layout[0].opacity, 1.0);
        QCOMPARE(layout[1].opacity, 0.7);
        QCOMPARE(layout[0].color, speakerColor(u"Anna", TavlinTheme::light));
        QCOMPARE(layout[1].color, fallback); // no speaker heard there
        QCOMPARE(layout[2].color, fallback); // no sample for it
        // Half way: the bars at or before the playhead are full.
        const auto half = Dock::barLayout(bars, {}, QSizeF(100, 72), 0.5, TavlinTheme::dark, fallback);
        QCOMPARE(half[1].opacity, 1.0);
        QCOMPARE(half[2].opacity, 0.7);
        // One point left of the middle at 50.
        QCOMPARE(Dock::playheadX(100, 0.5), 49.0);
    }

    void numbers()
    {
        // Progress is held between 0 and 1, and a NaN time or a negative duration counts as 0. A
        // seek is stricter: a fraction outside the range is clamped to an end, but one that is not
        // finite gives no time.
        QCOMPARE(Dock::progress(5, 10), 0.5);
        QCOMPARE(Dock::progress(15, 10), 1.0);
        QCOMPARE(Dock::progress(notANumber, 10), 0.0);
        QCOMPARE(Dock::progress(5, -1), 0.0);
        QCOMPARE(Dock::seekTime(notANumber, 10), std::nullopt);
        QCOMPARE(Dock::seekTime(infinity, 10), std::nullopt);
        QCOMPARE(Dock::seekTime(1.7, 10), std::optional(10.0));
        QCOMPARE(Dock::seekTime(-0.2, 10), std::optional(0.0));
        // The readout rounds to the nearest second, so 65.5 shows 1:06. The quote labels in the
        // list cut the fraction off instead.
        QCOMPARE(Dock::timeReadout(65.5, 125), QStringLiteral("1:06 / 2:05"));
    }

    void speedLabels_data()
    {
        QTest::addColumn<float>("speed");
        QTest::addColumn<QString>("label");
        QTest::newRow("1") << 1.0f << QStringLiteral("1\u00D7");
        // 1.25 lies exactly between 1.2 and 1.3, and the label takes the even digit.
        QTest::newRow("1.25 prints with two digits") << 1.25f << QStringLiteral("1.2\u00D7");
        QTest::newRow("1.5") << 1.5f << QStringLiteral("1.5\u00D7");
        QTest::newRow("2") << 2.0f << QStringLiteral("2\u00D7");
    }
    void speedLabels()
    {
        QFETCH(float, speed);
        QFETCH(QString, label);
        QCOMPARE(Dock::speedLabel(speed), label);
    }

    void transport()
    {
        Stage s;
        // Until the playback is prepared the button has the surface fill; afterwards it takes the
        // text colour and the status becomes empty.
        QVERIFY(!s.stage.isPlaybackAvailable());
        QCOMPARE(s.stage.audioStatus(), QStringLiteral("unavailable"));
        QCOMPARE(s.stage.playPauseFillColor(), TavlinPaletteColors::from(s.stage.palette()).surface);
        QVERIFY(s.playback.prepare());
        QCOMPARE(s.stage.audioStatus(), QString());
        QCOMPARE(s.stage.playPauseFillColor(), TavlinPaletteColors::from(s.stage.palette()).primaryText);
        QVERIFY(s.stage.hasWaveformBars());

        // A skip covers at least 10 seconds, as going back from 10 reaches 0. Forward from 10 it
        // stops at the end, 15.
        s.playback.owner->seek(10);
        s.stage.skipBack();
        QCOMPARE(s.playback.owner->currentTime(), 0.0);
        s.playback.owner->seek(10);
        s.stage.skipForward();
        QCOMPARE(s.playback.owner->currentTime(), 15.0);
        s.stage.seekToFraction(0.5);
        QCOMPARE(s.playback.owner->currentTime(), 7.5);
        // A NaN fraction leaves the position where it was.
        s.stage.seekToFraction(notANumber);
        QCOMPARE(s.playback.owner->currentTime(), 7.5);
        QCOMPARE(s.stage.playbackProgress(), 0.5);
        QCOMPARE(s.stage.timeReadout(), QStringLiteral("0:08 / 0:15"));

        QCOMPARE(s.stage.speedTitle(), QStringLiteral("1\u00D7"));
        s.stage.cycleSpeed();
        QCOMPARE(s.stage.speedTitle(), QStringLiteral("1.2\u00D7"));
        // Changing the speed must not start the playback.
        QVERIFY(!s.playback.owner->isPlaying());

        s.stage.handleKeyboardShortcut(int(AudioTranscriptKeyboardShortcut::togglePlayback));
        QVERIFY(s.playback.owner->isPlaying());
        QCOMPARE(s.stage.playPauseTitle(), QStringLiteral("Pause"));
        s.stage.handleKeyboardShortcut(int(AudioTranscriptKeyboardShortcut::seekBackward));
        QCOMPARE(s.playback.owner->currentTime(), 0.0);

        // The retry goes out through the window, which counts it in the fixture's counter.
        s.stage.retryPlayback();
        QCOMPARE(s.retries, 1);
    }

    void shortcutsWaitForPlayback()
    {
        Stage s;
        // The seek comes without prepare(), so the shortcut must select nothing. With a prepared
        // playback the same shortcut does jump, see nextSpeakerWithOneVoice.
        s.playback.owner->seek(0);
        s.stage.handleKeyboardShortcut(int(AudioTranscriptKeyboardShortcut::nextSpeaker));
        QCOMPARE(s.stage.reading().selectedSegmentID, std::nullopt);
        QVERIFY(!s.stage.shortcutsEnabled());
    }

    // A quote without a speaker counts as a change of voice after Anna. From a pause the search
    // goes on to a quote with a speaker, and past the last quote it starts again at the first.
    void nextSpeaker_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("target"); // 0: no jump
        QTest::newRow("from Anna to Bob") << 1.0 << 2;
        QTest::newRow("from Bob to the next Anna") << 3.0 << 3;
        QTest::newRow("from Anna to the unattributed quote") << 6.0 << 4;
        QTest::newRow("in the pause, to the next quote with a speaker") << 8.5 << 5;
        QTest::newRow("after the last of Bob, round to Anna") << 14.0 << 1;
        QTest::newRow("a negative time hears nobody") << -3.0 << 1;
    }
    void nextSpeaker()
    {
        QFETCH(double, time);
        QFETCH(int, target);
        const AudioTranscriptStudioModel model = AudioTranscriptStudioModel::build(
            stageTranscriptWithUnattributedQuote(), stageFile, std::nullopt);
        const std::optional<AudioTranscriptSegment> next = nextSpeakerSegment(model, time);
        // Compares optionals, so a missing quote and a wrong quote both fail. The no-jump case is
        // tested in nextSpeakerWithOneVoice.
        QCOMPARE(next ? std::optional(next->id) : std::nullopt,
                 target ? std::optional(stageSegmentID(target)) : std::nullopt);
    }

    void nextSpeakerWithOneVoice()
    {
        AudioTranscript single = stageTranscript();
        for (AudioTranscriptSegment &segment : single.segments)
            segment.speaker = QStringLiteral("Anna");
        // Another spelling of the same name is the same speaker.
        single.segments[2].speaker = QStringLiteral("Anna").normalized(QString::NormalizationForm_D);
        single.speakers = {QStringLiteral("Anna")};
        const auto model = AudioTranscriptStudioModel::build(single, stageFile, std::nullopt);
        QCOMPARE(nextSpeakerSegment(model, 1), std::nullopt);

        // The stage has the default transcript with several voices, so here the jump succeeds: it
        // selects Bob's quote and moves the playback to its start at 2 seconds.
        Stage s;
        QVERIFY(s.playback.prepare());
        s.playback.owner->seek(1);
        s.stage.handleKeyboardShortcut(int(AudioTranscriptKeyboardShortcut::nextSpeaker));
        QCOMPARE(s.stage.reading().selectedSegmentID, std::optional(stageSegmentID(2)));
        QCOMPARE(s.playback.owner->currentTime(), 2.0);
    }

    void returnToCurrentQuote()
    {
        AudioTranscriptStudioReadingState reading;
        QVERIFY(!reading.showsReturnToCurrentQuote());
        // A query of one space is enough. Each of the three causes is undone before the next one
        // is set, so each is shown to suffice alone.
        reading.searchQuery = QStringLiteral(" ");
        QVERIFY(reading.showsReturnToCurrentQuote());
        reading.searchQuery.clear();
        reading.selectedSpeaker = QStringLiteral("Bob");
        QVERIFY(reading.showsReturnToCurrentQuote());
        reading.selectedSpeaker.reset();
        reading.stopFollowing();
        QVERIFY(reading.showsReturnToCurrentQuote());

        reading.searchQuery = QStringLiteral("rain");
        reading.selectedSpeaker = QStringLiteral("Anna");
        // The counter wraps from its maximum to 0. It marks a new request by being different, not
        // by being larger.
        reading.following.returnRequest = std::numeric_limits<quint64>::max();
        reading.returnToCurrentQuote();
        QCOMPARE(reading.searchQuery, QString());
        QCOMPARE(reading.selectedSpeaker, std::nullopt);
        QCOMPARE(reading.following, (AudioTranscriptFollowingState{true, 0}));
        QVERIFY(!reading.showsReturnToCurrentQuote());
    }

    void waveformFromTheStage()
    {
        Stage s;
        QVERIFY(s.playback.prepare());
        // 7.5 of 15 seconds is progress 0.5.
        s.playback.owner->seek(7.5);
        // 240 peaks over 400 points: 50 bars, coloured by who speaks in the middle of each slice.
        const auto bars = s.stage.waveformLayout(QSizeF(400, 80));
        QCOMPARE(bars.size(), 50);
        // Anna and Bob hash to neighbouring hues (95 and 112 degrees): the transcript's palette keeps
        // Anna's and moves Bob's away.
        const SpeakerPalette speakers({QStringLiteral("Anna"), QStringLiteral("Bob")});
        // Each of the 50 bars covers 0.3 seconds. Bar 10 has its middle at 10.5 × 0.3 = 3.15 s,
        // bar 28 at 28.5 × 0.3 = 8.55 s.
        QCOMPARE(bars.front().color, speakerColor(u"Anna", TavlinTheme::light));
        QCOMPARE(bars[10].color, speakers.color(u"Bob", TavlinTheme::light)); // 3.15 s
        QVERIFY(bars[10].color != speakerColor(u"Bob", TavlinTheme::light));
        QCOMPARE(bars[28].color, colorFromHex(s.stage.palette().secondaryText)); // 8.55 s, the pause
        // Bar 24 ends where the playhead stands and bar 25 begins there, so the change from full
        // to dimmed falls between them.
        QCOMPARE(bars[24].opacity, 1.0);
        QCOMPARE(bars[25].opacity, 0.7);
        QCOMPARE(s.stage.waveformValueDescription(), QStringLiteral("0:08 / 0:15"));
    }
};

// The .moc file included at the end holds the class's meta-object code. Q_OBJECT in a .cpp file
// needs it, and it must come after the class.
TAVLIN_TEST(AudioTranscriptPlayerDockTest)

} // namespace audio_transcript_player_dock_test

#include "AudioTranscriptPlayerDockTest.moc"
