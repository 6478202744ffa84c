/*
 * Checks the window that a viewport cuts out of a timeline layout for a zoom and an optional focus
 * frame, and what follows from that window: labels, accessibility text, clips in view, steps to
 * neighbouring cuts, beat focus and ruler ticks. The tests build a layout from a duration, a rate
 * and clips, put a viewport on it and compare the results with numbers worked out by hand. A step
 * to a cut gives back another viewport, or nothing when there is no cut that way, and leaves the
 * one it was called on unchanged.
 */
#include "ui/generation/ScenarioXMLTimelineViewport.h"
#include "ScenarioXMLTimelineFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace scenario_xml_timeline_viewport_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

TimelinePreviewClip clip(qint64 index, QString type, qint64 track, qint64 start, qint64 end,
                         QString name = {})
{
    return test::timelineClip(index, std::move(type), track, start, end, std::move(name));
}

// All beats share position 0, so where the last beat is wanted, the order in the list decides.
ScenarioGenerationBeat beat(std::optional<double> start, std::optional<double> end)
{
    return test::generationBeat(0, start, end);
}

// A timeline of `durationFrames` frames at `rate` whose clips, if any, are given.
ScenarioXMLTimelineLayout layout(qint64 durationFrames, double rate = 25,
                                 QList<TimelinePreviewClip> clips = {})
{
    TimelinePreviewResponse response;
    // The timebase holds whole frames only, so 29.97 goes in as 30 while fps keeps the real rate.
    // The 29.97 fps read-out below relies on the layout preferring fps.
    response.timebase = qint64(std::ceil(rate));
    response.fps = rate;
    response.durationFrames = durationFrames;
    response.clips = std::move(clips);
    return ScenarioXMLTimelineLayout(response);
}

std::pair<qint64, qint64> window(const ScenarioXMLTimelineViewport &viewport)
{
    return {viewport.frameRange.startFrame, viewport.frameRange.endFrame};
}

using Window = std::pair<qint64, qint64>;

} // namespace

class ScenarioXMLTimelineViewportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windows_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<std::optional<qint64>>("focus");
        QTest::addColumn<double>("usedZoom");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        // A typed empty value: the row data must match the column type exactly, which a bare
        // std::nullopt would not.
        const std::optional<qint64> none;
        QTest::newRow("below 1 is fit") << qint64(1000) << 0.5 << none << 1.0 << qint64(0) << qint64(1000);
        QTest::newRow("not a number is fit")
            << qint64(1000) << std::nan("") << none << 1.0 << qint64(0) << qint64(1000);
        // The zoom is capped at 8, so the window is 1000 / 8 = 125 frames long; centred on 500 it
        // would start at 437.5, and it lands on 437.
        QTest::newRow("above 8") << qint64(1000) << 20.0 << none << 8.0 << qint64(437) << qint64(562);
        QTest::newRow("centred") << qint64(1000) << 2.0 << none << 2.0 << qint64(250) << qint64(750);
        // Centred on 10 the window would start at -240, so it is moved to 0 and keeps its length
        // of 500.
        QTest::newRow("focus near the start")
            << qint64(1000) << 2.0 << std::optional<qint64>(10) << 2.0 << qint64(0) << qint64(500);
        QTest::newRow("focus near the end")
            << qint64(1000) << 2.0 << std::optional<qint64>(990) << 2.0 << qint64(500) << qint64(1000);
        // 5 / 2 = 2.5 frames become 3.
        QTest::newRow("half frames round away") << qint64(5) << 2.0 << none << 2.0 << qint64(0) << qint64(3);
        // 3 / 8 of a frame would round to nothing, so the length is held at 1.
        QTest::newRow("at least one frame") << qint64(3) << 8.0 << none << 8.0 << qint64(0) << qint64(1);
    }
    void windows()
    {
        QFETCH(qint64, duration);
        QFETCH(double, zoom);
        QFETCH(std::optional<qint64>, focus);
        QFETCH(double, usedZoom);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        // The layout is a temporary that is gone after this line, so the viewport must not depend
        // on a reference to it.
        const ScenarioXMLTimelineViewport viewport(layout(duration), zoom, focus);
        QCOMPARE(viewport.zoomScale, usedZoom);
        QCOMPARE(window(viewport), (Window{start, end}));
        QCOMPARE(viewport.focusFrame, focus); // kept even when the window had to move
        QCOMPARE(viewport.frameRange.framesPerSecond, 25.0);
    }

    void zoomLabels()
    {
        // Zoom steps from fit to the top and back, as the controls take them.
        QStringList in;
        double zoom = 1;
        for (int i = 0; i < 6; ++i) {
            // Each step starts from the clamped zoom, not the one asked for. Going in, 7.59 × 1.5
            // is held at 8; going out therefore starts from 8 and passes other values, 5.33 and
            // 3.56, until 0.70 is held at 1.
            zoom = ScenarioXMLTimelineViewport(layout(100), zoom * 1.5).zoomScale;
            in.append(ScenarioXMLTimelineViewport(layout(100), zoom).zoomLabel());
        }
        QCOMPARE(in, (QStringList{u"150%"_s, u"225%"_s, u"338%"_s, u"506%"_s, u"759%"_s, u"800%"_s}));
        QStringList out;
        for (int i = 0; i < 6; ++i) {
            zoom = ScenarioXMLTimelineViewport(layout(100), zoom / 1.5).zoomScale;
            out.append(ScenarioXMLTimelineViewport(layout(100), zoom).zoomLabel());
        }
        QCOMPARE(out, (QStringList{u"533%"_s, u"356%"_s, u"237%"_s, u"158%"_s, u"105%"_s, u"FIT"_s}));
        // Only a zoom of exactly 1 reads as fit, even when the rounded percentage is 100.
        QCOMPARE(ScenarioXMLTimelineViewport(layout(100), 1.0000001).zoomLabel(), u"100%");
        QCOMPARE(ScenarioXMLTimelineViewport(layout(100), 1.125).zoomLabel(), u"113%");
        // In Russian the fit says so in Russian; a percentage reads the same.
        constexpr auto ru = TavlinPresentationLocale::ru;
        QCOMPARE(ScenarioXMLTimelineViewport(layout(100), 1).zoomLabel(ru), u"ВЕСЬ");
        QCOMPARE(ScenarioXMLTimelineViewport(layout(100), 1.5).zoomLabel(ru), u"150%");
    }

    void readOuts()
    {
        QCOMPARE(ScenarioXMLTimelineViewport(layout(250), 1).rangeLabel(), u"F 0…250 · 0.00…10.00s");
        // Frames are shown as stored but seconds count from the zero frame, so frame 300 reads as
        // 0.00.
        const ScenarioXMLTimelineLayout offset = layout(250, 25, {clip(0, u"video"_s, 0, 300, 550)});
        QCOMPARE(ScenarioXMLTimelineViewport(offset, 1).rangeLabel(), u"F 300…550 · 0.00…10.00s");
        QCOMPARE(ScenarioXMLTimelineViewport(offset, 1).rangeLabel(TavlinPresentationLocale::ru),
                 u"Кадры 300…550 · 0.00…10.00 с");

        QList<TimelinePreviewClip> clips;
        for (qint64 i = 0; i < 42; ++i)
            clips.append(
                clip(i, i % 3 == 0 ? u"video"_s : u"audio"_s, i % 3 == 0 ? 0 : i % 3, i * 30, i * 30 + 40));
        // Every third clip is video on track 0 and the others are audio on tracks 1 and 2, which
        // makes the three tracks of the summary.
        const ScenarioXMLTimelineLayout timeline = layout(1500, 25, clips);
        QCOMPARE(ScenarioXMLTimelineViewport(timeline, 1).accessibilitySummary(),
                 u"Visible frames 0–1500, 0.00–60.00 seconds, 25 fps, fit zoom, 3 tracks, 42 clips");
        // 1500 / 1.5 = 1000 frames around 600. Clips from index 37 on start at 1110 or later,
        // outside the window, so the 42 is the count for the whole timeline.
        QCOMPARE(ScenarioXMLTimelineViewport(timeline, 1.5, 600).accessibilitySummary(),
                 u"Visible frames 100–1100, 4.00–44.00 seconds, 25 fps, 150% zoom, 3 tracks, 42 clips");
        // 10 / 1.234 is about 8.1, so 8 frames are shown, 1 to 9.
        QCOMPARE(ScenarioXMLTimelineViewport(layout(10, 30000.0 / 1001), 1.234).accessibilitySummary(),
                 u"Visible frames 1–9, 0.03–0.30 seconds, 29.97 fps, 123% zoom, 0 tracks, 0 clips");

        const ScenarioXMLTimelineLayout timecode = layout(250, 25, {clip(0, u"video"_s, 0, 90000, 90250)});
        QVERIFY(ScenarioXMLTimelineViewport(timecode, 1)
                    .accessibilitySummary()
                    .startsWith(u"Visible frames 90000–90250, 0.00–10.00 seconds"));

        const ScenarioXMLTimelineLayout named =
            layout(96, 24, {clip(0, u"video"_s, 0, 48, 96, u"Interview A"_s)});
        // The clip ends within the declared 96 frames, so zero stays at 0 and frame 48 reads as
        // 2.00 s at 24 fps.
        const ScenarioXMLTimelineViewport viewport(named, 1);
        QCOMPARE(viewport.clipAccessibilityDescription(named.clips().first()),
                 u"Interview A, V1, start frame 48 (2.00s), end frame 96 (4.00s)");
    }

    void visibleAndWindowClips()
    {
        const ScenarioXMLTimelineLayout timeline =
            layout(1000, 25,
                   {clip(0, u"audio"_s, 0, 0, 1000), clip(1, u"video"_s, 0, 100, 200),
                    clip(2, u"video"_s, 0, 700, 800)});
        const ScenarioXMLTimelineViewport fit(timeline, 1);
        // Equal data pointers prove that the lists share one buffer. constData is needed, as data
        // could detach a shared list and change the pointer.
        QVERIFY(fit.visibleClips().constData() == timeline.clips().constData()); // shared, not copied
        QVERIFY(fit.windowClips().constData() == timeline.clips().constData());

        // Zoomed to 500…1000: the long clip keeps clip 1 in the clip window, but not in the view.
        const ScenarioXMLTimelineViewport zoomed(timeline, 2, 900);
        QCOMPARE(window(zoomed), (Window{500, 1000}));
        // visibleClips is the unbroken run of the index range, while windowClips keeps only clips
        // that reach the window themselves.
        QCOMPARE(zoomed.visibleClips().size(), 3);
        QCOMPARE(zoomed.windowClips().size(), 2);
        QCOMPARE(zoomed.windowClips().last().index, 2);
        QCOMPARE(ScenarioXMLTimelineViewport(layout(100), 1).visibleClips().size(), 0);
    }

    void cutSteps()
    {
        const ScenarioXMLTimelineLayout timeline =
            layout(1000, 25,
                   {clip(0, u"video"_s, 0, 0, 300), clip(1, u"video"_s, 0, 300, 600),
                    clip(2, u"video"_s, 0, 600, 1000)});
        // The step back starts from the window's end, 1000, and the step forward from its start,
        // 0; the cut at 0 itself is skipped.
        const ScenarioXMLTimelineViewport fit(timeline, 1);
        // Without a focus the steps start from the window's edges and may stay inside it.
        QCOMPARE(fit.previousCutViewport()->focusFrame, std::optional<qint64>(600));
        QCOMPARE(fit.nextCutViewport()->focusFrame, std::optional<qint64>(300));

        // With a focus the steps start from that frame and skip a cut lying right on it.
        const ScenarioXMLTimelineViewport onCut(timeline, 3, 300);
        QCOMPARE(onCut.previousCutViewport()->focusFrame, std::optional<qint64>(0));
        QCOMPARE(onCut.nextCutViewport()->focusFrame, std::optional<qint64>(600));
        QCOMPARE(onCut.nextCutViewport()->zoomScale, 3.0);
        QCOMPARE(ScenarioXMLTimelineViewport(timeline, 3, 0).previousCutViewport(), std::nullopt);
        QCOMPARE(ScenarioXMLTimelineViewport(timeline, 3, 600).nextCutViewport(), std::nullopt);

        const ScenarioXMLTimelineViewport noCuts(layout(100), 2);
        QCOMPARE(noCuts.previousCutViewport(), std::nullopt);
        QCOMPARE(noCuts.nextCutViewport(), std::nullopt);
    }

    void latestBeatFrame()
    {
        // Zero frame 100: the clips start at frame 100 of a timeline declared 100 frames long.
        const ScenarioXMLTimelineViewport viewport(layout(100, 25, {clip(0, u"video"_s, 0, 100, 200)}), 1);
        // The result is the middle of the chosen beat. The last two beats have no length or no
        // end, which leaves 2 to 3: 2.5 s × 25 = 62.5, rounded to 63, plus the zero frame 100.
        QCOMPARE(viewport.latestBeatFrame({}), std::nullopt);
        // The last exact beat wins, even when an earlier one lies later in time.
        QCOMPARE(viewport.latestBeatFrame({beat(30, 31), beat(2, 3), beat(4, 4), beat(5, std::nullopt)}),
                 std::optional<qint64>(163));
        QCOMPARE(viewport.latestBeatFrame({beat(1, 1)}), std::nullopt);

        const ScenarioXMLTimelineViewport origin(layout(1000, 1), 1);
        QCOMPARE(origin.latestBeatFrame({beat(-1, 0)}),
                 std::optional<qint64>(-1)); // -0.5 rounds away from zero
        // A beat is exact when both times are finite and the end lies after the start; a negative
        // start is allowed. Here 1 to 2 and -3 to -2 qualify.
        QCOMPARE(
            exactBeatCount({beat(1, 2), beat(2, 2), beat(std::nullopt, 1), beat(-3, -2), beat(0, INFINITY)}),
            2);
    }

    void rulerTicks()
    {
        const ScenarioXMLTimelineViewport tenSeconds(layout(240, 24), 1);
        // Five ticks split the window into quarters, with both ends included.
        QCOMPARE(tenSeconds.rulerTickFrames(), (std::array<qint64, 5>{0, 60, 120, 180, 240}));
        QStringList labels;
        for (const qint64 tick : tenSeconds.rulerTickFrames())
            labels.append(tenSeconds.rulerTickLabel(tick));
        QCOMPARE(labels, (QStringList{u"0.0s"_s, u"2.5s"_s, u"5.0s"_s, u"7.5s"_s, u"10.0s"_s}));
        // Frames before zero read as 0.0s, not as negative time.
        QCOMPARE(tenSeconds.rulerTickLabel(-48), u"0.0s");
        QCOMPARE(tenSeconds.rulerTickLabel(60, TavlinPresentationLocale::ru), u"2.5 с");

        // Quarters of two frames are 0, 0.5, 1, 1.5 and 2, and halves round up, so ticks may
        // repeat in a short window.
        QCOMPARE(ScenarioXMLTimelineViewport(layout(2, 1), 1).rulerTickFrames(),
                 (std::array<qint64, 5>{0, 1, 1, 2, 2}));
        QCOMPARE(ScenarioXMLTimelineViewport(layout(1, 1), 1).rulerTickFrames(),
                 (std::array<qint64, 5>{0, 0, 1, 1, 1}));
    }
};

TAVLIN_TEST(ScenarioXMLTimelineViewportTest)

} // namespace scenario_xml_timeline_viewport_test

#include "ScenarioXMLTimelineViewportTest.moc"
