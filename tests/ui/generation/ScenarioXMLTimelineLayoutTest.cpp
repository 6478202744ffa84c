/*
 * Checks what a timeline layout works out from a preview response: clip order, cuts, track rows
 * and labels, the zero frame and span, clip lookups by frame window, and the clips that generation
 * beats fall on. The tests put clips into a response with the small helpers, construct a layout
 * from it and compare the results with values worked out by hand. Clips are placed in frames and
 * beats in seconds, so the beat cases turn on the rate of 25 that the response helper uses by
 * default.
 */
#include "ui/generation/ScenarioXMLTimelineLayout.h"
#include "ScenarioXMLTimelineFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace scenario_xml_timeline_layout_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using test::timelineClip;

TimelinePreviewClip clip(qint64 index, QString type, qint64 track, qint64 start, qint64 end)
{
    return timelineClip(index, std::move(type), track, start, end);
}

// A function pointer to the shared builder, taking position, start second and end second.
constexpr auto beat = test::generationBeat;

// Leaves the response's fps at its default, so the rate comes from the timebase. The duration is
// given apart from the clips because several tests make the two disagree.
TimelinePreviewResponse response(QList<TimelinePreviewClip> clips, qint64 durationFrames,
                                 qint64 timebase = 25)
{
    TimelinePreviewResponse made;
    made.dialect = u"xmeml"_s;
    made.timebase = timebase;
    made.durationFrames = durationFrames;
    made.clips = std::move(clips);
    return made;
}

// The index stays with a clip when it is sorted, so a list of indices shows the order the layout
// chose.
QList<qint64> indicesOf(const QList<TimelinePreviewClip> &clips)
{
    QList<qint64> indices;
    for (const TimelinePreviewClip &c : clips)
        indices.append(c.index);
    return indices;
}

} // namespace

// Qt Test runs each private slot as a test and fills a slot's rows from the one of the same name
// ending in _data. Q_OBJECT in a .cpp file needs the .moc include at the end, or the class does
// not link.
class ScenarioXMLTimelineLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clipsTracksAndCuts()
    {
        // Same start: the audio clip sorts first by plain type order, yet the video track is row 0.
        const ScenarioXMLTimelineLayout layout(response(
            {clip(0, u"video"_s, 2, 0, 50), clip(1, u"audio"_s, 1, 0, 40), clip(2, u"video"_s, 1, 40, 90),
             clip(3, u"Title"_s, 1, 90, 100), clip(4, u"effects"_s, 3, 40, 60)},
            100));
        // Sorted by start frame, then by type: at frame 0 audio precedes video, at frame 40
        // effects precedes video.
        QCOMPARE(indicesOf(layout.clips()), (QList<qint64>{1, 0, 4, 2, 3}));
        QCOMPARE(layout.cutFrames(), (QList<qint64>{0, 40, 90})); // shared starts and ends add no cut
        // Rows go by kind and then by track number, whatever the order of the clips: V1 comes
        // first although its clip starts at 40.
        QCOMPARE(layout.trackKeys(),
                 (QStringList{u"video:1"_s, u"video:2"_s, u"audio:1"_s, u"effects:3"_s, u"Title:1"_s}));
        QCOMPARE(layout.trackLabels(), (QStringList{u"V1"_s, u"V2"_s, u"A1"_s, u"E3"_s, u"T1"_s}));
        QCOMPARE(layout.rowByTrack().value(u"audio:1"_s), 2);
        // Entry i is the largest end among the sorted clips 0 to i.
        QCOMPARE(layout.prefixMaximumEndFrame(), (QList<qint64>{40, 50, 60, 90, 100}));
        // The search is strict: from the cut at 40 the next one is 90, while -1 lies before the
        // cut at 0 and finds it.
        QCOMPARE(layout.nextCutFrame(40), std::optional<qint64>(90));
        QCOMPARE(layout.nextCutFrame(-1), std::optional<qint64>(0));
        QCOMPARE(layout.nextCutFrame(90), std::nullopt);

        // Keys keep the case of the type, so these are two tracks, although both are labelled V.
        // The capital sorts first even though its clip starts later.
        const ScenarioXMLTimelineLayout cased(
            response({clip(0, u"video"_s, 0, 0, 5), clip(1, u"Video"_s, 0, 5, 9)}, 9));
        QCOMPARE(cased.trackKeys(), (QStringList{u"Video:0"_s, u"video:0"_s}));
        QCOMPARE(cased.trackLabels(), (QStringList{u"V1"_s, u"V1"_s}));
    }

    void trackLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("negative index") << u"Audio:-3"_s << u"A1"_s;
        QTest::newRow("not a number") << u"video:x"_s << u"V1"_s;
        // Track numbers are counted from 1 already: the label shows them as they are.
        QTest::newRow("first audio track") << u"audio:1"_s << u"A1"_s;
        QTest::newRow("second audio track") << u"audio:2"_s << u"A2"_s;
        QTest::newRow("zero") << u"video:0"_s << u"V1"_s;
        QTest::newRow("plus sign") << u"video:+4"_s << u"V4"_s;
        QTest::newRow("no colon") << u"subtitles"_s << u"SUBTITLES"_s;
        QTest::newRow("nothing after the colon") << u"video:"_s << u"VIDEO:"_s;
        // All that follows the first colon is read as the number; b:c is not one, so the label
        // falls back to 1.
        QTest::newRow("first colon only") << u"a:b:c"_s << u"A1"_s;
        // Without the leading colons there is no second part left, so the key is shown whole.
        QTest::newRow("leading colons dropped") << u"::3"_s << u"::3"_s;
        QTest::newRow("other kind, first character") << u"éffet:1"_s << u"É1"_s;
        QTest::newRow("largest index") << u"video:9223372036854775807"_s << u"V9223372036854775807"_s;
        // One more than the largest qint64 does not convert, so it falls back to 1 like any other
        // text that is not a number.
        QTest::newRow("beyond the integer range") << u"video:9223372036854775808"_s << u"V1"_s;
    }
    void trackLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(ScenarioXMLTimelineLayout::trackLabel(key), label);
    }

    void timing_data()
    {
        QTest::addColumn<QList<TimelinePreviewClip>>("clips");
        QTest::addColumn<qint64>("durationFrames");
        QTest::addColumn<qint64>("zeroFrame");
        QTest::addColumn<double>("span");
        QTest::addColumn<qint64>("fitEnd");
        QTest::newRow("no clips") << QList<TimelinePreviewClip>{} << qint64(300) << qint64(0) << 300.0
                                  << qint64(300);
        QTest::newRow("no clips, no duration")
            << QList<TimelinePreviewClip>{} << qint64(0) << qint64(0) << 1.0 << qint64(1);
        // The clip lies past the declared 1000 frames but is only 600 long, so its start is taken
        // as a timecode offset: frame 86400 becomes zero and the fit ends at 86400 + 1000.
        QTest::newRow("timecode offset") << QList{clip(0, u"video"_s, 0, 86400, 87000)} << qint64(1000)
                                         << qint64(86400) << 1000.0 << qint64(87400);
        // The same 600 frames do not fit into 500, so no offset is assumed: zero stays at 0 and
        // the span grows to the last end, 87000.
        QTest::newRow("offset clips beyond the duration")
            << QList{clip(0, u"video"_s, 0, 86400, 87000)} << qint64(500) << qint64(0) << 87000.0
            << qint64(87000);
        QTest::newRow("clips past the declared end")
            << QList{clip(0, u"video"_s, 0, 10, 400)} << qint64(300) << qint64(0) << 400.0 << qint64(400);
    }
    void timing()
    {
        QFETCH(QList<TimelinePreviewClip>, clips);
        QFETCH(qint64, durationFrames);
        QFETCH(qint64, zeroFrame);
        QFETCH(double, span);
        QFETCH(qint64, fitEnd);
        const ScenarioXMLTimelineLayout layout(response(clips, durationFrames));
        QCOMPARE(layout.timingCoordinates().zeroFrame, zeroFrame);
        QCOMPARE(layout.durationFrameSpan(), span);
        const ScenarioXMLTimelineFrameRange fit = layout.fitRange();
        QCOMPARE(fit, (ScenarioXMLTimelineFrameRange{zeroFrame, fitEnd, 25, zeroFrame}));
    }

    void aTimelineWithoutARateCountsFramesAsSeconds()
    {
        const ScenarioXMLTimelineLayout layout(response({clip(0, u"video"_s, 0, 0, 10)}, 10, 0));
        QCOMPARE(layout.timingCoordinates().framesPerSecond, 1.0);
        // An empty range is widened to one frame, which lasts a second at this rate.
        QCOMPARE(layout.timingCoordinates().seconds(100, 100), (std::pair{100.0, 101.0}));
    }

    void clipWindows()
    {
        // A long clip at the start keeps every later clip that starts before the window's end.
        const ScenarioXMLTimelineLayout layout(
            response({clip(0, u"audio"_s, 0, 0, 1000), clip(1, u"video"_s, 0, 100, 200),
                      clip(2, u"video"_s, 0, 300, 400), clip(3, u"video"_s, 0, 500, 600)},
                     1000));
        // The pair is a half-open run of positions, from the first clip whose running maximum end
        // is past 550 to the first that starts at 560 or later. Clip 0 holds that maximum at 1000,
        // so clips 1 and 2 stay in the run although they end earlier.
        QCOMPARE(layout.clipIndexRange(550, 560), (std::pair<qsizetype, qsizetype>{0, 4}));
        // This lookup tests each clip by its own end, which leaves out clips 1 and 2.
        QCOMPARE(layout.clipPositionsReaching(550, 560), (QList<qsizetype>{0, 3}));

        const ScenarioXMLTimelineLayout later(
            response({clip(0, u"video"_s, 0, 100, 200), clip(1, u"video"_s, 0, 300, 400)}, 1000));
        QCOMPARE(later.clipIndexRange(0, 50), (std::pair<qsizetype, qsizetype>{0, 0}));
        QCOMPARE(later.clipIndexRange(500, 600), (std::pair<qsizetype, qsizetype>{2, 2}));
        QCOMPARE(later.clipIndexRange(200, 300),
                 (std::pair<qsizetype, qsizetype>{1, 1})); // both only touch it

        // A clip that ends before it starts still reaches one frame into a window.
        const ScenarioXMLTimelineLayout degenerate(response({clip(0, u"video"_s, 0, 10, 10)}, 100));
        QCOMPARE(degenerate.clipPositionsReaching(10, 11), QList<qsizetype>{0});
        // The index range goes by the stored end, and 10 is not past 10, so the run is empty
        // although the lookup above finds the clip.
        QCOMPARE(degenerate.clipIndexRange(10, 11), (std::pair<qsizetype, qsizetype>{1, 1}));
        QCOMPARE(degenerate.clipPositionsReaching(11, 20), QList<qsizetype>{});
    }

    void beatIncisions()
    {
        const ScenarioXMLTimelineLayout layout(response(
            {clip(7, u"video"_s, 0, 0, 25), clip(8, u"video"_s, 0, 25, 50), clip(9, u"audio"_s, 0, 0, 100)},
            100));
        // Given out of order and mixed with beats that must be dropped, so the result shows both
        // the sorting and the filtering.
        const ScenarioGenerationBeatList beats{
            beat(3, 1.0, 2.0),                               // frames 25 to 50: not clip 7, which ends at 25
            beat(1, 0.0, 0.01),                              // frames 0 to 1
            beat(2, 1.0, 2.0),                               // same span, earlier position
            beat(4, 2.0, 2.0),                               // no length
            beat(5, -1.0, 2.0),                              // negative start
            beat(6, 1.0, std::nullopt), beat(0, 10.0, 11.0), // past every clip
        };
        const QList<ScenarioXMLTimelineBeatIncision> incisions = layout.beatIncisions(beats);
        // Each entry holds the beat's position, its start and end frame, and clip indices in
        // sorted clip order: audio clip 9 stands before video clip 7, which has the same start.
        QCOMPARE(incisions, (QList<ScenarioXMLTimelineBeatIncision>{
                                {1, 0, 1, {9, 7}}, {2, 25, 50, {9, 8}}, {3, 25, 50, {9, 8}}}));

        // Only the clips that reach the window are named; the frames are not cut to it.
        const ScenarioXMLTimelineFrameRange window{30, 40, 25, 0};
        // Starts round down and ends round up: 0.5 s is frame 12.5, which gives 12 as a start here
        // and 13 as an end in the next case.
        QCOMPARE(layout.beatIncision(beat(3, 0.5, 2.0), window),
                 (std::optional(ScenarioXMLTimelineBeatIncision{3, 12, 50, {9, 8}})));
        QCOMPARE(layout.beatIncision(beat(3, 0.0, 0.5), window),
                 (std::optional(ScenarioXMLTimelineBeatIncision{3, 0, 13, {9}})));

        // Beat seconds count from the zero frame, which is 500 here, so 1.0 s is frame 525.
        const ScenarioXMLTimelineLayout offset(response({clip(0, u"video"_s, 0, 500, 600)}, 100));
        QCOMPARE(offset.beatIncision(beat(1, 1.0, 2.0)),
                 (std::optional(ScenarioXMLTimelineBeatIncision{1, 525, 550, {0}})));
        QCOMPARE(offset.beatIncision(beat(1, 1e300, 2e300)), std::nullopt); // beyond the frame range
    }

    void coveredClips()
    {
        const ScenarioXMLTimelineLayout layout(
            response({clip(0, u"video"_s, 0, 0, 25), clip(1, u"video"_s, 0, 25, 50),
                      clip(2, u"video"_s, 0, 50, 75), clip(3, u"audio"_s, 0, 0, 100)},
                     100));
        QCOMPARE(layout.coveredClipCount({beat(0, std::nullopt, std::nullopt)}), 0);
        // 1.0 s is clip 1's start: not an overlap with clip 0. Two beats in one clip count it once.
        QCOMPARE(layout.coveredClipCount({beat(0, 1.0, 1.5), beat(1, 1.2, 1.4)}), 2);
        // The first beat meets clips 2 and 3, the second clips 0 and 3; clip 3 counts once.
        QCOMPARE(layout.coveredClipCount({beat(0, 2.5, 2.6), beat(1, 0.1, 0.2)}), 3);
        // Beat times are not otherwise checked: a reversed range still meets a clip around it.
        QCOMPARE(layout.coveredClipCount({beat(0, 1.6, 1.4)}), 2);
        // Within a window only the clips that reach it count.
        QCOMPARE(layout.coveredClipCount({beat(0, 0.1, 0.2)}, ScenarioXMLTimelineFrameRange{30, 40, 25, 0}),
                 1);
    }

    void equality()
    {
        const TimelinePreviewResponse source = response({clip(0, u"video"_s, 0, 0, 25)}, 100);
        QVERIFY(ScenarioXMLTimelineLayout(source) == ScenarioXMLTimelineLayout(source));
        TimelinePreviewResponse renamed = source;
        // The source name moves nothing on the timeline, yet layouts that differ in it must
        // compare unequal.
        renamed.clips[0].sourceName = u"b.mov"_s;
        QVERIFY(!(ScenarioXMLTimelineLayout(source) == ScenarioXMLTimelineLayout(renamed)));
    }
};

TAVLIN_TEST(ScenarioXMLTimelineLayoutTest)

} // namespace scenario_xml_timeline_layout_test

#include "ScenarioXMLTimelineLayoutTest.moc"
