/*
 * Drives the generation overlay's presenter and its QML views through a run, from a fresh start to
 * a settled or failed state. Each slot builds a store, a thoughts object over it and an overlay
 * value, hands the value to a presenter, then edits its local copy and passes it in again with
 * setOverlay; editing the copy alone changes nothing on screen. Some slots read the presenter
 * directly, others show a QML component in a window and send real mouse and key events. Locals are
 * destroyed in reverse order, so the presenter goes before the thoughts and the store it relies
 * on.
 */
#include "ScenarioXMLTimelineFixtures.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/generation/ScenarioGenerationFailureInspection.h"
#include "ui/generation/ScenarioGenerationOverlayPresenter.h"
#include "ui/generation/StoreThoughts.h"
#include "ui/presentation/TavlinDiscardChangesCatalog.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace scenario_generation_overlay_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Activity = ScenarioGenerationActivityEvent;
using Stage = ScenarioGenerationProgressStage;

// The catalog is built once, on first use, and lives until the program ends, so references to it
// can be kept across slots.
const TavlinStudioCatalog &english()
{
    static const TavlinStudioCatalog catalog = TavlinStudioCatalog::englishCatalog();
    return catalog;
}

// A preview whose numbers agree with each other: 1000 frames at 25 per second are 40 seconds. The
// seconds of a beat turn into frames through the same timebase, so changing it also changes the
// focused frame expected in timelineArea.
TimelinePreview timeline()
{
    TimelinePreview made;
    made.response.dialect = u"xmeml"_s;
    made.response.timebase = 25;
    made.response.durationFrames = 1000;
    made.response.durationSeconds = 40;
    // Four clips lie end to end with no gap: i = 2 covers frames 500 to 750, and i = 3 ends at
    // 1000, the full duration.
    for (int i = 0; i < 4; ++i)
        made.response.clips.append(test::timelineClip(i, u"video"_s, 0, i * 250, i * 250 + 250));
    return made;
}

// A running generation as the scripts stage's dock hands it over.
ScenarioGenerationOverlay running(ScenarioGenerationThoughts *thoughts, int *cancels = nullptr)
{
    // The counter's pointer is copied into the action, so the int must outlive every overlay that
    // may still call it. With a null counter, cancelling is still a valid action that does
    // nothing.
    return ScenarioGenerationOverlay::running({}, timeline(), english(), thoughts, [cancels] {
        if (cancels)
            ++*cancels;
    });
}

// Joins marker and text, so one list comparison checks the order of the rows, their number and
// which of them carries the marker for the latest line.
QStringList rowTexts(ScenarioGenerationRowListModel *rows)
{
    QStringList texts;
    for (const auto &row : rows->rows())
        texts.append(row.marker + row.text);
    return texts;
}

// Start and end are in seconds; the leading argument of the fixture stays 0 for every beat made
// here.
ScenarioGenerationBeat beat(double start, double end)
{
    return test::generationBeat(0, start, end);
}

} // namespace

// The private slots run as separate tests, except that a slot ending in _data supplies the rows
// for the slot it is named after. Because Q_OBJECT stands in a .cpp file, the .moc include at the
// end is needed for the class to link.
class ScenarioGenerationOverlayTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void activityShowsTheLastFiveLines()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        // Seven events must give five rows. Thinking adds no row, and it has to be dropped before
        // the list is cut to five: cutting first would keep Thinking and the four events after it,
        // leaving four rows. The repeated selecting stage stays as two rows, since the list is a
        // log and not a set.
        value.progress.activity = {Activity{Activity::Started{}},
                                   Activity{Activity::Stage{Stage::preparing}},
                                   Activity{Activity::Thinking{u"hm"_s}},
                                   Activity{Activity::Stage{Stage::selecting}},
                                   Activity{Activity::Retrying{}},
                                   Activity{Activity::Stage{Stage::selecting}},
                                   Activity{Activity::Stage{Stage::writing}}};
        ScenarioGenerationOverlayPresenter overlay(value);
        const TavlinStudioCatalog &en = english();
        // The latest row carries the filled marker, the older ones a dot.
        QCOMPARE(rowTexts(overlay.activityRows()),
                 (QStringList{u"·"_s + en.generationPreparingStatus, u"·"_s + en.generationSelectingStatus,
                              u"·"_s + en.retryingStatus, u"·"_s + en.generationSelectingStatus,
                              u"◆"_s + en.generationWritingStatus}));
        // With no activity the rows go away but the heading remains, so the area keeps its title
        // from the first moment of a run.
        value.progress.activity.clear();
        overlay.setOverlay(value);
        QVERIFY(overlay.activityRows()->rows().isEmpty());
        QCOMPARE(overlay.activityHeading(), u"GENERATION STATUS");
    }

    void runningAndSettledForms()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        value.settledMessage = u"Stopped"_s; // never shown while running
        ScenarioGenerationOverlayPresenter overlay(value);
        QCOMPARE(overlay.badgeText(), english().generationEngineBadge.toUpper());
        QCOMPARE(overlay.badgeIdentifier(), u"audio-studio-generation-running-badge");
        QCOMPARE(overlay.stageText(), english().generationStartingStatus);
        QVERIFY(overlay.animatesChanges());
        QCOMPARE(overlay.pulseFrame(), u"▇▅▃");
        QVERIFY(!overlay.showsStopMessage());
        QCOMPARE(overlay.actionKind(), u"cancel");
        // An unset beat count hides the counter. That differs from a count of 0, which further
        // down still has a text of its own.
        QVERIFY(!overlay.showsBeatCount());

        // The same presenter is switched from running to settled and from English to Russian in
        // one step, so texts derived from the earlier value must not linger.
        value.progress.beatCount = 0;
        value.isSettled = true;
        value.settledMessage.reset();
        value.settledSupportDetail = u"Support detail: stream"_s;
        value.strings = TavlinStudioCatalog::russianCatalog();
        overlay.setOverlay(value);
        QCOMPARE(overlay.badgeText(), u"СОЗДАНИЕ ОСТАНОВЛЕНО");
        QCOMPARE(overlay.stageText(), u"Последний подтверждённый этап");
        QVERIFY(!overlay.animatesChanges());
        // Settled is not enough to show a stop message: the message was reset above, and the
        // support detail appears without it.
        QVERIFY(!overlay.showsStopMessage());
        QVERIFY(overlay.showsSupportDetail());
        QCOMPARE(overlay.beatCountText(), TavlinStudioCatalog::russianCatalog().beatCountText(0));
        QVERIFY(!overlay.timelineCard()->animatesChanges());
    }

    void reducedMotion()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        // The override is optional and beats the environment's setting in both directions. Here
        // false keeps the motion although the environment asks for less; below, true stops it
        // although the environment does not.
        value.reduceMotionOverride = false;
        ScenarioGenerationOverlayPresenter overlay(value);
        overlay.setReduceMotion(true);
        QVERIFY(overlay.animatesChanges()); // the override wins

        value.reduceMotionOverride = true;
        overlay.setReduceMotion(false);
        overlay.setOverlay(value);
        QVERIFY(!overlay.animatesChanges());
        // Without motion the pulse rests on a fixed frame, different from the first frame shown
        // while animating.
        QCOMPARE(overlay.pulseFrame(), u"▁▃▅");
        QVERIFY(!overlay.timelineCard()->animatesChanges());
        QVERIFY(!overlay.timelineCard()->reduceMotion()); // the card follows the environment's setting
        overlay.setReduceMotion(true);
        QVERIFY(overlay.timelineCard()->reduceMotion());

        // A single frame serves both modes, and an empty list gives an empty string, so picking a
        // frame must not assume that a second or even a first one exists.
        QCOMPARE(generationPulseFrame(false, {u"▃"_s}), u"▃");
        QCOMPARE(generationPulseFrame(true, {u"▃"_s}), u"▃");
        QCOMPARE(generationPulseFrame(false, {}), QString());
    }

    void actions()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        int cancels = 0;
        ScenarioGenerationOverlay value = running(&thoughts, &cancels);
        value.retryTitle = u"Retry"_s;
        ScenarioGenerationOverlayPresenter overlay(value);
        QCOMPARE(overlay.actionKind(), u"cancel"); // a title without an action is no retry button
        // No retry action is set yet, so this call must pass without effect; the count of 1 after
        // cancel() shows that it did not fall through to cancelling.
        overlay.retry();
        overlay.cancel();
        QCOMPARE(cancels, 1);

        // The host replaces the overlay from inside its action.
        int retries = 0;
        // The presenter runs this action from the overlay it holds, and the action replaces that
        // overlay before it returns, so the presenter has to keep the callable alive for the
        // length of the call. The replacement has no retry, which is why the action kind drops
        // back to cancel afterwards, while value keeps its own retry for the next steps.
        value.retry = [&] {
            ++retries;
            ScenarioGenerationOverlay next = value;
            next.retry = {};
            overlay.setOverlay(next);
        };
        // A disabled retry still takes the button's place, so the kind stays "retry", but calling
        // it must not reach the action.
        value.retryEnabled = false;
        overlay.setOverlay(value);
        QCOMPARE(overlay.actionKind(), u"retry");
        overlay.retry();
        QCOMPARE(retries, 0);
        value.retryEnabled = true;
        overlay.setOverlay(value);
        overlay.retry();
        QCOMPARE(retries, 1);
        QCOMPARE(overlay.actionKind(), u"cancel");
        overlay.cancel();
        QCOMPARE(cancels, 2);

        // With no retry action and cancel switched off there is nothing left to offer, and the
        // kind becomes "none" rather than an empty string.
        value.retry = {};
        value.showsCancel = false;
        overlay.setOverlay(value);
        QCOMPARE(overlay.actionKind(), u"none");
    }

    void modelNotesFollowTheQueue()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlayPresenter overlay(running(&thoughts));
        QVERIFY(!overlay.showsModelNotes());
        // This goes straight to the store, with no setOverlay call, so the presenter has to
        // consult the queue as well as the notes in the progress. Resetting the store hides the
        // area again.
        store.receive({u"kept"_s}, false);
        QVERIFY(overlay.showsModelNotes()); // the queue still holds an entry
        store.reset();
        QVERIFY(!overlay.showsModelNotes());

        // The opposite case: the queue was just reset, and the notes carried by the progress are
        // enough to show the area.
        ScenarioGenerationOverlay value = running(&thoughts);
        value.progress.modelNotes = {u"a note"_s};
        overlay.setOverlay(value);
        QVERIFY(overlay.showsModelNotes());
        QCOMPARE(overlay.thoughts()->heading(), u"MODEL NOTES");
    }

    // Notes that arrive while the card is shown bring the queue up once: its first feed must not
    // re-enter the card's own decision to show it.
    void modelNotesArrivingWhileShown()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        ScenarioGenerationOverlayPresenter overlay(value);
        test::QuickViewWindow window({640, 1000});
        QVERIFY2(
            window.show("ScenarioGenerationOverlay", {{"presenter", QVariant::fromValue(&overlay)}}, 640),
            qPrintable(window.error()));
        // The item must be absent before the first note; otherwise the wait in the loop would
        // prove nothing about notes arriving later.
        QVERIFY(!window.item(u"audio-studio-generation-model-notes"_s));
        // The second list repeats the first note and adds one. The repeated note must not restart
        // the queue: the active entry checked at the end is still the first.
        for (const QStringList &notes : {QStringList{u"Reading the transcript"_s},
                                         QStringList{u"Reading the transcript"_s, u"Shaping the story"_s}}) {
            value.progress.modelNotes = notes;
            overlay.setOverlay(value);
            QTRY_VERIFY(window.item(u"audio-studio-generation-model-notes"_s));
        }
        QVERIFY(overlay.thoughts()->isShown());
        QCOMPARE(store.lifecycle().queue.activeEntry->text, u"Reading the transcript");
    }

    void timelineArea()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        // A timeline is present here but not wanted, so neither the card nor the notice about a
        // missing one may appear. The notice is for a timeline that is wanted and absent.
        value.showsTimeline = false;
        ScenarioGenerationOverlayPresenter overlay(value);
        QVERIFY(!overlay.showsTimelineCard());
        QVERIFY(!overlay.showsTimelineUnavailable());

        value.showsTimeline = true;
        value.progress.beats.append(beat(12, 14));
        overlay.setOverlay(value);
        QVERIFY(overlay.showsTimelineCard());
        ScenarioXMLTimelineCardPresenter *card = overlay.timelineCard();
        QCOMPARE(card->previousExactBeatCount(), 1); // beats before the card are not followed
        card->zoomIn();
        // A beat that arrives while the card exists moves its focus to the middle of the beat: 30
        // to 32 seconds has its middle at 31, and 31 × 25 frames gives 775. The card must be the
        // same object, with the 1.5 zoom from zoomIn kept, because a rebuilt card would throw away
        // what the user had set.
        value.progress.beats.append(beat(30, 32));
        overlay.setOverlay(value);
        QCOMPARE(overlay.timelineCard(), card);
        QCOMPARE(card->focusedCutFrame(), std::optional<qint64>(775));
        QCOMPARE(card->zoomScale(), 1.5);

        value.timeline.reset();
        overlay.setOverlay(value);
        QVERIFY(!overlay.showsTimelineCard());
        QVERIFY(overlay.showsTimelineUnavailable());
        QCOMPARE(overlay.unavailableTitle(), u"XML visualization unavailable");
        // The same timeline comes back, yet the zoom starts at 1.0 again: view state lasts as long
        // as the card, not as long as the overlay.
        value.timeline = timeline();
        overlay.setOverlay(value);
        QVERIFY(overlay.timelineCard() != card); // back in the tree: a card of its own
        QCOMPARE(overlay.timelineCard()->zoomScale(), 1.0);
    }

    void reveal()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationOverlay value = running(&thoughts);
        ScenarioGenerationOverlayPresenter overlay(value);
        // With neither a stage nor a beat the reveal starts at 0.22, not at zero.
        QCOMPARE(overlay.reveal(), 0.22);
        value.progress.stage = Stage::writing;
        overlay.setOverlay(value);
        QCOMPARE(overlay.reveal(), 1.0);
        // The stage steps back to preparing while a first beat arrives, and the reveal must stay
        // full instead of shrinking again.
        value.progress.stage = Stage::preparing;
        value.progress.beats.append(beat(1, 2));
        overlay.setOverlay(value);
        QCOMPARE(overlay.reveal(), 1.0);
    }

    void failureInspection()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationFailureInspection inspection;
        inspection.strings = english();
        inspection.message = u"The story could not be generated."_s;
        inspection.thoughts = &thoughts;
        inspection.retryTitle = u"Retry"_s;
        int retries = 0;
        inspection.retry = [&] { ++retries; };
        // overlay() builds a value from the fields as they are at the time of the call. This one
        // has no diagnostic and therefore no support detail; the calls after the diagnostic is set
        // do have one.
        ScenarioGenerationOverlay settled = inspection.overlay();
        QVERIFY(settled.isSettled && settled.showsTimeline && !settled.showsCancel);
        QCOMPARE(settled.settledMessage, inspection.message);
        QCOMPARE(settled.settledSupportDetail, std::nullopt);

        ScenarioGenerationFailureDiagnostic diagnostic;
        diagnostic.category = ScenarioGenerationEventErrorCategory::missingTerminal;
        inspection.diagnostic = diagnostic;
        QCOMPARE(inspection.overlay().settledSupportDetail,
                 std::optional(u"Support detail: completion event missing"_s));

        ScenarioGenerationOverlayPresenter overlay(inspection.overlay());
        test::QuickViewWindow window({560, 900});
        QVERIFY2(window.show("ScenarioGenerationFailureInspection",
                             {{"presenter", QVariant::fromValue(&overlay)}}, 560),
                 qPrintable(window.error()));
        // The timeline is wanted but the inspection was given none, so the unavailable notice is
        // among the items expected. Passing the name to QVERIFY2 makes a failure say which item is
        // missing or hidden.
        for (const char *name :
             {"audio-studio-generation-failure-inspection-frame",
              "audio-versions-generation-progress-detail-frame", "audio-studio-generation-settled-badge",
              "audio-versions-generation-failure-message", "audio-studio-generation-failure-support-detail",
              "audio-studio-generation-timeline-unavailable"})
            QVERIFY2(window.item(QString::fromLatin1(name)) &&
                         window.item(QString::fromLatin1(name))->isVisible(),
                     name);
        // The cancel item has to exist and be hidden, since the result of the lookup is used
        // without a null check.
        QVERIFY(!window.item(u"audio-studio-generation-cancel"_s)->isVisible());
        QQuickItem *retry = window.item(u"audio-versions-generation-retry-button"_s);
        QVERIFY(retry->isVisible());
        // Mouse events take window coordinates, so a point 8 pixels inside the button is mapped to
        // the scene first.
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, retry->mapToScene({8, 8}).toPoint());
        QCOMPARE(retries, 1);
    }

    // The stage beside the badge is shown whole whatever it says, in either language: a width
    // rounded down below the text's own cut its last letters.
    void everyStageShowsWhole()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        // The list of catalogs lives until the loop ends, so the reference stays valid for the
        // overlay and window built in each pass.
        for (const TavlinStudioCatalog &strings :
             {TavlinStudioCatalog::englishCatalog(), TavlinStudioCatalog::russianCatalog()}) {
            ScenarioGenerationOverlay value =
                ScenarioGenerationOverlay::running({}, timeline(), strings, &thoughts, [] {});
            ScenarioGenerationOverlayPresenter overlay(value);
            test::QuickViewWindow window({640, 1000});
            QVERIFY2(
                window.show("ScenarioGenerationOverlay", {{"presenter", QVariant::fromValue(&overlay)}}, 640),
                qPrintable(window.error()));
            for (const Stage stage : {Stage::preparing, Stage::selecting, Stage::structuring, Stage::writing,
                                      Stage::finalizing}) {
                value.progress.stage = stage;
                overlay.setOverlay(value);
                QQuickItem *label = window.item(u"audio-studio-generation-stage"_s);
                QVERIFY(label);
                QTRY_COMPARE(label->property("text").toString(), overlay.stageText());
                // Widths at which the row lays out at fractions of a pixel, as in the window.
                for (int width = 600; width <= 640; ++width) {
                    // Adding 0.5 gives the widths 600.5 to 640.5, so rounding down costs up to a
                    // pixel. The label lays itself out after the width changes, hence the retrying
                    // check, and the message names the stage text and the whole-number part of the
                    // width.
                    window.root->setWidth(width + 0.5);
                    QTRY_VERIFY2(label->isVisible() && !label->property("truncated").toBool(),
                                 qPrintable(u"%1 at %2"_s.arg(overlay.stageText()).arg(width)));
                }
            }
        }
    }

    // Cancel is where the pointer found it however the card grows below it, and Escape stops the
    // generation only once the question is answered, in either language.
    void cancelStaysPutAndEscapeAsks_data()
    {
        // The row names become part of the test's name in the output, and the column name must
        // match the variable that QFETCH declares.
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("en") << TavlinPresentationLocale::en;
        QTest::newRow("ru") << TavlinPresentationLocale::ru;
    }
    void cancelStaysPutAndEscapeAsks()
    {
        QFETCH(TavlinPresentationLocale, locale);
        const TavlinStudioCatalog strings = locale == TavlinPresentationLocale::ru
                                                ? TavlinStudioCatalog::russianCatalog()
                                                : TavlinStudioCatalog::englishCatalog();
        // The expected button texts come from the catalog for the same locale as the overlay, so a
        // question shown in the other language fails the comparisons below.
        const auto &question =
            TavlinDiscardChangesCatalog::catalog(locale, TavlinDiscardChangesCatalog::Subject::generation);
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        int cancels = 0;
        ScenarioGenerationOverlay value =
            ScenarioGenerationOverlay::running({}, timeline(), strings, &thoughts, [&cancels] { ++cancels; });
        ScenarioGenerationOverlayPresenter overlay(value);
        test::QuickViewWindow window({640, 600});
        QVERIFY2(
            window.show("ScenarioGenerationOverlay", {{"presenter", QVariant::fromValue(&overlay)}}, 640),
            qPrintable(window.error()));
        QQuickItem *cancel = window.item(u"audio-studio-generation-cancel"_s);
        QVERIFY(cancel && cancel->isVisible());
        // Until layout has given the root a height, the button's position may still change for
        // reasons that have nothing to do with this test.
        QTRY_VERIFY(window.root->height() > 0);
        const QPointF before = cancel->mapToScene({0, 0});
        // Beside the status heading under the card's header, well above the fold.
        QVERIFY2(before.y() + cancel->height() < 90, qPrintable(QString::number(before.y())));

        // Rows, warning, notes and beat count all arrive in one update, to make the card grow as
        // much as it can in a single step.
        value.progress.activity = {Activity{Activity::Started{}}, Activity{Activity::Stage{Stage::preparing}},
                                   Activity{Activity::Stage{Stage::selecting}},
                                   Activity{Activity::Stage{Stage::structuring}},
                                   Activity{Activity::Stage{Stage::writing}}};
        value.progress.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool;
        value.progress.modelNotes = {u"Looking for the opening"_s};
        value.progress.beatCount = 3;
        const qreal shortHeight = window.root->height();
        overlay.setOverlay(value);
        // Growth has to be seen before the position is compared; otherwise the comparison could
        // pass on the old layout.
        QTRY_VERIFY(window.root->height() > shortHeight + 40);
        QCOMPARE(cancel->mapToScene({0, 0}), before);
        // The click goes to the point recorded before the growth, not to the button's present
        // place. A click on cancel acts at once, without the question that Escape raises.
        QTest::mouseClick(&window.window, Qt::LeftButton, {}, (before + QPointF(8, 8)).toPoint());
        QCOMPARE(cancels, 1);

        // Escape asks first; Escape again keeps the generation running.
        QTest::keyClick(&window.window, Qt::Key_Escape);
        QQuickItem *stop = nullptr;
        // The lookup is repeated inside the retried condition because the button may not exist
        // until the question opens. The pointer is then used for both openings, which needs the
        // question to be hidden, not destroyed, when it closes.
        QTRY_VERIFY((stop = window.item(u"discard-changes-discard"_s)) && stop->isVisible());
        QQuickItem *keep = window.item(u"discard-changes-keep-editing"_s);
        QCOMPARE(stop->property("text").toString(), question.discard);
        QCOMPARE(keep->property("text").toString(), question.keepEditing);
        // Focus must rest on the choice that keeps the generation, so a hasty key press does not
        // stop it. Waiting here also makes sure the next Escape reaches the open question.
        QTRY_VERIFY(keep->hasActiveFocus());
        QCOMPARE(cancels, 1);
        QTest::keyClick(&window.window, Qt::Key_Escape);
        QTRY_VERIFY(!stop->isVisible());
        QCOMPARE(cancels, 1);

        QTest::keyClick(&window.window, Qt::Key_Escape);
        QTRY_VERIFY(stop->isVisible());
        QTest::mouseClick(&window.window, Qt::LeftButton, {},
                          stop->mapToScene({stop->width() / 2, stop->height() / 2}).toPoint());
        QTRY_COMPARE(cancels, 2);
        QTRY_VERIFY(!stop->isVisible());

        // A stopped generation offers its retry and has nothing to stop: Escape asks nothing.
        value.isSettled = true;
        value.retryTitle = u"Retry"_s;
        value.retry = [] {};
        overlay.setOverlay(value);
        QTRY_VERIFY(!cancel->isVisible());
        QTest::keyClick(&window.window, Qt::Key_Escape);
        // Something that should not happen cannot be waited for with a retrying check, so the test
        // gives the question 50 ms to appear and then looks once.
        QTest::qWait(50);
        QVERIFY(!stop->isVisible());
        QCOMPARE(cancels, 2);
    }

    void runningView()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        int cancels = 0;
        ScenarioGenerationOverlay value = running(&thoughts, &cancels);
        value.progress.poolWarning = ScenarioGenerationPoolWarning::limitedSourcePool;
        value.progress.modelNotes = {u"Looking for the opening"_s};
        // The count and the list of beats are separate fields: the count feeds the received text,
        // the list feeds the timeline, so both are set to stand for the one beat.
        value.progress.beatCount = 1;
        value.progress.beats.append(beat(12, 14));
        ScenarioGenerationOverlayPresenter overlay(value);
        test::QuickViewWindow window({640, 1000});
        QVERIFY2(
            window.show("ScenarioGenerationOverlay", {{"presenter", QVariant::fromValue(&overlay)}}, 640),
            qPrintable(window.error()));
        for (const char *name :
             {"audio-studio-generation-status-frame", "audio-studio-generation-running-badge",
              "audio-studio-generation-stage", "audio-studio-generation-status-body-frame",
              "audio-studio-generation-pool-warning", "audio-studio-generation-model-notes",
              "audio-studio-generation-beats-received", "audio-studio-generation-xml-timeline",
              "audio-studio-generation-cancel-frame", "audio-studio-generation-progress-indicator"})
            QVERIFY2(window.item(QString::fromLatin1(name)) &&
                         window.item(QString::fromLatin1(name))->isVisible(),
                     name);
        QVERIFY(overlay.thoughts()->isShown());
        QCOMPARE(store.lifecycle().queue.activeEntry->text, u"Looking for the opening");

        // Tab leaves focus on the cancel button; pressing it runs the cancel action.
        QQuickItem *cancel = window.item(u"audio-studio-generation-cancel"_s);
        // Cancel is the single stop in the focus chain here, so Tab and Backtab both lead back to
        // it. A further control that takes focus from Tab would break these checks.
        cancel->forceActiveFocus();
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QVERIFY(cancel->hasActiveFocus());
        QTest::keyClick(&window.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(cancel->hasActiveFocus());
        QTest::keyClick(&window.window, Qt::Key_Space);
        QCOMPARE(cancels, 1);

        // The timeline goes away and the notice takes its place; the model notes settle on reduce motion.
        value.timeline.reset();
        // Items are created and removed by the view after the update, so the swap is awaited in
        // both directions: the notice has to come and the timeline has to go.
        overlay.setOverlay(value);
        QTRY_VERIFY(window.item(u"audio-studio-generation-timeline-unavailable"_s));
        QTRY_VERIFY(!window.item(u"audio-studio-generation-xml-timeline"_s));
        overlay.setReduceMotion(true);
        // Reduced motion clears the active queue entry within the setReduceMotion call itself, so
        // this is checked without a retry.
        QVERIFY(!store.lifecycle().queue.activeEntry);
        QVERIFY(window.item(u"audio-studio-generation-progress-ellipsis"_s)->isVisible());
        overlay.setThemeRawValue(u"dark"_s);
        QVERIFY(overlay.colors().dark);
    }
};

TAVLIN_TEST(ScenarioGenerationOverlayTest)

} // namespace scenario_generation_overlay_test

#include "ScenarioGenerationOverlayTest.moc"
