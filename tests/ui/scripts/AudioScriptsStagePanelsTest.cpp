/*
 * Checks the panels around a story: the quality banners computed from its detail, the analysis
 * panel with its states and texts, and the preview that steps a playback through the beats. Most
 * tests drive a presenter directly and read its properties back; the preview ones set the fake
 * playback's time by hand and then report it with positionPublished(). Two data-driven tests load
 * the QML views into a window and measure the items once the layout has settled.
 */
#include "ScriptsStageFixtures.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/scripts/AudioStoryAnalysisPanelPresenter.h"
#include "ui/scripts/AudioStoryPreviewPanelPresenter.h"
#include "ui/scripts/AudioStoryQualityBanners.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace audio_scripts_stage_panels_test {

using namespace tavlin;
using namespace tavlin::test::scripts;
using namespace Qt::StringLiterals;

// A batch of sources can also see the namespace tavlin::detail.
using tavlin::test::scripts::detail;

namespace {

using Style = AudioStoryQualityBanner::Style;

// A playback whose state the test sets and whose calls it records.
class FakePlayback final : public AudioStoryPreviewPlayback
{
public:
    // In seconds. Nothing advances it by itself: a test assigns it, or seek() does.
    double time = 0;
    bool playing = false;
    bool available = true;
    bool loading = false;
    float rate = 1.0f;
    QList<double> seeks;
    int plays = 0;

    double currentTime() const override { return time; }
    bool isPlaying() const override { return playing; }
    bool isAvailable() const override { return available; }
    bool isLoading() const override { return loading; }
    float speed() const override { return rate; }
    // A toggle, so it pauses too, and plays counts calls of both kinds. The presenter therefore
    // has to look at isPlaying() before it calls this to pause.
    void play() override
    {
        ++plays;
        playing = !playing;
    }
    void seek(double t) override
    {
        seeks.append(t);
        // Takes effect at once, so the presenter's next look at the time sees the new position.
        time = t;
    }
    void cycleSpeed() override
    {
        // Goes 1, 1.25, 1.5, 2 and back to 1. The exact comparisons hold because a float
        // represents these rates exactly.
        rate = rate == 2.0f ? 1.0f : (rate == 1.0f ? 1.25f : rate == 1.25f ? 1.5f : 2.0f);
    }
};

// The buttons in the visual tree under root.
QList<QQuickItem *> buttonsUnder(QQuickItem *root)
{
    // Walks childItems(), the visual tree, and not the QObject children. The class is matched by
    // name, which needs no private Qt header, and a button nested in another button is found too.
    QList<QQuickItem *> found;
    if (root->inherits("QQuickAbstractButton"))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += buttonsUnder(child);
    return found;
}

struct Preview
{
    explicit Preview(int beats = 3)
        : playback(std::make_shared<FakePlayback>()),
          panel(detail(beats), playback, TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en))
    {
        QObject::connect(&panel, &AudioStoryPreviewPanelPresenter::closeRequested, &panel,
                         [this] { ++closes; });
    }
    // Must stay above panel: members are initialized in the order of declaration, and the panel is
    // constructed with this pointer.
    std::shared_ptr<FakePlayback> playback;
    int closes = 0;
    AudioStoryPreviewPanelPresenter panel;
};

} // namespace

class AudioScriptsStagePanelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void qualityBannerSlots()
    {
        const TavlinVersionsCatalog strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        AudioStoryDetail story = detail(1);
        QVERIFY(audioStoryQualityBanners(story, strings).isEmpty());

        AudioStoryDegradationMetadata degradation;
        // From here on every cause of a banner is set at once, to show which ones compete for a
        // slot and which have one to themselves.
        degradation.triggered = true;
        degradation.targetBeatsClampedFrom = 12;
        degradation.targetBeatsClampedTo = 8;
        degradation.targetSecondsClamped = AudioStoryTargetAdjustment{180, 120, true};
        degradation.poolHealth =
            AudioStoryPoolHealthMetadata{QStringLiteral("critical_pool_health"), 250, 0.125};
        degradation.llmTruncated = true;
        story.quality.degradation = degradation;
        story.quality.targetRaisedForPlan = AudioStoryTargetAdjustment{60, 90, true};
        story.isStale = true;
        // The upper-case provider name still brings up the simplified-generation banner, unlike
        // the reason word of the pool health, where letter case matters.
        story.quality.generatorProvider = QStringLiteral("HEURISTIC");
        story.quality.thresholdBreached = true;
        QList<AudioStoryQualityBanner> banners = audioStoryQualityBanners(story, strings);
        // Every slot shows once, in slot order; the pool health wins the first one.
        QCOMPARE(banners.size(), 6);
        // The share of 0.125 is 12.5%, rounded up to 13%, and 250 seconds are 4.17 minutes, shown
        // as 4.2. This banner takes the slot from the clamped target and the general degradation,
        // which are set as well.
        QCOMPARE(banners[0].text,
                 QStringLiteral("The material has limited usable public speech: 13% and 4.2 min."));
        QCOMPARE(banners[1].identifier, QStringLiteral("audio-story-target-raised-banner"));
        // The adjustment is stored in seconds and shown in minutes: 60 becomes 1.0 and 90 becomes
        // 1.5.
        QCOMPARE(banners[1].text,
                 QStringLiteral("The speech target increased from 1.0 min to 1.5 min to include the "
                                "required plan items."));
        QCOMPARE(banners[2].text,
                 QStringLiteral("The model response was truncated; some material may be missing "
                                "from this version."));
        QCOMPARE(banners[3].style, Style::titled);
        QCOMPARE(banners[4].text, QStringLiteral("Simplified generation"));
        QCOMPARE(banners[5].text, QStringLiteral("Quality below target"));

        // Another reason word, even in other letter case, falls through to the clamped target.
        story.quality.degradation->poolHealth->reason = QStringLiteral("CRITICAL_POOL_HEALTH");
        banners = audioStoryQualityBanners(story, strings);
        QCOMPARE(banners[0].identifier, QStringLiteral("audio-story-target-clamped-banner"));
        QCOMPARE(banners[0].text, QStringLiteral("The speech target decreased from 3.0 min to 2.0 min: less "
                                                 "material is available than requested."));
        // A clamped target shows even when the degradation was not triggered; a beat clamp needs both counts.
        story.quality.degradation->targetSecondsClamped.reset();
        banners = audioStoryQualityBanners(story, strings);
        // The clamp in seconds is gone, so the first slot falls to the general banner; the beat
        // counts, 12 down to 8, are still there to support it.
        QCOMPARE(banners[0].identifier, QStringLiteral("audio-story-degradation-banner"));
        QCOMPARE(banners[0].detail, QStringLiteral("pool was insufficient for the target."));
        // The count of 12 and the triggered flag both stay set, yet the list ends up empty:
        // neither brings up a banner without the second count.
        story.quality.degradation->targetBeatsClampedTo.reset();
        story.quality.targetRaisedForPlan.reset();
        story.quality.degradation->llmTruncated = false;
        story.isStale = false;
        story.quality.generatorProvider.reset();
        story.quality.thresholdBreached = false;
        QVERIFY(audioStoryQualityBanners(story, strings).isEmpty());

        // A share without a whole percentage leaves the pool-health banner out.
        story.quality.degradation->poolHealth = AudioStoryPoolHealthMetadata{
            QStringLiteral("critical_pool_health"), 60, std::numeric_limits<double>::infinity()};
        // The pool's 60 seconds are a valid number, but the infinite share drops the whole banner
        // instead of showing it with a gap.
        QVERIFY(audioStoryQualityBanners(story, strings).isEmpty());
    }

    void qualityBannersInRussian()
    {
        AudioStoryDetail story = detail(1);
        story.quality.thresholdBreached = true;
        const auto banners =
            audioStoryQualityBanners(story, TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru));
        // value(0) gives a default banner for an empty list, so a missing banner fails the
        // comparison and does not stop the run with an index error.
        QCOMPARE(banners.value(0).text, QStringLiteral("Качество ниже целевого"));
        // The maps are the form with texts added from the catalog, so the catalog is passed again;
        // the button text must come out in the same language as the banner.
        const QVariantList maps = audioStoryQualityBannerMaps(
            banners, TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru));
        QCOMPARE(maps.value(0).toMap().value(QStringLiteral("regenerateText")).toString(),
                 QStringLiteral("Создать заново"));
    }

    void analysisPanel()
    {
        int retries = 0;
        const TavlinVersionsCatalog strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        const AudioStoryAnalysisInsights insights{QStringLiteral("Warm."), QStringLiteral("Vows."),
                                                  std::nullopt};
        // The state belongs to storyB while the panel shows storyA. A result for another version
        // must not appear as this one's, even though it is ready.
        AudioStoryAnalysisPanelPresenter sheet(AudioStoryAnalysisState::ready(storyB, insights), storyA,
                                               strings, true);
        QObject::connect(&sheet, &AudioStoryAnalysisPanelPresenter::retryRequested, &sheet,
                         [&] { ++retries; });
        // Ready for another version: a sheet asks to load it; inline shows nothing and no toggle.
        QCOMPARE(sheet.content(), QStringLiteral("notLoaded"));
        QCOMPARE(sheet.statusText(), QStringLiteral("Analysis for this version has not loaded yet."));
        sheet.retry();
        // The panel passes the request on as a signal and leaves the loading to whoever is
        // connected.
        QCOMPARE(retries, 1);
        AudioStoryAnalysisPanelPresenter inline_(AudioStoryAnalysisState::ready(storyB, insights), storyA,
                                                 strings, false);
        QCOMPARE(inline_.content(), QStringLiteral("none"));
        QVERIFY(!inline_.showsToggle());

        // The same panel now gets a result for its own story. The toggle appears but the panel
        // stays collapsed, so its content is still none until toggleExpanded().
        inline_.setState(AudioStoryAnalysisState::ready(storyA, insights));
        QVERIFY(inline_.showsToggle());
        QCOMPARE(inline_.toggleText(), QStringLiteral("Ready"));
        QCOMPARE(inline_.toggleSymbol(), QStringLiteral("chevron.right"));
        QCOMPARE(inline_.content(), QStringLiteral("none"));
        inline_.toggleExpanded();
        QCOMPARE(inline_.content(), QStringLiteral("ready"));
        QCOMPARE(inline_.toggleText(), QStringLiteral("Collapse"));
        // The insights hold no suggestions at all, which brings up the no-improvements text. An
        // empty string further down counts as present.
        QVERIFY(!inline_.hasSuggestions());
        QCOMPARE(inline_.noImprovementsText(), QStringLiteral("No material improvements are needed."));

        sheet.setState(AudioStoryAnalysisState::unknown(storyA, QStringLiteral("pending_review")));
        sheet.setStrings(TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru));
        // This line is expected in English under the Russian catalog too, with the raw status word
        // at its end, while the strengths heading below follows the language.
        QCOMPARE(sheet.statusText(), QStringLiteral("Analysis status is not recognized yet: pending_review"));
        sheet.setState(
            AudioStoryAnalysisState::ready(storyA, {QStringLiteral("S"), QStringLiteral("T"), QString()}));
        QCOMPARE(sheet.content(), QStringLiteral("ready"));
        QVERIFY(sheet.hasSuggestions()); // present but empty
        QCOMPARE(sheet.strengthsTitle(), QStringLiteral("Что получилось"));
    }

    // Each line of the analysis keeps clear of the dividers and headings under it, when a long
    // Russian review wraps in a narrow sheet as when it fits; the sheet and the inline card alike.
    void theAnalysisLinesKeepClearOfTheirDividers_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<int>("width");
        QTest::newRow("ru, sheet, 420") << TavlinPresentationLocale::ru << true << 420;
        QTest::newRow("ru, sheet, 672") << TavlinPresentationLocale::ru << true << 672;
        QTest::newRow("ru, inline, 420") << TavlinPresentationLocale::ru << false << 420;
        QTest::newRow("en, sheet, 420") << TavlinPresentationLocale::en << true << 420;
    }
    void theAnalysisLinesKeepClearOfTheirDividers()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(bool, separate);
        QFETCH(int, width);
        // The same long texts serve every row, the English one included; there the locale changes
        // just the panel's own labels.
        const AudioStoryAnalysisInsights insights{
            u"Фрагментов: 8, всего 0:21; Анна произносит 100% речи. Разговор держится на одном голосе, "
            u"и история звучит как монолог."_s,
            u"История открывается словами «Здравствуйте, я Анна» и завершается словами «Спасибо, что "
            u"нашли время поговорить со мной»."_s,
            u"Попробуйте закончить репликой, которая смотрит вперёд, и дайте гостю хотя бы одну реплику."_s};
        AudioStoryAnalysisPanelPresenter panel(AudioStoryAnalysisState::ready(storyA, insights), storyA,
                                               TavlinVersionsCatalog::forLocale(locale), separate, true);
        test::QuickViewWindow view(QSize(width + 40, 700));
        QVERIFY2(view.show("AudioStoryAnalysisPanelView", {{u"presenter"_s, QVariant::fromValue(&panel)}}, width),
                 qPrintable(view.error()));
        // Until the view has a height its items have no useful geometry to compare.
        QTRY_VERIFY(view.root->height() > 0);
        QQuickItem *summary = nullptr;
        // A std::function, because a plain lambda cannot call itself by name. It asks for both the
        // text and the class, so another item that merely carries the same text is not taken for
        // the drawn line.
        const std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            if (item->property("text").toString() == insights.summary && item->inherits("QQuickText"))
                summary = item;
            for (QQuickItem *child : item->childItems())
                find(child);
        };
        find(view.root);
        QVERIFY(summary);
        // The first height above zero may come before the long texts have wrapped, so the layout
        // gets a little more time to settle.
        QTest::qWait(50);
        // The siblings of the summary make up the column under test. Hidden and zero-height ones
        // take no room and would only distort the neighbour checks.
        QList<QQuickItem *> stack;
        for (QQuickItem *child : summary->parentItem()->childItems())
            if (child->isVisible() && child->height() > 0)
                stack.append(child);
        // The order of child items need not be the order on screen, and the loop compares each
        // item with the one below it.
        std::ranges::sort(stack, {}, [](QQuickItem *item) { return item->y(); });
        // Guards against a nearly empty column, for which the loop would pass without having
        // checked much.
        QVERIFY(stack.size() >= 5);
        for (qsizetype i = 0; i < stack.size(); ++i) {
            QQuickItem *item = stack[i];
            const QString text = item->property("text").toString();
            // contentHeight is the height of the wrapped text. If it exceeds the item's height,
            // the last lines are drawn outside the frame, which the neighbour check below would
            // miss.
            if (item->inherits("QQuickText"))
                QVERIFY2(item->height() + 0.5 >= item->property("contentHeight").toReal(),
                         qPrintable(u"drawn below its frame: "_s + text));
            // Half a unit of overlap is allowed for fractional layout. An item from 10 to 50
            // passes with the next one at 49.6 and fails with it at 49.4.
            if (i + 1 < stack.size())
                QVERIFY2(item->y() + item->height() <= stack[i + 1]->y() + 0.5,
                         qPrintable(u"runs into what follows: "_s + text));
        }
        // The column sits somewhere inside the view, so its top is mapped into the view's
        // coordinates before its height is added. The view must reach down to that bottom edge.
        QVERIFY(view.root->height() + 0.5 >= summary->parentItem()->mapToItem(view.root, QPointF(0, 0)).y() +
                                                   summary->parentItem()->height());
    }

    void previewClockAndSpeed()
    {
        // Seconds are cut off, not rounded, so 59.9 does not show as 1:00 early.
        QCOMPARE(previewClockText(59.9), QStringLiteral("0:59"));
        QCOMPARE(previewClockText(60), QStringLiteral("1:00"));
        // Minutes run on past the hour: 3725 is 62 × 60 + 5.
        QCOMPARE(previewClockText(3725), QStringLiteral("62:05"));
        QCOMPARE(previewClockText(-1), QStringLiteral("0:00"));
        // Infinity has no minutes to show, so it falls back to zero as a negative time does.
        QCOMPARE(previewClockText(std::numeric_limits<double>::infinity()), QStringLiteral("0:00"));
        QCOMPARE(previewSpeedText(1.0f), QStringLiteral("1\u00D7"));
        // One decimal is shown and 1.25 comes out as 1.2, not 1.3. Whole rates drop the decimal.
        QCOMPARE(previewSpeedText(1.25f), QStringLiteral("1.2\u00D7"));
        QCOMPARE(previewSpeedText(1.5f), QStringLiteral("1.5\u00D7"));
        QCOMPARE(previewSpeedText(2.0f), QStringLiteral("2\u00D7"));
    }

    void previewBodyFollowsThePlayback()
    {
        Preview p;
        p.playback->loading = true;
        p.playback->available = false;
        // Loading takes precedence over an unavailable playback, which would otherwise read as a
        // final failure.
        QCOMPARE(p.panel.body(), QStringLiteral("loading"));
        p.playback->loading = false;
        p.playback->available = true;
        p.playback->time = 7; // between the first two beats
        p.panel.appear();
        QCOMPARE(p.panel.body(), QStringLiteral("transport"));
        // At 7 seconds the first beat has ended and the second, which starts at 10, has not begun,
        // so the first still counts. The clock shows the playback's own time, as appear() does not
        // move it.
        QCOMPARE(p.panel.positionText(), QStringLiteral("1/3 \u00B7 0:07"));
        // A story without beats has nothing to play, so the panel is unavailable even though the
        // playback is ready.
        Preview none(0);
        QCOMPARE(none.panel.body(), QStringLiteral("unavailable"));
        QCOMPARE(none.panel.unavailableText(), QStringLiteral("Audio is unavailable on this computer."));
    }

    // A preview that comes on screen plays the story from its first beat, not from where the shared
    // playback was paused last (inside the second beat here); one that comes while the audio plays
    // follows the beat being played.
    void previewStartsAtTheFirstBeat()
    {
        Preview paused;
        paused.playback->time = 12;
        paused.panel.appear();
        // appear() selects the beat without seeking; the playback still stands at 12 until
        // playPause() sends it to 0.
        QCOMPARE(paused.panel.activeBeatIndex(), 0);
        QCOMPARE(paused.panel.beatText(), QStringLiteral("Quote 1"));
        paused.panel.playPause();
        QCOMPARE(paused.playback->seeks, QList{0.0});
        QVERIFY(paused.playback->playing);

        Preview playing;
        playing.playback->time = 12;
        playing.playback->playing = true;
        playing.panel.appear();
        // The second beat runs from 10 to 15 and so contains 12.
        QCOMPARE(playing.panel.activeBeatIndex(), 1);
        playing.panel.playPause(); // pauses where it is
        // A seek here would lose the place where the listener paused.
        QVERIFY(playing.playback->seeks.isEmpty());
        QVERIFY(!playing.playback->playing);
    }

    // The transport row (steps, skips, play, speed and the position) fits inside its card in the
    // narrow detail column, its Close button included, in both languages.
    void previewTransportFitsItsCard_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<qreal>("width");
        QTest::newRow("en, 420") << TavlinPresentationLocale::en << 420.0;
        QTest::newRow("ru, 420") << TavlinPresentationLocale::ru << 420.0;
        QTest::newRow("en, 600") << TavlinPresentationLocale::en << 600.0;
    }
    void previewTransportFitsItsCard()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(qreal, width);
        auto playback = std::make_shared<FakePlayback>();
        playback->time = 12;
        AudioStoryPreviewPanelPresenter panel(detail(3), playback, TavlinVersionsCatalog::forLocale(locale));
        // The window is 40 wider than the panel, so a button that sticks out is measured outside
        // the card and not squeezed by the window.
        test::QuickViewWindow view(QSize(int(width) + 40, 300));
        QVERIFY2(view.show("AudioStoryPreviewPanel", {{u"presenter"_s, QVariant::fromValue(&panel)}}, width),
                 qPrintable(view.error()));
        QTRY_VERIFY(view.root->height() > 0);
        // The card and the items are compared in scene coordinates, because the buttons sit at
        // different depths of the tree.
        const QRectF card = view.root->mapRectToScene(QRectF(0, 0, view.root->width(), view.root->height()));
        // Items that are hidden or have no width count as not inside; otherwise a collapsed button
        // would pass for one that fits.
        const auto inside = [&](QQuickItem *item) {
            const QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return item->isVisible() && frame.width() > 0 && card.contains(frame);
        };
        QQuickItem *play = test::findQuickItem(view.root, u"audio-story-preview-play"_s);
        QQuickItem *position = test::findQuickItem(view.root, u"audio-story-preview-position"_s);
        QVERIFY(play && position);
        QVERIFY2(inside(play), "the play button lies outside the card");
        QVERIFY2(inside(position), "the position lies outside the card");
        // Every button of the card, Close and the speed included.
        int buttons = 0;
        for (QQuickItem *button : buttonsUnder(view.root)) {
            ++buttons;
            QVERIFY2(inside(button),
                     qPrintable(button->property("text").toString() + u" lies outside the card"_s));
        }
        // Two steps, two skips, play, speed and Close. The count also keeps the loop from passing
        // on an empty list.
        QCOMPARE(buttons, 7);
    }

    void previewTransport()
    {
        // Beats at 0–5, 10–15 and 20–25 seconds.
        Preview p;
        p.panel.appear();
        p.panel.playPause(); // the first play starts at the beat's start
        // The first play seeks even though the time is already 0.
        QCOMPARE(p.playback->seeks, QList{0.0});
        p.panel.playPause();
        // Set while paused. At 3 the time lies within the beat's 0 to 5, so the next play must add
        // no seek.
        p.playback->time = 3;
        p.panel.playPause(); // inside the active beat: resumes there
        QVERIFY(p.playback->playing);
        QCOMPARE(p.playback->seeks, QList{0.0});
        p.panel.playPause();
        QVERIFY(!p.playback->playing);
        p.playback->time = 8; // after its end: starts from its start
        p.panel.playPause();
        // At 8 the first beat is over, so it is played again from 0, which is the second seek in
        // the list.
        QCOMPARE(p.playback->seeks, (QList{0.0, 0.0}));

        p.playback->time = 4.98; // 0.02 before the end moves on
        // The playback is running at 5 − 0.02, close enough to the end to move on. The jump goes
        // to 10 and leaves out the gap from 5 to 10.
        p.panel.positionPublished();
        QCOMPARE(p.panel.activeBeatIndex(), 1);
        QCOMPARE(p.playback->seeks.last(), 10.0);
        QCOMPARE(p.panel.beatText(), QStringLiteral("Quote 2"));

        p.panel.skip(10); // stops 0.02 before the end
        // A skip is held within the active beat: 10 + 10 would be 20, in the third beat, so it is
        // cut to 15 − 0.02.
        QCOMPARE(p.playback->seeks.last(), 14.98);
        p.panel.skip(-10); // not before the start
        // 14.98 − 10 is 4.98, back in the first beat, so the skip stops at this beat's start of
        // 10.
        QCOMPARE(p.playback->seeks.last(), 10.0);

        // The first step goes from index 1 to 2. The second has no further beat to go to and keeps
        // index 2.
        p.panel.stepBeat(1);
        p.panel.stepBeat(1); // the last beat's start again
        QCOMPARE(p.panel.activeBeatIndex(), 2);
        QCOMPARE(p.playback->seeks.last(), 20.0);
        p.playback->time = 25;
        p.panel.positionPublished(); // after the last beat: paused
        // There is no next beat to move to, so the playback is paused and the last beat stays
        // selected.
        QVERIFY(!p.playback->playing);
        QCOMPARE(p.panel.activeBeatIndex(), 2);

        // A step far past the beginning lands on the first beat, not on a negative index.
        p.panel.stepBeat(-5);
        QCOMPARE(p.panel.activeBeatIndex(), 0);
        p.panel.cycleSpeed();
        QCOMPARE(p.panel.speedText(), QStringLiteral("1.2\u00D7"));

        // Closing pauses a playing owner and leaves a paused one alone.
        p.panel.playPause();
        QVERIFY(p.playback->playing);
        p.panel.close();
        QVERIFY(!p.playback->playing);
        // The playback is paused by now. As play() is a toggle, a close that called it regardless
        // would start the audio again.
        const int plays = p.playback->plays;
        p.panel.close();
        QCOMPARE(p.playback->plays, plays);
        // The close request goes out both times, whether or not there was something to pause.
        QCOMPARE(p.closes, 2);
    }
};

TAVLIN_TEST(AudioScriptsStagePanelsTest)

} // namespace audio_scripts_stage_panels_test

#include "AudioScriptsStagePanelsTest.moc"
