/*
 * Builds a ComposeHost over scripted fakes and checks what it lets the user see and do on the
 * compose stage. A test sets values in the workspace snapshot, the revision guard, the route or
 * the composer, has the host take them up, and then reads its content, presenters and gates. Some
 * answers are read live from the seams, while the stage's inputs and the action bar change only
 * after an evaluation, made at once by reevaluate() or once per event-loop turn for signalled
 * changes. The first tests skip the host and call the free functions that choose the body, the
 * status text and the panels. The last one shows the real QML over a host.
 */
#include "ui/compose/ComposeHost.h"
#include "api/APICallError.h"
#include "content/ScenarioComposerFixture.h"
#include "platform/UserDefaults.h"
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/compose/FakeComposeSeam.h"
#include "ui/compose/ScenarioComposeActionBarPresenter.h"
#include "ui/compose/ScenarioComposeStageViewPresenter.h"
#include "ui/plan/AudioStoryPlanStudioViewPresenter.h"
#include "ui/plan/FakePlanSeam.h"
#include "ui/presentation/LegacyAudioApprovalCopy.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace compose_host_test {

using namespace tavlin;
using namespace tavlin::composertest;
using tavlin::test::FakePlanSeam;

namespace {

using Kind = ScenarioComposeStageBody::Kind;
using Capability = AudioWorkspaceGeneratorCapability;
using Availability = ScenarioGenerationAvailabilityState;
using Approval = ProjectMaterialsGeneratorLocalApproval;
using Action = ProjectMaterialsGeneratorAvailabilityAction;
using Stage = AudioWorkspaceStage;
using ErrorKind = LegacyAudioApprovalServiceError::Kind;
using Setup = std::function<void(AudioWorkspaceSnapshot &)>;

const TavlinPresentationStrings &english()
{
    return TavlinPresentationStrings::english();
}

// The open project A with its transcript loaded for file F and a generator that can run.
AudioWorkspaceSnapshot readySnapshot()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = projectA;
    s.materials.projectID = projectA;
    // The file here, the audio file and the transcript file are all fileF. A test that moves to
    // another file has to change all three, as thePlanStudioFollowsTheFile does.
    s.materials.audioReadDisposition =
        ProjectMaterialsAudioReadDisposition::cloudCurrent({projectA, fileF, 1});
    s.audioFileID = fileF;
    s.transcriptFileID = fileF;
    // Two separate conditions for a usable generator: the capability says ready, and
    // executionReady says it can run. Clearing only the second already takes the stage away, as
    // the "available but not executable" row shows.
    s.materials.generator.capability = Capability::of(Capability::Kind::ready);
    s.materials.generator.executionReady = true;
    return s;
}

// Clears only the transcript's file, so audioFileID still names fileF. That is enough for the body
// to ask for the transcript first.
Setup unreachable()
{
    return [](AudioWorkspaceSnapshot &s) { s.transcriptFileID.reset(); };
}

// The availability is captured by value because the returned function runs later, often from a
// data row after the argument is gone.
Setup blocked(Availability availability)
{
    return [availability](AudioWorkspaceSnapshot &s) {
        s.materials.generator.capability = Capability::blocked(availability);
    };
}

// Runs a and then b on the same snapshot, so b wins where both write one field. Rows use it to
// make two conditions true at once and see which of them the body obeys.
Setup both(Setup a, Setup b)
{
    return [a, b](AudioWorkspaceSnapshot &s) {
        a(s);
        b(s);
    };
}

// One segment is enough for a loaded transcript. Its id is new on every call, so two results are
// not interchangeable by segment id.
AudioTranscript transcript()
{
    AudioTranscript made;
    made.fileID = fileF;
    AudioTranscriptSegment segment;
    segment.id = QUuid::createUuid();
    segment.text = QStringLiteral("We met on a train");
    made.segments = {segment};
    return made;
}

// The material revision 3 is the same number the Host's guard carries, so the plan and the guard
// agree unless a test changes one of them.
GeneratedAPI::StoryPlanPreviewResponse readyPlan(QString mode = QStringLiteral("strict"))
{
    GeneratedAPI::StoryPlanPreviewResponse preview;
    preview.status = QStringLiteral("ready");
    preview.plan = GeneratedAPI::StoryPlanPreviewPlan{};
    preview.prefs = GeneratedAPI::StoryPlanPrefsResponse{};
    preview.prefs->mode = std::move(mode);
    preview.materialRevision = 3;
    return preview;
}

// A compose host over fake seams: a composer on file F, a plan store, the route and the
// presentation owner of a root view, and a compose source whose values the test sets.
struct Host
{
    // Declaration order matters here. The references further down bind to window, compose and
    // planSeam, so those must be built first. The host comes last and is therefore destroyed
    // first, while the store, route and seams it points to still exist.
    ComposerFixture f;
    test::FakePlanSeam planSeam;
    AudioStoryPlanStudioStore store;
    AudioWorkspaceRouteController route;
    AudioWorkspacePresentationLifecycleOwner presentation{TimelineDeliveryTarget::premiere};
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    test::FakeComposeWindow window;
    test::FakeComposeSeam compose;
    // The seam's scripted plan functions answer its operations.
    FakePlanSeam &plan = planSeam;
    // Shorthands into the fakes. Writing through them sends no signal, so a test that needs the
    // host's evaluated state must follow with reevaluate() or publish(). Gates such as
    // planWritesEnabled() see a new guard without either.
    AudioWorkspaceSnapshot &snapshot = window.workspace;
    AudioStoryRevisionGuardState &guard = compose.guard;
    AudioTranscriptState &transcriptState = compose.transcript;
    std::uint64_t &session = compose.session;
    bool &shortOwner = compose.shortOwner;
    bool &selectionAnswer = compose.selectionAnswer;
    std::optional<bool> &presented = window.presented;
    QList<std::pair<QUuid, bool>> &loads = planSeam.loadCalls;
    QStringList calls;
    std::unique_ptr<ComposeHost> host;

    Host()
    {
        // Everything the host reads is filled in before it is made at the end of this constructor,
        // because tests use its stage and action bar straight away, with no evaluation in between.
        snapshot = readySnapshot();
        guard = AudioStoryRevisionGuardState::available(projectA, 3);
        transcriptState = AudioTranscriptState::loaded(transcript());
        compose.window = &window;
        compose.attachComposer(f.composer.get());
        compose.onGenerateShorts = [this] { calls.append(QStringLiteral("shorts")); };
        // Logs the stage selected at the moment of the call, not only the call itself. An entry
        // "approval compose" thus proves that the route had already moved when the refresh was
        // asked for.
        compose.onRefreshApproval = [this] {
            calls.append(QStringLiteral("approval ") + route.selectedStageRawValue());
        };
        compose.onRecheck = [this] {
            calls.append(QStringLiteral("recheck ") + route.selectedStageRawValue());
        };
        // Worked out afresh on each call from the current snapshot and session. Setting session
        // from 1 to 2 therefore changes the owner at once, while closures made earlier still
        // belong to the old one.
        planSeam.owner = [this] {
            return AudioGeneratorPlanOwner{snapshot.selectedProjectID, snapshot.audioFileID, session};
        };
        // The scripted load has no file parameter, so the id is dropped here. Tests check which
        // file was asked for through loadCalls.
        planSeam.onLoad = [this](QUuid, bool build, std::stop_token stop) {
            return plan.load()(build, stop);
        };
        // Adapts the scripted save to the seam's signature: the request and the revision change
        // places, and the preview result becomes a Written.
        planSeam.onSave = [this](QUuid, qint64 revision, GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                 std::stop_token stop) -> QCoro::Task<AudioStoryPlanOperations::Written> {
            QCoro::Task<AudioStoryPlanPreviewResult> saving = plan.save()(std::move(request), revision, stop);
            AudioStoryPlanPreviewResult saved = co_await std::move(saving);
            // Whatever error the scripted save gives, it leaves here as a conflict. A test that
            // needs another failure to reach the store has to pass plan.save() to the store
            // directly, as theActionBarHostGatesExecutionOnThePlan does.
            if (!saved)
                co_return AudioStoryPlanOperations::Written(std::unexpect,
                                                            AudioStoryMutationFailure::conflict);
            co_return AudioStoryPlanOperations::Written(std::move(*saved));
        };
        f->updateContext(contextOf());
        // Selected before the host exists, since the action bar is there only on the compose
        // stage.
        route.setSelectedStage(Stage::compose);
        host = std::make_unique<ComposeHost>(compose, compose, planOperations(),
                                             ComposeOwners{&store, &route, &presentation, &settings, &window});
    }

    AudioStoryPlanOperations planOperations() { return audioStoryPlanOperations(planSeam, planSeam); }

    // The host the stage gets when it comes on screen again, over the same seams and owners.
    std::unique_ptr<ComposeHost> nextHost()
    {
        // The caller owns the result and must drop it before this Host goes, as it points to the
        // same store, route and seams. The earlier host need not be gone first: one test keeps
        // both alive.
        return std::make_unique<ComposeHost>(compose, compose, planOperations(),
                                             ComposeOwners{&store, &route, &presentation, &settings, &window});
    }

    // Edits the snapshot and evaluates in the same call, so the caller can check the result
    // without waiting for an event-loop turn.
    void change(Setup setup)
    {
        setup(snapshot);
        host->reevaluate();
    }

    // Puts the preview into the store directly, past the host's own rule for when a plan may load.
    void loadPlan(GeneratedAPI::StoryPlanPreviewResponse preview)
    {
        test::loadPreviewInto(store, plan, std::move(preview));
    }
};

// Runs a task to its end from plain test code by spinning the event loop for up to two seconds.
// The inner coroutine writes to locals of this function by reference, so it must not return while
// the task is unfinished; a timeout aborts the whole run instead.
template<class T> T resultOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> { result = co_await std::move(task); };
    QCoro::Task<void> running = run();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 2000))
        qFatal("the task did not finish");
    return *result;
}

// True only for a failure that carries a call error equal to validation. A success gives a null
// pointer and so false, and so does a failure of another sort, which keeps a conflict or a lost
// connection from passing as a refusal.
bool isValidationRefusal(const AudioStoryPlanPreviewResult &result)
{
    const APICallError *call = result ? nullptr : result.error().callError();
    return call && *call == APICallError(APIError::validation);
}

} // namespace

// Tests that need a host build their own on the stack, so no guard, route or plan state passes
// from one to the next. Qt Test runs a slot once per row of the slot with the same name and the
// suffix _data.
class ComposeHostTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void theBodyDecidesInItsFixedOrder_data()
    {
        // Each row starts from readySnapshot(), which alone would show the stage, and sets one or
        // two conditions on top. Where two are set, the expected values show which one the body
        // checks first.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("openTranscript");
        QTest::addColumn<bool>("retry");
        const TavlinStudioCatalog &studio = english().studio;
        const auto approval = [](Approval::Kind kind) {
            return Setup(
                [kind](AudioWorkspaceSnapshot &s) { s.materials.generator.localApproval.kind = kind; });
        };
        const auto pending = Setup([](AudioWorkspaceSnapshot &s) { s.materials.generator.isPending = true; });
        const auto retryable = Setup([](AudioWorkspaceSnapshot &s) {
            s.materials.generator.availabilityAction = Action::retryFailure;
        });

        QTest::newRow("checking approval wins over a ready generator")
            << approval(Approval::Kind::checking) << Kind::localApproval
            << LegacyAudioApprovalCopy(false).checking << true << false << false;
        // The capability still says ready and execution is possible, so isPending alone holds the
        // stage back. It has no text of its own and gets the general unavailable message, without
        // progress.
        QTest::newRow("pending while ready")
            << pending << Kind::availability << studio.unavailableStatus << false << false << false;
        // The transcript action is marked available, yet no transcript button is expected: loading
        // suppresses it. The retry does stay, next to the progress indicator.
        QTest::newRow("loading with a retry")
            << both(Setup([](AudioWorkspaceSnapshot &s) {
                        s.materials.generator.capability = Capability::of(Capability::Kind::loading);
                        s.materials.generator.transcriptApprovalActionAvailable = true;
                    }),
                    retryable)
            << Kind::availability << studio.availabilityCheckingStatus << true << false << true;
        // Both the transcript and the sync run are missing. The sync message wins, and the button
        // to the transcript is left out with it.
        QTest::newRow("missing sync explained before the prerequisite")
            << both(unreachable(), blocked(Availability::of(Availability::Kind::missingApprovedSyncRun)))
            << Kind::availability << studio.availabilityMissingSyncStatus << false << false << false;
        QTest::newRow("the transcript first")
            << unreachable() << Kind::availability << english().workspace.loadTranscriptFirstPrerequisite
            << false << true << false;
        // The retry action is set just as in the loading row, but a missing transcript hides it: a
        // new availability check would not bring the transcript.
        QTest::newRow("unreachable never retries")
            << both(unreachable(), retryable) << Kind::availability
            << english().workspace.loadTranscriptFirstPrerequisite << false << true << false;
        // Here the transcript's file is loaded and only the generator reports being blocked by it,
        // so the retry is shown and the button to the transcript is not.
        QTest::newRow("waiting for the transcript")
            << both(Setup([](AudioWorkspaceSnapshot &s) {
                        s.materials.generator.capability =
                            Capability::of(Capability::Kind::blockedByTranscript);
                    }),
                    retryable)
            << Kind::availability << studio.unavailableStatus << false << false << true;
        // A lost connection does not bring a retry button by itself. The button follows
        // availabilityAction, which this row leaves unset.
        QTest::newRow("connection") << blocked(Availability::of(Availability::Kind::connectionUnavailable))
                                    << Kind::availability << studio.availabilityConnectionStatus << false
                                    << false << false;
        // The opposite case: the retry action is set, but with a ready capability and only
        // executionReady missing, the panel does not offer it.
        QTest::newRow("available but not executable")
            << both(Setup([](AudioWorkspaceSnapshot &s) { s.materials.generator.executionReady = false; }),
                    retryable)
            << Kind::availability << studio.availabilityExecutionUnavailableStatus << false << false << false;
        QTest::newRow("all clear") << Setup([](AudioWorkspaceSnapshot &) {}) << Kind::stage << QString()
                                   << false << false << false;
    }
    void theBodyDecidesInItsFixedOrder()
    {
        QFETCH(Setup, setup);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(bool, progress);
        QFETCH(bool, openTranscript);
        QFETCH(bool, retry);
        AudioWorkspaceSnapshot snapshot = readySnapshot();
        setup(snapshot);
        const ScenarioComposeStageBody body = composeStageBody(snapshot, TavlinPresentationLocale::en);
        QCOMPARE(body.kind, kind);
        // The stage body carries no panel, so the row ends before the panel is dereferenced. The
        // message and the three flags in the "all clear" row are only there to fill the columns.
        if (kind == Kind::stage) {
            QVERIFY(!body.panel);
            return;
        }
        QCOMPARE(body.panel->title, english().workspace.studio);
        QCOMPARE(body.panel->message, message);
        QCOMPARE(body.panel->showsProgress, progress);
        QCOMPARE(body.panel->showsOpenTranscript, openTranscript);
        QCOMPARE(body.panel->showsRetry, retry);
    }

    void theStatusNamesEveryCapability()
    {
        const TavlinStudioCatalog &studio = english().studio;
        // One projection serves the whole test and the lambda replaces only its capability. Other
        // fields set along the way stay set for the checks that follow.
        ProjectMaterialsGeneratorProjection projection;
        const auto status = [&](Capability capability) {
            projection.capability = capability;
            return generatorAvailabilityStatus(projection, studio);
        };
        using Blocker = ScenarioGenerationServiceBlocker;
        QCOMPARE(
            status(Capability::blocked(Availability::serviceDisabled(Blocker::approvedVersionCapability)))
                .message,
            studio.availabilityApprovedVersionDisabledStatus);
        QCOMPARE(status(Capability::blocked(Availability::serviceDisabled(Blocker::resultWriteCapability)))
                     .message,
                 studio.availabilityResultWriteDisabledStatus);
        QCOMPARE(status(Capability::blocked(Availability::serviceDisabled(
                            Blocker::approvedVersionAndResultWriteCapabilities)))
                     .message,
                 studio.availabilityServiceDisabledStatus);
        // Compares the whole status, text and progress flag together. A blocked state whose reason
        // is loading reads the same as checking and shows progress, unlike the other blocked
        // reasons here.
        QCOMPARE(status(Capability::blocked(Availability::of(Availability::Kind::loading))),
                 (ScenarioGeneratorAvailabilityStatus{studio.availabilityCheckingStatus, true}));
        QCOMPARE(status(Capability::of(Capability::Kind::loading)).showsProgress, true);
        QCOMPARE(
            status(Capability::blocked(Availability::of(Availability::Kind::missingApprovedAudioSelects))),
            (ScenarioGeneratorAvailabilityStatus{studio.availabilityMissingSelectsStatus, false}));
        // An approval operation under way turns progress on even for a missing sync run, which
        // shows none in the body's rows above. The flag stays on for the rest of the test, so the
        // checks below compare only messages.
        projection.transcriptApprovalOperationInProgress = true;
        QVERIFY(status(Capability::blocked(Availability::of(Availability::Kind::missingApprovedSyncRun)))
                    .showsProgress);
        // Ready and available are no reasons for being blocked, so neither has a text of its own
        // and both fall back to the general one.
        QCOMPARE(status(Capability::of(Capability::Kind::ready)).message, studio.unavailableStatus);
        QCOMPARE(status(Capability::blocked(Availability::of(Availability::Kind::available))).message,
                 studio.unavailableStatus);
        // The capability is still the available one from the call before, so only the language of
        // the fallback text differs.
        QCOMPARE(generatorAvailabilityStatus(projection, TavlinPresentationStrings::russian().studio).message,
                 TavlinPresentationStrings::russian().studio.unavailableStatus);
    }

    void theLocalApprovalPanelOffersTheWayForward()
    {
        // A default approval state needs no panel, so the result is empty. The other states used
        // here give one, and the test reads it without a check.
        QVERIFY(!generatorAvailabilityPanel({}, TavlinPresentationLocale::en));
        for (const ErrorKind kind :
             {ErrorKind::connectionUnavailable, ErrorKind::notCompleted, ErrorKind::serviceUnavailable,
              ErrorKind::staleState, ErrorKind::invalidServerState, ErrorKind::transcriptTooLarge}) {
            const auto panel = generatorAvailabilityPanel(
                {Approval::Kind::blocked, LegacyAudioApprovalServiceError::of(kind)},
                TavlinPresentationLocale::en);
            // Three of the six errors can pass by themselves, so asking again makes sense:
            // connection, not completed and service unavailable. For a stale state, an invalid
            // server state or a transcript that is too large the button must be missing.
            const bool recheck = kind == ErrorKind::connectionUnavailable ||
                                 kind == ErrorKind::notCompleted || kind == ErrorKind::serviceUnavailable;
            QCOMPARE(panel->showsRecheck, recheck);
            QVERIFY(!panel->showsOpenTranscript && !panel->showsProgress);
            QCOMPARE(panel->message,
                     LegacyAudioApprovalCopy(false).message(LegacyAudioApprovalServiceError::of(kind)));
        }
        // A required review is the one state here that sends the user to the transcript. It is
        // built in Russian so that the title, both button titles and the explanation are checked
        // in the second language too.
        const auto review =
            generatorAvailabilityPanel({Approval::Kind::reviewRequired, {}}, TavlinPresentationLocale::ru);
        QVERIFY(review->showsOpenTranscript && !review->showsProgress && !review->showsRecheck);
        QCOMPARE(review->title, QStringLiteral("Генератор"));
        QCOMPARE(review->transcriptTitle, QStringLiteral("Разбор речи"));
        QCOMPARE(review->message, LegacyAudioApprovalCopy(true).explanation);
        QCOMPARE(review->recheckTitle, QStringLiteral("Обновить статус"));
        const auto approving =
            generatorAvailabilityPanel({Approval::Kind::approving, {}}, TavlinPresentationLocale::en);
        QVERIFY(approving->showsProgress && !approving->showsOpenTranscript);
    }

    void theAvailabilityPanelOffersTheTranscriptByItsOwnRule()
    {
        ProjectMaterialsGeneratorProjection projection;
        projection.capability =
            Capability::blocked(Availability::of(Availability::Kind::connectionUnavailable));
        // With the three flags passed as false, the button can come only from the projection. The
        // action being available is enough to show it, and a pending generator takes it away
        // again.
        projection.transcriptApprovalActionAvailable = true;
        QVERIFY(
            composeAvailabilityPanel(QString(), false, false, false, projection, TavlinPresentationLocale::en)
                .showsOpenTranscript);
        projection.isPending = true;
        QVERIFY(!composeAvailabilityPanel(QString(), false, false, false, projection,
                                          TavlinPresentationLocale::en)
                     .showsOpenTranscript);
    }

    void thePanelButtonsMoveTheWorkspaceFirst()
    {
        Host h;
        h.change(blocked(Availability::of(Availability::Kind::connectionUnavailable)));
        // Starts away from compose on purpose: the log would read "recheck files" if the host
        // asked for the check before moving the route.
        h.route.setSelectedStage(Stage::files);
        h.host->retryAvailability();
        QCOMPARE(h.calls, QStringList{QStringLiteral("recheck compose")});
        QCOMPARE(h.route.selectionOrigin(), AudioWorkspaceRouteController::SelectionOrigin::explicit_);
        // Set back to lifecycle, so that the explicit origin checked below must come from one of
        // the next actions and not from the retry above.
        h.route.setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::lifecycle);
        h.host->recheckLocalApproval();
        QCOMPARE(h.calls.last(), QStringLiteral("approval compose"));
        h.host->openTranscript();
        QCOMPARE(h.route.selectedStage(), Stage::transcript);
        QCOMPARE(h.route.selectionOrigin(), AudioWorkspaceRouteController::SelectionOrigin::explicit_);
        // The route stands on the transcript at this point, so the logged "recheck compose" shows
        // that the button moves it back first as well.
        h.host->retryButton()->invoke(true); // the coordinator runs the same action
        QCOMPARE(h.calls.last(), QStringLiteral("recheck compose"));
    }

    void planWritesNeedAnAvailableGuardAndAnIdleComposer()
    {
        Host h;
        QVERIFY(h.host->planWritesEnabled());
        // Only an available guard allows plan writes. The host reads the guard at the time of the
        // question, so no evaluation is needed between the states.
        for (const auto guard :
             {AudioStoryRevisionGuardState::writing(projectA, 3),
              AudioStoryRevisionGuardState::recovering(projectA),
              AudioStoryRevisionGuardState::conflict(projectA, 3),
              AudioStoryRevisionGuardState::unavailable(projectA), AudioStoryRevisionGuardState::idle()}) {
            h.guard = guard;
            QVERIFY(!h.host->planWritesEnabled());
        }
        // Back to available, so that the composer's state is the only thing that can refuse the
        // writes in the loop below.
        h.guard = AudioStoryRevisionGuardState::available(projectA, 3);
        for (const auto kind :
             {ScenarioComposerState::Kind::generating, ScenarioComposerState::Kind::previewing}) {
            // Two answers with different timing: planWritesEnabled() sees the composer's new state
            // at once, whereas the stage's inputs are rebuilt only when the turn ends.
            h.f->setState(ScenarioComposerState::of(kind));
            QVERIFY(!h.host->planWritesEnabled());
            test::finishTurn(); // the host takes the composer's changes once per turn
            QVERIFY(!h.host->stage()->inputs().canGenerateShortCandidate);
        }
        // A failed composer counts as idle: nothing is running, so plan writes and Short
        // candidates are allowed again.
        h.f->setState(ScenarioComposerState::failed(std::nullopt));
        QVERIFY(h.host->planWritesEnabled());
        test::finishTurn();
        QVERIFY(h.host->stage()->inputs().canGenerateShortCandidate);
        QVERIFY(h.host->storyPlanPanel()->writesEnabled());
        // Only a plain value in the fake changes here and nothing signals it, so the test
        // evaluates by hand. The guard and the composer still allow writes, so the ownership alone
        // turns the candidate off.
        h.shortOwner = false;
        h.host->reevaluate();
        QVERIFY(!h.host->stage()->inputs().canGenerateShortCandidate);
    }

    void ownerBoundPlanClosuresRefuseAnotherMaterial()
    {
        Host h;
        // A copy of the inputs, with closures made for session 1. Keeping it while the session
        // moves on shows what a late call from an old stage would do.
        const ScenarioComposeStageInputs inputs = h.host->stage()->inputs();
        h.plan.replyToLoad(readyPlan());
        QVERIFY(resultOf(inputs.loadPlan(true, {})).has_value());
        QCOMPARE(h.loads, (QList<std::pair<QUuid, bool>>{{fileF, true}}));

        h.session = 2; // a new session: the stage's closures were made for the old one
        QVERIFY(isValidationRefusal(resultOf(inputs.loadPlan(false, {}))));
        QVERIFY(isValidationRefusal(resultOf(inputs.savePlan({}, 3, {}))));
        // The refusals happen before the seam is reached: the load count stays at the one from
        // session 1, and no save was recorded.
        QCOMPARE(h.loads.size(), 1);
        QVERIFY(h.plan.saves().isEmpty());

        // The plan studio's own closures are bound to the file and still act.
        const AudioStoryPlanStudioFunctions file = makeAudioStoryPlanFileFunctions(h.planOperations(), fileF);
        h.plan.replyToLoad(readyPlan());
        QVERIFY(resultOf(file.load(false, {})).has_value());
        QCOMPARE(h.loads.last(), (std::pair<QUuid, bool>{fileF, false}));

        // Without a file the owner-bound closures refuse too.
        h.session = 1;
        // Without an audio file the body is no longer the stage, so the host shows availability
        // content and gives up its plan panel. The session is back at 1, which leaves the file as
        // the only cause.
        h.change([](AudioWorkspaceSnapshot &s) { s.audioFileID.reset(); });
        QCOMPARE(h.host->content(), QStringLiteral("availability"));
        QVERIFY(!h.host->storyPlanPanel());
    }

    void theStageStateLastsWhileTheStageStaysShown()
    {
        Host h;
        // A QPointer becomes null when its object is destroyed, so the comparison below also
        // proves that reevaluate() did not delete the presenter and put another in its place.
        QPointer<ScenarioComposeStageViewPresenter> first = h.host->stage();
        first->toggleNotes();
        h.host->reevaluate();
        QCOMPARE(h.host->stage(), first.data());
        QVERIFY(h.host->stage()->viewState().notesExpanded);
        // Kept in the presentation owner, not in the stage's presenter. The notes toggle above
        // lives in the presenter, so the two part ways once the stage is taken down and built
        // again.
        h.presentation.setScenarioAdvancedExpanded(true);

        h.change(blocked(Availability::of(Availability::Kind::connectionUnavailable)));
        QVERIFY(!h.host->stage());
        h.change([](AudioWorkspaceSnapshot &s) {
            s.materials.generator.capability = Capability::of(Capability::Kind::ready);
        });
        // The new presenter starts with its notes collapsed, though the old one had them expanded.
        QVERIFY(h.host->stage());
        QVERIFY(!h.host->stage()->viewState().notesExpanded);
        QVERIFY(h.host->stage()->isAdvancedExpanded()); // kept by the presentation owner

        // A Short candidate chosen: the sheet follows the model's answer.
        h.selectionAnswer = false;
        // The presented value is an optional, so it tells "asked not to show" from "never asked".
        // A refused selection gives false, an accepted one true.
        h.host->stage()->chooseShortCandidate(AudioShortCandidate{});
        QCOMPARE(h.presented, false);
        h.selectionAnswer = true;
        h.host->stage()->chooseShortCandidate(AudioShortCandidate{});
        QCOMPARE(h.presented, true);

        // While a transcript is loading there is none to pass on, so the stage stays but its
        // inputs lose the transcript.
        h.transcriptState = AudioTranscriptState{AudioTranscriptState::Kind::loading, std::nullopt};
        h.host->reevaluate();
        QVERIFY(!h.host->stage()->inputs().transcript);
    }

    // Retired when its stage leaves the screen, the host reads nothing, whatever changes. The host
    // made when the stage comes back reads what changed meanwhile and shows the view state the last
    // one left: the story settings' and the plan panel's.
    void aRetiredHostReadsNothingAndTheNextTakesUpItsState()
    {
        Host h;
        QPointer<ScenarioComposeStageViewPresenter> stage = h.host->stage();
        stage->toggleNotes();
        stage->toggleOverview();
        QPointer<AudioStoryPlanStudioViewPresenter> studio = h.host->storyPlanPanel();
        QVERIFY(studio);
        studio->setAvailableWidth(480);
        studio->setQuery(QStringLiteral("harbour"));
        // Attached before retire(), so any evaluation after it would be counted.
        QSignalSpy evaluated(h.host.get(), &ComposeHost::changed);
        h.host->retire();
        h.snapshot.transcriptFileID.reset(); // the stage becomes unreachable
        // From here on each way to an evaluation is tried in turn: the source's signal, a route
        // change, a request for the next turn and a direct call. A retired host must ignore them
        // all, and the finished turn gives deferred work its chance to show up.
        h.compose.publish();
        h.route.setSelectedStage(Stage::scripts);
        h.host->requestEvaluation();
        h.host->reevaluate();
        test::finishTurn();
        QCOMPARE(evaluated.count(), 0);
        // The snapshot can no longer show the stage, yet the retired host still reports the
        // content it had when it retired.
        QCOMPARE(h.host->content(), QStringLiteral("stage"));
        // Taken after retire() and before the host is destroyed. It is a value of its own, so it
        // can be handed to several later hosts.
        const ComposeViewState left = h.host->viewState();
        h.host.reset();

        // Back on a stage that can no longer show the story settings: nothing of them to take up.
        h.route.setSelectedStage(Stage::compose);
        // This local hides the free function unreachable() until the end of the test. The snapshot
        // still has no transcript file, so the new host has no stage to give the state to, and the
        // restore must do no harm.
        std::unique_ptr<ComposeHost> unreachable = h.nextHost();
        unreachable->restoreViewState(left);
        QVERIFY(unreachable->content() != QStringLiteral("stage"));
        QVERIFY(!unreachable->stage());
        unreachable.reset();

        h.snapshot = readySnapshot();
        h.host = h.nextHost();
        // A new host begins with collapsed notes. Without this check, the expanded notes further
        // down would not prove that restoreViewState() put them there.
        QVERIFY(!h.host->stage()->viewState().notesExpanded);
        h.host->restoreViewState(left);
        QCOMPARE(h.host->content(), QStringLiteral("stage"));
        QVERIFY(h.host->stage()->viewState().notesExpanded);
        QVERIFY(h.host->stage()->viewState().overviewExpanded);
        QCOMPARE(h.host->stage()->viewState(), *left.stage);
        QCOMPARE(h.host->storyPlanPanel()->availableWidth(), 480.0);
        QCOMPARE(h.host->storyPlanPanel()->query(), QStringLiteral("harbour"));

        // Another file's plan panel starts afresh.
        ComposeViewState otherFile = left;
        // The plan panel's part of the state is tied to its file. With a foreign id the search
        // text is dropped, while the stage's part, such as the expanded notes, is still taken up.
        otherFile.planFileID = QUuid::createUuid();
        std::unique_ptr<ComposeHost> another = h.nextHost();
        another->restoreViewState(otherFile);
        QVERIFY(another->stage()->viewState().notesExpanded);
        QCOMPARE(another->storyPlanPanel()->query(), QString());
    }

    void thePlanStudioFollowsTheFile()
    {
        Host h;
        QPointer<AudioStoryPlanStudioViewPresenter> studio = h.host->storyPlanPanel();
        QVERIFY(studio);
        QCOMPARE(studio->fileID(), fileF);
        QCOMPARE(h.host->stage()->storyPlan(), studio.data());
        // The plan panel depends on the file and not on the transcript's content, so it must be
        // the same object after the transcript is gone.
        h.transcriptState = AudioTranscriptState{};
        h.host->reevaluate();
        QCOMPARE(h.host->storyPlanPanel(), studio.data()); // no transcript: still there

        const QUuid other = QUuid::createUuid();
        // All three mentions of the file move together, so the stage stays reachable and the new
        // panel is due to the changed file alone.
        h.change([&](AudioWorkspaceSnapshot &s) {
            s.audioFileID = other;
            s.transcriptFileID = other;
            s.materials.audioReadDisposition =
                ProjectMaterialsAudioReadDisposition::cloudCurrent({projectA, other, 1});
        });
        // If the old panel has been destroyed, the QPointer holds null and this still passes for a
        // new one. The next line then needs a live panel with the new id.
        QVERIFY(h.host->storyPlanPanel() != studio.data());
        QCOMPARE(h.host->storyPlanPanel()->fileID(), other);
    }

    void appearingBindsThePlanAndLoadsIt()
    {
        Host h;
        h.plan.replyToLoad(readyPlan());
        h.host->stageDidAppear();
        // The binding is checked at once, since it happens inside stageDidAppear(). The preview
        // arrives through a task, so the next check has to wait for it.
        QCOMPARE(h.store.owner(), (AudioGeneratorPlanOwner{projectA, fileF, 1}));
        QTRY_VERIFY(h.store.hasPreview());
        QCOMPARE(h.loads.size(), 1);

        Host other;
        other.guard = AudioStoryRevisionGuardState::idle();
        other.host->stageDidAppear();
        QCOMPARE(other.store.owner(), (AudioGeneratorPlanOwner{projectA, fileF, 1}));
        // Nothing signals that a load did not happen, so the test lets the event loop run for a
        // short while and then looks at the recorded calls.
        QTest::qWait(20);
        QVERIFY(other.loads.isEmpty()); // writes not allowed: bound, but nothing loaded
    }

    void thePlanPreviewLoadsOnlyWhereItsRuleAllows_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::addColumn<bool>("loads");
        // Leaves the snapshot ready. Each refusing row below then breaks one condition only: the
        // stage, the guard, the generator or the file.
        const Setup none = [](AudioWorkspaceSnapshot &) {};
        const auto available = AudioStoryRevisionGuardState::available(projectA, 3);
        QTest::newRow("compose, available, ready") << none << Stage::compose << available << true;
        QTest::newRow("another stage") << none << Stage::scripts << available << false;
        QTest::newRow("a write under way")
            << none << Stage::compose << AudioStoryRevisionGuardState::writing(projectA, 3) << false;
        QTest::newRow("a conflict") << none << Stage::compose
                                    << AudioStoryRevisionGuardState::conflict(projectA, 3) << false;
        QTest::newRow("generator not ready")
            << Setup([](AudioWorkspaceSnapshot &s) { s.materials.generator.executionReady = false; })
            << Stage::compose << available << false;
        QTest::newRow("no audio file") << Setup([](AudioWorkspaceSnapshot &s) { s.audioFileID.reset(); })
                                       << Stage::compose << available << false;
    }

    void thePlanPreviewLoadsOnlyWhereItsRuleAllows()
    {
        // The root view binds the store itself when the plan's owner changes and leaves the load
        // to the host's rule.
        QFETCH(Setup, setup);
        QFETCH(Stage, stage);
        QFETCH(AudioStoryRevisionGuardState, guard);
        QFETCH(bool, loads);
        Host h;
        // The reply is scripted for the refusing rows too, so a load started by mistake would be
        // recorded and fill the store instead of hanging unnoticed.
        h.plan.replyToLoad(readyPlan());
        // The route and the guard are set first, because change() ends in an evaluation that
        // should see all three values.
        h.route.setSelectedStage(stage);
        h.guard = guard;
        h.change(setup);
        h.store.bind(h.host->currentPlanOwner());
        // Binding alone must not load anything. Whether the plan is fetched is decided in this
        // call from the stage, the guard and the generator.
        h.host->loadGeneratorPlanIfUsable();
        if (loads) {
            QTRY_VERIFY(h.store.hasPreview());
            QCOMPARE(h.loads.size(), 1);
            QCOMPARE(h.loads.front().first, fileF);
            return;
        }
        QTest::qWait(20);
        QVERIFY(h.loads.isEmpty());
        QVERIFY(!h.store.hasPreview());
    }

    void theActionBarHostGatesExecutionOnThePlan()
    {
        Host h;
        // With no plan loaded there is no mode and no notice, and execution is allowed: a plan is
        // not needed in order to generate.
        QVERIFY(h.host->actionBar());
        QVERIFY(h.host->isExecutionEnabled());
        QCOMPARE(h.host->planNotice(), std::nullopt);
        QCOMPARE(h.host->planMode(), std::nullopt);
        // The bar's tint lies over an opaque layer, so the stage does not show through it.
        QCOMPARE(h.host->actionBar()->barMaterial().alphaF(), 1.0f);
        QVERIFY(h.host->actionBar()->barBackground().alphaF() < 1.0f);

        h.loadPlan(readyPlan());
        // The mode is read from the store at once, while the bar's summary is rebuilt at the end
        // of the turn. The mode "strict" appears there as "Follow plan".
        QCOMPARE(h.host->planMode(), QStringLiteral("strict"));
        test::finishTurn();
        QVERIFY(h.host->actionBar()->summary().endsWith(QStringLiteral("Follow plan")));

        // A save in flight: saving, nothing may start.
        bool saved = false;
        // Saves through the store's own path. No answer to the scripted save exists yet, so the
        // coroutine stops at co_await and the store stays in its saving state until failSave()
        // below.
        h.store.perform([&saved, load = h.plan.load(), save = h.plan.save()](
                            AudioStoryPlanStudioStore &s, std::stop_token stop) -> QCoro::Task<void> {
            GeneratedAPI::StoryPlanPrefsUpdateRequest request;
            request.mode = QStringLiteral("guide");
            co_await s.save(request, load, save, stop);
            saved = true;
        });
        QTRY_VERIFY(h.store.isSaving());
        test::finishTurn();
        QCOMPARE(h.host->planNotice(), QStringLiteral("Saving the plan…"));
        QVERIFY(!h.host->isExecutionEnabled());
        QVERIFY(!h.host->actionBar()->generateEnabled());
        // Makes the composer itself willing to generate, so the save in flight is the only thing
        // that can stop the run.
        h.compose.adjustReading = [](ComposerReading &reading) { reading.canGenerate = true; };
        h.host->runComposerAction(ComposerRun::generate);
        QCOMPARE(h.compose.storyRuns, 0);
        // A run that starts moves the route to the scripts. Still being on compose shows that the
        // refused one had no side effect.
        QCOMPARE(h.route.selectedStage(), Stage::compose);

        // The save failed: its outcome is not confirmed.
        h.plan.failSave(AudioStoryPlanStudioError(AudioStoryMutationFailure::connectionUnavailable));
        QTRY_VERIFY(saved);
        test::finishTurn();
        // After a lost connection nobody knows whether the write arrived. The store is no longer
        // saving but keeps the write as unresolved, and that goes on blocking execution under a
        // different notice.
        QVERIFY(!h.store.isSaving() && h.store.unresolvedWrite());
        QCOMPARE(h.host->planNotice(),
                 QStringLiteral("Refresh the plan: your latest changes are not confirmed."));
        QVERIFY(!h.host->isExecutionEnabled());
        h.settings.assignLocale(TavlinPresentationLocale::ru);
        // The notice is put together when asked for, so the new language shows without finishing a
        // turn.
        QCOMPARE(h.host->planNotice(), QStringLiteral("Обновите план: последние правки не подтверждены."));
    }

    void guardStatesGateExecutionWithoutANotice()
    {
        Host h;
        h.guard = AudioStoryRevisionGuardState::conflict(projectA, 3);
        // A conflict stops plan writes but not generation, while a write under way stops both.
        // Neither is a matter of the plan store, so no notice appears.
        QVERIFY(h.host->isExecutionEnabled());
        h.guard = AudioStoryRevisionGuardState::writing(projectA, 3);
        QVERIFY(!h.host->isExecutionEnabled());
        QCOMPARE(h.host->planNotice(), std::nullopt);
        // A reference to the fake's counter, so each check reads the current number of runs.
        const int &ran = h.compose.storyRuns;
        bool canRun = true;
        // Captures canRun by reference: flipping the variable later changes the next reading
        // without installing the function again.
        h.compose.adjustReading = [&canRun](ComposerReading &reading) {
            reading.canGenerate = canRun;
            reading.canRetryGeneration = canRun;
        };
        h.host->runComposerAction(ComposerRun::generate);
        QCOMPARE(ran, 0);

        // With the guard available again, the composer's reading is the only obstacle. The retry
        // is refused while canRun is false and goes through once it is true.
        h.guard = AudioStoryRevisionGuardState::available(projectA, 3);
        canRun = false;
        h.host->runComposerAction(ComposerRun::retry);
        QCOMPARE(ran, 0);
        canRun = true;
        // Set to lifecycle first, so that the explicit origin below can only come from the run.
        h.route.setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::lifecycle);
        h.host->runComposerAction(ComposerRun::retry);
        QCOMPARE(ran, 1);
        QCOMPARE(h.route.selectedStage(), Stage::scripts);
        QCOMPARE(h.route.selectionOrigin(), AudioWorkspaceRouteController::SelectionOrigin::explicit_);
        QTRY_VERIFY(!h.host->actionBar()); // off the compose stage: no bar

        h.route.setSelectedStage(Stage::compose);
        test::finishTurn(); // the host takes the route's changes once per turn
        QVERIFY(h.host->actionBar());
        // Being on the compose stage is not enough for the bar: once the generator cannot run, the
        // body is a panel and the bar goes too, here at once because change() evaluates.
        h.change([](AudioWorkspaceSnapshot &s) { s.materials.generator.executionReady = false; });
        QVERIFY(!h.host->actionBar());
    }

    void theStageShowsEachBodyWithoutWarnings()
    {
        Host h;
        // Starts with a blocked body, so the same window later has to swap the panel for the stage
        // while it is on screen.
        h.change(blocked(Availability::of(Availability::Kind::loading)));
        test::QuickViewWindow view({1200, 800});
        QVERIFY2(view.show("ScenarioComposeStage",
                           {{QStringLiteral("composeHost"), QVariant::fromValue(h.host.get())}}, 1200),
                 qPrintable(view.error()));
        view.root->setHeight(800);
        QVERIFY(view.item(QStringLiteral("audio-studio-unavailable")));
        QVERIFY(view.item(QStringLiteral("audio-studio-availability-progress"))->isVisible());

        h.change([](AudioWorkspaceSnapshot &s) {
            s.materials.generator.capability = Capability::of(Capability::Kind::ready);
        });
        QTRY_VERIFY(view.item(QStringLiteral("audio-studio-loaded")));
        QVERIFY(!view.item(QStringLiteral("audio-studio-unavailable")));
        // The test never calls stageDidAppear() or binds the store itself. The owner can become
        // this value only because the QML told the host that the stage had appeared.
        QTRY_COMPARE(h.store.owner(),
                     (AudioGeneratorPlanOwner{projectA, fileF, 1})); // the stage came on screen

        // A second window over the same host, since the action bar is a QML section apart from the
        // stage.
        test::QuickViewWindow bar({1200, 200});
        h.host->setNextStepBarHeight(30);
        QVERIFY2(bar.show("ScenarioComposeActionBarSection",
                          {{QStringLiteral("composeHost"), QVariant::fromValue(h.host.get())}}, 1200),
                 qPrintable(bar.error()));
        QVERIFY(bar.item(QStringLiteral("audio-studio-generate")));
        // The height comes back from the QML once the section is laid out, so it is waited for and
        // only has to be above zero.
        QTRY_VERIFY(h.host->actionBarHeight() > 0);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so its generated moc code has to be
// included at the end, after the full declaration.
TAVLIN_TEST(ComposeHostTest)

} // namespace compose_host_test

#include "ComposeHostTest.moc"
