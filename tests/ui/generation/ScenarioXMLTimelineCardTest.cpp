/*
 * Drives the timeline card's presenter with previews, progress and button calls, and checks zoom,
 * focus, counts, texts and heights. Progress arrives as a full list of beats, and the presenter
 * compares it with what it had before to decide whether to follow a new beat. Zooming and stepping
 * change the same viewport that the canvas, ruler and counts are read from, so the order of calls
 * in a test matters. The last test shows the QML card and clicks its buttons.
 */
#include "ScenarioXMLTimelineFixtures.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

namespace scenario_xml_timeline_card_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The type is fixed to video, so here the track number alone decides how many rows there are.
TimelinePreviewClip clip(qint64 index, qint64 track, qint64 start, qint64 end)
{
    return test::timelineClip(index, QStringLiteral("video"), track, start, end);
}

// Another name for the shared builder: the arguments are the beat's index, then its start and end
// in seconds.
constexpr auto beat = test::generationBeat;

// Ten clips of 100 frames on one track at 25 frames per second: 40 seconds.
TimelinePreview preview(int tracks = 1)
{
    TimelinePreview made;
    made.response.dialect = u"fcpxml"_s;
    made.response.timebase = 25;
    made.response.durationFrames = 1000;
    made.response.durationSeconds = 40;
    // Clips are dealt out to the tracks in turn, so preview(2) puts the even ones on track 0 and
    // the odd ones on track 1. The count must be at least 1, as it is the divisor of a remainder.
    for (int i = 0; i < 10; ++i)
        made.response.clips.append(clip(i, i % tracks, i * 100, i * 100 + 100));
    return made;
}

// Builds the complete list of beats, not an addition, so each call repeats the earlier ones.
ScenarioGenerationProgress progress(std::initializer_list<ScenarioGenerationBeat> beats)
{
    ScenarioGenerationProgress made;
    for (const ScenarioGenerationBeat &b : beats)
        made.beats.append(b);
    return made;
}

// By default the card starts without beats, so the first one it is sent counts as new. Beats
// passed as the initial progress count as already received.
struct Card
{
    explicit Card(TimelinePreview timeline = preview(), ScenarioGenerationProgress initial = {},
                  TavlinStudioCatalog strings = TavlinStudioCatalog::englishCatalog())
        : presenter(std::move(timeline), std::move(initial), 1, true, std::move(strings))
    {
    }
    ScenarioXMLTimelineCardPresenter presenter;
};

} // namespace

class ScenarioXMLTimelineCardTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void followsEachNewExactBeat()
    {
        Card card;
        ScenarioXMLTimelineCardPresenter &p = card.presenter;
        p.setProgress(progress({beat(0, 4, 6)})); // frames 100 to 150, middle 125
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(125));
        // Following the first beat also zooms in one step from fit. Later beats move just the
        // focus, so a zoom the user has chosen stays: 1.5 below, and 2.25 after zoomIn().
        QCOMPARE(p.zoomScale(), 1.5);

        p.setProgress(progress({beat(0, 4, 6), beat(1, 20, 22)}));
        // 20 to 22 seconds are frames 500 to 550, with 525 in the middle.
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(525));
        QCOMPARE(p.zoomScale(), 1.5);

        p.zoomIn();
        QCOMPARE(p.zoomScale(), 2.25);
        p.setProgress(progress({beat(0, 4, 6), beat(1, 20, 22), beat(2, 30, 32)}));
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(775));
        QCOMPARE(p.zoomScale(), 2.25);

        // A beat that gains a role, or an inexact beat, changes nothing.
        ScenarioGenerationProgress same =
            progress({beat(0, 4, 6), beat(1, 20, 22), beat(2, 30, 32), beat(3, 1, 1)});
        // Moves the focus off the followed beat first; otherwise following again by mistake would
        // give the same 775 and go unnoticed. The cuts lie at multiples of 100, so the one before
        // 775 is 700.
        p.stepToPreviousCut();
        const std::optional<qint64> stepped = p.focusedCutFrame();
        QCOMPARE(stepped, std::optional<qint64>(700));
        p.setProgress(same);
        QCOMPARE(p.focusedCutFrame(), stepped);

        // A new run starts with fewer exact beats; its first exact beat follows again.
        p.setProgress(progress({}));
        p.fit();
        // 2 to 4 seconds are frames 50 to 100, with 75 in the middle. As fit() put the zoom back
        // to 1, this beat zooms in again.
        p.setProgress(progress({beat(0, 2, 4)}));
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(75));
        QCOMPARE(p.zoomScale(), 1.5);
    }

    void reducedMotionMovesOnlyTheFocus()
    {
        Card card;
        card.presenter.setReduceMotion(true);
        card.presenter.setProgress(progress({beat(0, 4, 6)}));
        QCOMPARE(card.presenter.focusedCutFrame(), std::optional<qint64>(125));
        // The same beat without reduced motion would have raised the zoom to 1.5.
        QCOMPARE(card.presenter.zoomScale(), 1.0);
    }

    void beatsReceivedBeforeTheCardAreNotFollowed()
    {
        // The beat from 4 to 6 seconds came with the card, and the one added next has no length,
        // so neither moves the view.
        Card card(preview(), progress({beat(0, 4, 6)}));
        card.presenter.setProgress(progress({beat(0, 4, 6), beat(1, 8, 8)}));
        QCOMPARE(card.presenter.focusedCutFrame(), std::nullopt);
        QCOMPARE(card.presenter.zoomScale(), 1.0);
    }

    void aNewTimelineStartsAtFit()
    {
        Card card;
        ScenarioXMLTimelineCardPresenter &p = card.presenter;
        p.setProgress(progress({beat(0, 4, 6)}));
        p.zoomIn();

        // Only the locator map differs: the same timeline, nothing changes.
        TimelinePreview located = preview();
        located.locatorByAssetID.insert(u"a"_s, u"b"_s);
        p.setPreview(located);
        // One step from following the beat and one from zoomIn() make 1.5 × 1.5.
        QCOMPARE(p.zoomScale(), 2.25);

        // Has the same clips and length as before and differs in their tracks, which is enough to
        // count as another timeline.
        TimelinePreview other = preview(2);
        p.setPreview(other);
        QCOMPARE(p.zoomScale(), 1.0);
        QCOMPARE(p.focusedCutFrame(), std::nullopt);
        QCOMPARE(p.layout().trackKeys().size(), 2);
        // Changing the timeline does not forget which beats were followed: the first is old by
        // now, and the second has no length.
        p.setProgress(progress({beat(0, 4, 6), beat(1, 6, 6)})); // no new exact beat
        QCOMPARE(p.zoomScale(), 1.0);
    }

    void controls()
    {
        Card card;
        ScenarioXMLTimelineCardPresenter &p = card.presenter;
        QCOMPARE(p.zoomLabel(), u"FIT");
        QVERIFY(!p.canZoomOut());
        QVERIFY(p.canZoomIn());
        // Five steps give about 7.59 and the sixth would give 11.39, so the zoom stops at its
        // limit of 8.
        for (int i = 0; i < 6; ++i)
            p.zoomIn();
        QCOMPARE(p.zoomScale(), 8.0);
        QVERIFY(!p.canZoomIn());

        // Without a focus, stepping needs another starting point. At zoom 8 the window is 125
        // frames wide around the middle, and the first cut after its start is 500.
        p.stepToNextCut(); // from the window's start, 437
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(500));
        p.zoomOut(); // keeps the focus
        QCOMPARE(p.focusedCutFrame(), std::optional<qint64>(500));
        // 8 divided by 1.5 is 5.33, shown as a whole percentage.
        QCOMPARE(p.zoomLabel(), u"533%");
        p.fit();
        QCOMPARE(p.focusedCutFrame(), std::nullopt);
        QCOMPARE(p.zoomScale(), 1.0);

        // A preview without clips has no cuts, so both step buttons must be off.
        Card noCuts(TimelinePreview{});
        QVERIFY(!noCuts.presenter.canStepToPreviousCut());
        QVERIFY(!noCuts.presenter.canStepToNextCut());

        // The read-outs and the ruler follow the card's language, each with its change signal.
        QSignalSpy zoomChanged(&p, &ScenarioXMLTimelineCardPresenter::zoomLabelChanged);
        QSignalSpy rangeChanged(&p, &ScenarioXMLTimelineCardPresenter::rangeLabelChanged);
        // The expected Russian label is built from this one by swapping the prefix "F " and the
        // final "s", so the test does not repeat the frame numbers.
        const QString englishRange = p.rangeLabel();
        QVERIFY2(englishRange.startsWith(u"F ") && englishRange.endsWith(u's'), qPrintable(englishRange));
        p.setStrings(TavlinStudioCatalog::russianCatalog());
        QCOMPARE(p.zoomLabel(), u"ВЕСЬ");
        QCOMPARE(p.rangeLabel(), u"Кадры "_s + englishRange.sliced(2).chopped(1) + u" с"_s);
        QVERIFY2(p.rulerAccessibilityValue().endsWith(u" с"), qPrintable(p.rulerAccessibilityValue()));
        // One language change gives one signal for each label, although neither the zoom nor the
        // range moved.
        QCOMPARE(zoomChanged.size(), 1);
        QCOMPARE(rangeChanged.size(), 1);
    }

    void counts()
    {
        Card card;
        ScenarioXMLTimelineCardPresenter &p = card.presenter;
        QCOMPARE(p.clipsText(), u"10 timeline clips");
        QVERIFY(!p.showsBeatCounts());

        // Zoomed in on the start, a beat in clip 8 lands outside the window.
        p.setReduceMotion(true);
        p.setProgress(progress({beat(0, 33, 34)}));
        p.fit();
        for (int i = 0; i < 5; ++i)
            p.zoomIn();
        p.stepToPreviousCut();
        // Five steps make a zoom of about 7.59, so about 132 of the 1000 frames are visible, from
        // 434 to about 566. The beat covers frames 825 to 850 and lies to the right of that.
        QCOMPARE(p.viewport().frameRange.startFrame, 434);
        QVERIFY(p.showsBeatCounts());
        // The counts are shown as soon as there is a beat, even when the number of visible clips
        // it touches is 0.
        QCOMPARE(p.highlightedCount(), 0);
        QCOMPARE(p.highlightedText(), u"Timeline clips highlighted: 0");
        QCOMPARE(p.evidenceText(), u"Waiting for confirmed beat ranges");

        p.fit();
        // With the whole timeline in view, clip 8, frames 800 to 900, counts again.
        QCOMPARE(p.highlightedCount(), 1);
        QCOMPARE(p.evidenceText(), u"Beat ranges landed on clips: 1");
        QCOMPARE(p.canvasContent().incisions.size(), 1);
        p.setStrings(TavlinStudioCatalog::russianCatalog());
        QCOMPARE(p.evidenceText(), u"Диапазоны эпизодов попали в клипы: 1");
    }

    // The preview holds the clips that play. The files stage's count of the timeline, switched-off
    // clips included, is the count the card says, with the clips that play beside it; a count that
    // adds nothing leaves the preview's.
    void countsTheClipsTheFilesStageCounts_data()
    {
        QTest::addColumn<std::optional<qint64>>("timelineClips");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The preview always has 10 clips here. 15 is more, so both numbers are said; with an
        // equal, smaller or absent count the text names the preview's 10 alone.
        QTest::newRow("five switched off") << std::optional<qint64>(15) << u"15 timeline clips · 10 playing"_s
                                           << u"Клипов в таймлайне: 15 · воспроизводятся: 10"_s;
        QTest::newRow("the same count")
            << std::optional<qint64>(10) << u"10 timeline clips"_s << u"Клипов в таймлайне: 10"_s;
        QTest::newRow("fewer than play")
            << std::optional<qint64>(4) << u"10 timeline clips"_s << u"Клипов в таймлайне: 10"_s;
        QTest::newRow("not known") << std::optional<qint64>() << u"10 timeline clips"_s
                                   << u"Клипов в таймлайне: 10"_s;
    }

    void countsTheClipsTheFilesStageCounts()
    {
        QFETCH(std::optional<qint64>, timelineClips);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Card card;
        ScenarioXMLTimelineCardPresenter &p = card.presenter;
        QSignalSpy changed(&p, &ScenarioXMLTimelineCardPresenter::clipsTextChanged);
        p.setTimelineClipCount(timelineClips);
        QCOMPARE(p.clipsText(), english);
        // A signal is expected just when the text really changes; setting a count that leaves "10
        // timeline clips" must stay silent.
        QCOMPARE(changed.size(), english == u"10 timeline clips"_s ? 0 : 1);
        // Comes after the signal check, because the new language changes the text as well.
        p.setStrings(TavlinStudioCatalog::russianCatalog());
        QCOMPARE(p.clipsText(), russian);
    }

    void heights_data()
    {
        QTest::addColumn<int>("tracks");
        QTest::addColumn<qreal>("content");
        QTest::addColumn<qreal>("collapsed");
        QTest::addColumn<qreal>("expanded");
        QTest::addColumn<bool>("indicators");
        // Each track takes 22 and the margins 8, so five tracks need 8 + 5 × 22 = 118. Without
        // clips the height is that of one track, 30.
        QTest::newRow("no clips") << 0 << 30.0 << 30.0 << 30.0 << false;
        QTest::newRow("five tracks") << 5 << 118.0 << 118.0 << 118.0 << false;
        QTest::newRow("six tracks") << 6 << 140.0 << 118.0 << 140.0 << false;
        // The collapsed area stops at five tracks, 118, and the expanded one at twelve, 8 + 12 ×
        // 22 = 272. Thirteen need 294, so they scroll even when expanded.
        QTest::newRow("thirteen tracks") << 13 << 294.0 << 118.0 << 272.0 << true;
    }
    void heights()
    {
        QFETCH(int, tracks);
        QFETCH(qreal, content);
        QFETCH(qreal, collapsed);
        QFETCH(qreal, expanded);
        QFETCH(bool, indicators);
        TimelinePreview timeline;
        // One clip per track makes the number of clips equal to the number of rows.
        for (int i = 0; i < tracks; ++i)
            timeline.response.clips.append(clip(i, i, 0, 10));
        Card card(timeline);
        QCOMPARE(card.presenter.contentHeight(), content);
        QCOMPARE(card.presenter.canvasAreaHeight(), collapsed);
        // Read while the card is collapsed: six tracks do not fit into 118 either, yet show no
        // indicators, because expanding is enough to see them all.
        QCOMPARE(card.presenter.showsScrollIndicators(), indicators);
        card.presenter.toggleExpanded();
        QCOMPARE(card.presenter.canvasAreaHeight(), expanded);
    }

    void footerAndToggle_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Rounding comes before splitting into minutes, so 59.5 becomes 60 seconds and then 1:00,
        // not 0:60.
        QTest::newRow("rounds to a minute") << 59.5 << u"1:00"_s;
        // 3725 seconds are 62 minutes and 5 seconds; the minutes run on past 60.
        QTest::newRow("minutes are not hours") << 3725.4 << u"62:05"_s;
        QTest::newRow("negative") << -1.0 << u"—"_s;
        QTest::newRow("not finite") << double(INFINITY) << u"—"_s;
    }
    void footerAndToggle()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        TimelinePreview timeline = preview();
        // The frame count stays at 1000, so the text must come from the stored seconds and not be
        // worked out from frames.
        timeline.response.durationSeconds = seconds;
        Card card(timeline);
        QCOMPARE(card.presenter.durationText(), text);
        QCOMPARE(card.presenter.dialectText(), u"FCPXML");
        QCOMPARE(card.presenter.toggleText(), u"Expand timeline");
        card.presenter.toggleExpanded();
        QCOMPARE(card.presenter.toggleText(), u"Collapse timeline");
        // Switched while expanded, so the toggle has to change language and keep its state.
        card.presenter.setStrings(TavlinStudioCatalog::russianCatalog());
        QCOMPARE(card.presenter.toggleText(), u"Свернуть таймлайн");
        QCOMPARE(card.presenter.titleText(), u"ЖИВОЙ XML-ТАЙМЛАЙН");
    }

    void view()
    {
        // Declared before the window, so the view is gone before the presenter it refers to.
        Card card;
        test::QuickViewWindow window({640, 600});
        QVERIFY2(window.show("ScenarioXMLTimelineCard", {{"presenter", QVariant::fromValue(&card.presenter)}},
                             640),
                 qPrintable(window.error()));
        for (const char *probe :
             {"audio-studio-generation-xml-timeline-frame",
              "audio-studio-generation-xml-timeline-header-frame",
              "audio-studio-generation-xml-timeline-toggle-frame",
              "audio-studio-generation-xml-timeline-viewport-controls",
              "audio-studio-generation-xml-timeline-ruler-frame", "audio-studio-generation-timeline-clips",
              "audio-studio-generation-xml-timeline-canvas-frame",
              "audio-studio-generation-xml-timeline-footer-frame"})
            QVERIFY2(window.item(QString::fromLatin1(probe)), probe);
        // Without beats the count is hidden through its parent, so the parent is what gets
        // checked, here and after the beat below.
        QVERIFY(!window.item(u"audio-studio-generation-highlighted-clips"_s)->parentItem()->isVisible());

        QQuickItem *zoomIn = window.item(u"audio-studio-generation-xml-timeline-zoom-in"_s);
        // The click needs window coordinates, so a point inside the button is mapped from the
        // button's own ones.
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, zoomIn->mapToScene({11, 11}).toPoint());
        QCOMPARE(
            window.item(u"audio-studio-generation-xml-timeline-zoom-value"_s)->property("text").toString(),
            u"150%");
        QVERIFY(window.item(u"audio-studio-generation-xml-timeline-zoom-out"_s)->isEnabled());

        QQuickItem *area = window.item(u"audio-studio-generation-xml-timeline-canvas-area"_s);
        QQuickItem *toggle = window.item(u"audio-studio-generation-xml-timeline-toggle"_s);
        // The preview has one track: 8 + 22.
        QCOMPARE(area->height(), 30.0);
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, toggle->mapToScene({10, 10}).toPoint());
        QVERIFY(card.presenter.isExpanded());

        // The beat arrives while the card is on screen, so the count has to appear through the
        // presenter's change signals.
        card.presenter.setProgress(progress({beat(0, 4, 6)}));
        QVERIFY(window.item(u"audio-studio-generation-highlighted-clips"_s)->parentItem()->isVisible());
        card.presenter.setThemeRawValue(u"dark"_s);
        QVERIFY(window.item(u"audio-studio-generation-xml-timeline-canvas"_s));
    }
};

TAVLIN_TEST(ScenarioXMLTimelineCardTest)

} // namespace scenario_xml_timeline_card_test

#include "ScenarioXMLTimelineCardTest.moc"
