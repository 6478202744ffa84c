/*
 * Checks how a timeline preview response, counted in frames, becomes an overview model counted in
 * seconds, and how that model is then labelled and queried. The two builders in the unnamed
 * namespace make small responses by hand, and the tests pass them to Model::make, which gives no
 * model when the time scale is unusable. The resulting tracks, with their sorted clips and running
 * ends, then go to visibleClipRange and clipAt. Label and name functions are also called directly,
 * with tables of edge values. No state is shared between tests, as each builds its own response.
 */
#include "ui/files/MaterialsTimelineOverviewModel.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace materials_timeline_overview_model_test {

using namespace tavlin;

namespace {

using Model = MaterialsTimelineOverviewModel;

// Start and end are in frames of the response's rate, with the end exclusive. Nothing is checked
// here, so tests can build empty, reversed or negative clips on purpose.
TimelinePreviewClip clip(QString name, QString type, qint64 track, qint64 start, qint64 end)
{
    TimelinePreviewClip made;
    made.name = std::move(name);
    made.trackType = std::move(type);
    made.trackIndex = track;
    made.startFrames = start;
    made.endFrames = end;
    return made;
}

// The defaults give 25 frames a second with no explicit rate and no declared duration, so the
// model's length then comes from its clips: a last end of 200 frames makes 8 seconds.
TimelinePreviewResponse response(QList<TimelinePreviewClip> clips, qint64 timebase = 25,
                                 std::optional<double> fps = std::nullopt, bool ntsc = false,
                                 qint64 durationFrames = 0)
{
    TimelinePreviewResponse made;
    made.dialect = QStringLiteral("xmeml");
    made.timebase = timebase;
    made.fps = fps;
    made.ntsc = ntsc;
    made.durationFrames = durationFrames;
    made.clips = std::move(clips);
    return made;
}

// Joins type and index without changing case, so "video1" and "Video1" remain different keys and
// the order of tracks can be compared as one list.
QStringList trackKeys(const Model &model)
{
    QStringList keys;
    for (const auto &track : model.tracks)
        keys.append(track.type + QString::number(track.index));
    return keys;
}

// An id is the clip's position in the response's list, not in the track, so the result shows how
// sorting moved the clips.
QList<qint64> ids(const Model::Track &track)
{
    QList<qint64> ids;
    for (const auto &clip : track.clips)
        ids.append(clip.id);
    return ids;
}

// NaN makes every ordered comparison false, so a range check written only as "too small or too
// large" would let it through. That is why it has rows apart from infinity.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

class MaterialsTimelineOverviewModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row.
    // Column names must match those used by QFETCH and QTEST there.
    void timeScale_data()
    {
        QTest::addColumn<TimelinePreviewResponse>("response");
        QTest::addColumn<bool>("hasModel");
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("duration");
        QTest::addColumn<qint64>("omitted");

        const QList<TimelinePreviewClip> one{clip("a", "video", 1, 0, 50)};
        // NTSC scales the timebase by 1000/1001, so 50 frames at a timebase of 30 last about 1.668
        // seconds instead of 1.667.
        QTest::newRow("ntsc 30") << response(one, 30, {}, true) << true << 30000.0 / 1001
                                 << 50 * 1001 / 30000.0 << qint64(0);
        QTest::newRow("25") << response(one, 25) << true << 25.0 << 2.0 << qint64(0);
        QTest::newRow("explicit fps wins over ntsc")
            << response(one, 30, 50.0, true) << true << 50.0 << 1.0 << qint64(0);
        // An explicit rate may be 1000 but not above it. The rate taken from a timebase has a
        // wider bound, as the row with 1,000,000 shows.
        QTest::newRow("fps 1000") << response(one, 25, 1000.0) << true << 1000.0 << 0.05 << qint64(0);
        QTest::newRow("fps 1000.5") << response(one, 25, 1000.5) << false << 0.0 << 0.0 << qint64(0);
        QTest::newRow("fps 0") << response(one, 25, 0.0) << false << 0.0 << 0.0 << qint64(0);
        QTest::newRow("fps infinite") << response(one, 25, infinity) << false << 0.0 << 0.0 << qint64(0);
        QTest::newRow("fps nan") << response(one, 25, notANumber) << false << 0.0 << 0.0 << qint64(0);
        // A valid explicit rate does not rescue a bad timebase: both must be in range.
        QTest::newRow("timebase 0 with fps") << response(one, 0, 25.0) << false << 0.0 << 0.0 << qint64(0);
        QTest::newRow("timebase 1000001") << response(one, 1'000'001) << false << 0.0 << 0.0 << qint64(0);
        QTest::newRow("timebase 1000000") << response(one, 1'000'000) << true << 1e6 << 50e-6 << qint64(0);

        // Three ways for a clip to be unusable: no length, a start below zero, and an end before
        // its start.
        const QList<TimelinePreviewClip> degenerate{
            clip("a", "video", 1, 10, 10), clip("b", "audio", 1, -5, 20), clip("c", "audio", 1, 30, 20)};
        QTest::newRow("no valid clip, no duration")
            << response(degenerate) << false << 0.0 << 0.0 << qint64(0);
        // A declared duration is enough for a model: 100 frames at 25 make 4 seconds, with all
        // three clips counted as omitted.
        QTest::newRow("no valid clip, duration frames")
            << response(degenerate, 25, {}, false, 100) << true << 25.0 << 4.0 << qint64(3);
        // The longer length wins: the clip ends at 2 seconds, but the declared 250 frames make 10.
        QTest::newRow("declared duration longer than clips")
            << response(one, 25, {}, false, 250) << true << 25.0 << 10.0 << qint64(0);
    }

    void timeScale()
    {
        QFETCH(TimelinePreviewResponse, response);
        QFETCH(bool, hasModel);
        const auto model = Model::make(response);
        QCOMPARE(model.has_value(), hasModel);
        // Rows without a model stop here, so their zeros for rate and duration are placeholders
        // that are never compared.
        if (!model)
            return;
        QTEST(model->framesPerSecond, "fps");
        QTEST(model->duration, "duration");
        QTEST(model->omittedClipCount, "omitted");
        // This holds only because every row here that omits clips has no valid one. A row mixing
        // both kinds would still have tracks.
        if (model->omittedClipCount > 0)
            QVERIFY(model->tracks.empty());
        QCOMPARE(model->name, QStringLiteral("XML"));
    }

    void tracksAndClips()
    {
        auto source = response({
            clip("late", "audio", 1, 50, 60),   // 0
            clip("v", "video", 1, 0, 25),       // 1
            clip("sub", "subtitle", 1, 0, 25),  // 2
            clip("capital", "Video", 1, 0, 25), // 3
            clip("early", "audio", 1, 0, 200),  // 4
            clip("tie", "audio", 1, 50, 55),    // 5
            clip("second", "audio", 2, 0, 25),  // 6
            clip("bad", "audio", 1, 30, 30),    // 7
            clip("short", "audio", 1, 10, 20),  // 8
        });
        source.sequenceName = QStringLiteral("C:\\Cuts\\Director Cut");
        const auto model = Model::make(source);
        // QVERIFY returns from the test on failure, so it must come before the model is
        // dereferenced.
        QVERIFY(model);
        QCOMPARE(model->name, QStringLiteral("Director Cut"));
        // Video comes first, then audio by index, then other types. The match is case-sensitive,
        // so "Video" counts as another type, and it precedes "subtitle" although it came later in
        // the input.
        QCOMPARE(trackKeys(*model), (QStringList{"video1", "audio1", "audio2", "Video1", "subtitle1"}));
        QCOMPARE(model->omittedClipCount, 1);
        QCOMPARE(model->duration, 8.0);

        const Model::Track &audio = model->tracks[1];
        // Sorted by start, then by id for the two clips that start at frame 50. The omitted clip 7
        // still uses up its number, so the one after it stays 8.
        QCOMPARE(ids(audio), (QList<qint64>{4, 8, 0, 5}));
        // Each entry is the largest end so far, not the clip's own end. The first clip runs to 200
        // / 25 = 8 seconds and hides the shorter ends after it.
        QCOMPARE(audio.prefixEnds, (std::vector<double>{8, 8, 8, 8}));
        QCOMPARE(audio.clips[2].name, QStringLiteral("late"));
        QCOMPARE(audio.clips[2].start, 2.0);
        QCOMPARE(audio.clips[2].end, 2.4);

        // The short clip ends before the window 1..1.5 but follows the long clip, so it is in range.
        const auto range = visibleClipRange(audio.clips, audio.prefixEnds, 1, 1.5);
        QCOMPARE(range, (OverviewClipRange{0, 2}));
        // Ranges are half-open, and a window past every end gives an empty one placed after the
        // last clip.
        QCOMPARE(visibleClipRange(audio.clips, audio.prefixEnds, 9, 10), (OverviewClipRange{4, 4}));

        QCOMPARE(clipAt(1, model->tracks, 0.5)->id, 8); // the later of two overlapping clips
        QCOMPARE(clipAt(1, model->tracks, 3)->id, 4);   // the short clip is skipped
        QCOMPARE(clipAt(1, model->tracks, 2.1)->id, 5); // equal starts: the larger id is on top
        QCOMPARE(clipAt(1, model->tracks, 2.3)->id, 0);
        QCOMPARE(clipAt(0, model->tracks, 0)->id, 1); // exactly at the start
        QVERIFY(!clipAt(0, model->tracks, 1));        // exactly at the end
        QVERIFY(!clipAt(0, model->tracks, notANumber));
        // There are five tracks, so index 5 is the first one past the end.
        QVERIFY(!clipAt(5, model->tracks, 0.5));
        QVERIFY(!clipAt(-1, model->tracks, 0.5));
    }

    // The ruler reads the sequence's own clock: a sequence that starts at an hour starts at 1:00:00,
    // and a drop-frame start reads as its label, not as the slightly earlier clock time it is.
    void rulerCountsFromTheSequenceStart()
    {
        auto source = response({clip("guest", "audio", 1, 540, 720)}, 30);
        const auto plain = Model::make(source);
        QVERIFY(plain);
        QCOMPARE(overviewRulerLabel(*plain, 10), QStringLiteral("0:10"));

        source.sequenceTimecodeFrame = 108000;
        source.sequenceTimecodeDropFrame = false;
        source.clips[0].inFrames = 300;
        const auto started = Model::make(source);
        QVERIFY(started);
        // 108000 frames at 30 a second make 3600 seconds.
        QCOMPARE(started->sequenceStart, 3600.0);
        QCOMPARE(overviewRulerLabel(*started, 0), QStringLiteral("1:00:00"));
        QCOMPARE(overviewRulerLabel(*started, 18), QStringLiteral("1:00:18"));
        // The source position has its own origin: 300 frames into the media make 10 seconds,
        // whatever the sequence's start.
        QCOMPARE(started->tracks[0].clips[0].sourceStart, 10.0);
        QCOMPARE(started->tracks[0].clips[0].start, 18.0); // the axis itself still counts from 0

        auto dropFrame = response({clip("guest", "audio", 1, 0, 30)}, 30, 30000.0 / 1001.0, true);
        // Drop-frame counting skips two numbers each minute except every tenth, 108 in an hour, so
        // frame 108000 - 108 = 107892 is labelled 1:00:00;00. By the clock it falls at about
        // 3599.9964 seconds, far enough from 3600 for the comparison to tell them apart.
        dropFrame.sequenceTimecodeFrame = 107892;
        dropFrame.sequenceTimecodeDropFrame = true;
        QCOMPARE(Model::make(dropFrame)->sequenceStart, 3600.0);
    }

    void timeLabels_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("precise");

        const QString dash = QStringLiteral("\u2014");
        QTest::newRow("7") << 7.0 << "0:07"
                           << "0:07.000";
        QTest::newRow("3599.999") << 3599.999 << "59:59"
                                  << "59:59.999";
        QTest::newRow("3600") << 3600.0 << "1:00:00"
                              << "1:00:00.000";
        QTest::newRow("3725") << 3725.0 << "1:02:05"
                              << "1:02:05.000";
        QTest::newRow("61.5") << 61.5 << "1:01"
                              << "1:01.500";
        // The whole label cuts the fraction off, while the precise one rounds to milliseconds
        // first and must carry into the minute.
        QTest::newRow("59.9996 rounds up") << 59.9996 << "0:59"
                                           << "1:00.000";
        // Below zero the two labels differ: the whole one stops at 0:00 and the precise one shows
        // a dash. Negative zero counts as zero in both.
        QTest::newRow("-5") << -5.0 << "0:00" << dash;
        QTest::newRow("-0.001") << -0.001 << "0:00" << dash;
        QTest::newRow("negative zero") << -0.0 << "0:00"
                                       << "0:00.000";
        QTest::newRow("nan") << notANumber << dash << dash;
        QTest::newRow("infinity") << infinity << dash << dash;
        QTest::newRow("2^63") << 9223372036854775808.0 << dash << dash;
        // The whole label has a higher limit than the precise one. Here the seconds still split
        // into 2562047788015 hours and 774 seconds, or 12:54, while the precise label already
        // gives a dash.
        QTest::newRow("precise bound") << 9'223'372'036'854'774.0 << "2562047788015:12:54" << dash;
    }

    void timeLabels()
    {
        QFETCH(double, seconds);
        QTEST(overviewTimeLabel(seconds), "whole");
        QTEST(overviewPreciseTimeLabel(seconds), "precise");
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("slash") << "/"
                               << "";
        QTest::newRow("slashes") << "///\\"
                                 << "";
        QTest::newRow("backslash path") << "C:\\media\\clip.mov"
                                        << "clip.mov";
        // Trailing separators are skipped before the last part is taken; otherwise this name would
        // come out empty.
        QTest::newRow("trailing slash") << "/Volumes/Cut/"
                                        << "Cut";
        QTest::newRow("line feed") << "Take\nTwo"
                                   << "TakeTwo";
        QTest::newRow("crlf and separators") << "A\r\nB\u2028C\u0085D"
                                             << "ABCD";
        QTest::newRow("controls") << QStringLiteral("a\u0007b\u200Bc\tz") << "abcz";
        QTest::newRow("emoji kept") << QStringLiteral("\U0001F3AC take") << QStringLiteral("\U0001F3AC take");
        // A cluster holding a joiner goes as a whole. Removing just the joiner would leave two
        // separate emoji between x and y.
        QTest::newRow("flag with joiner dropped")
            << QStringLiteral("x\U0001F3F3\uFE0F\u200D\U0001F308y") << "xy";
        // The accent belongs to the 300th letter, so it goes with the cut and the result is 240
        // plain letters.
        QTest::newRow("240 clusters") << QString(300, u'e') + QStringLiteral("\u0301") << QString(240, u'e');
        // The limit counts visible characters, not UTF-16 units: 240 accented letters take 480
        // units and are all kept.
        QTest::newRow("combining marks count once")
            << QStringLiteral("a\u0301").repeated(250) << QStringLiteral("a\u0301").repeated(240);
    }

    void displayNames()
    {
        QFETCH(QString, raw);
        QTEST(overviewDisplayName(raw), "shown");
    }

    // A sequence's name is a title: its slashes stay, unless it is written as a path, which shows
    // no folder of the editor's machine.
    void sequenceNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("slash in a title")
            << QStringLiteral("Interview 2/3 \U0001F3AC") << QStringLiteral("Interview 2/3 \U0001F3AC");
        QTest::newRow("Cyrillic with slashes")
            << QStringLiteral("Интервью 1/2 / финал") << QStringLiteral("Интервью 1/2 / финал");
        QTest::newRow("relative folders stay a title") << "Cuts/Final"
                                                       << "Cuts/Final";
        QTest::newRow("absolute path") << "/Users/jane/Cuts/Final"
                                       << "Final";
        QTest::newRow("home path") << "~/Cuts/Final"
                                   << "Final";
        QTest::newRow("drive path") << "D:/Cuts/Final"
                                    << "Final";
        // A backslash anywhere marks a path, even without a root, unlike the forward slash in
        // "Cuts/Final".
        QTest::newRow("backslashes") << "Cuts\\Final"
                                     << "Final";
        QTest::newRow("file address") << "file:///Volumes/Cuts/Final"
                                      << "Final";
        QTest::newRow("only a slash") << "/"
                                      << "";
        QTest::newRow("line feed") << "Take\nTwo/Three"
                                   << "TakeTwo/Three";
    }

    void sequenceNames()
    {
        QFETCH(QString, raw);
        QTEST(overviewSequenceName(raw), "shown");
        // The same rows go through Model::make, so the model must use this rule and not the one
        // for display names. For the lone slash the expected name is empty, not the "XML" given to
        // a response whose sequence name was never set.
        auto source = response({clip("a", "audio", 1, 0, 25)});
        source.sequenceName = raw;
        const auto model = Model::make(source);
        QVERIFY(model);
        QTEST(model->name, "shown");
    }
};

TAVLIN_TEST(MaterialsTimelineOverviewModelTest)

} // namespace materials_timeline_overview_model_test

#include "MaterialsTimelineOverviewModelTest.moc"
