/*
 * Feeds hand-built stage states to a MaterialsStagePresenter and checks what comes out on three
 * sides: the values the presenter exposes, the calls it makes on a recording set of actions, and
 * the items and texts of the QML stage bound to it. The states start from loadedTimeline(), which
 * cloudProject() extends with cloud audio. A test edits its own copy and passes it to setState()
 * again after an edit. Each test builds its own Fixture, so recorded calls, the open picker and
 * the route do not carry over from one test to the next. Where the QML stage is involved, the
 * state is set first, the view is shown, and later changes then act on the live view.
 */
#include "platform/UserDefaults.h"
#include "ui/files/MaterialsContinuitySurfaceModel.h"
#include "ui/files/MaterialsStagePresenter.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/files/MaterialsTimelineOverviewCatalog.h"
#include "ui/files/MaterialsTimelineOverviewModel.h"
#include "ui/files/MaterialsWorkflowPresentation.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

namespace materials_stage_view_test {

using namespace tavlin;

using Action = MaterialsWorkflowAction;
using D = ProjectMaterialsAudioReadDisposition;

namespace {

// Fixed ids, so that a state's copies of an id agree and a recorded call can be compared as text,
// as in "choose:" followed by audioF.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};

// Panels that stay open until cancelled; each request is recorded.
struct RecordingPanels : TimelineImporterPresenting
{
    // Borrowed counter, written through on each request, so it has to outlive this object. Fixture
    // declares its int before the owner that holds the panels for that reason.
    int *presented;
    explicit RecordingPanels(int *count) : presented(count) {}
    struct Session : TimelineImporterSession
    {
        void cancel() override {}
    };
    // The completion is dropped, so no panel ever reports a chosen file. A request stays active on
    // the owner until the test calls cancelPicker().
    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration, Completion) override
    {
        ++*presented;
        return std::make_unique<Session>();
    }
};

// The smallest timeline with sound: one audio clip on one source file. The numbers agree with each
// other, 12 s at 25 frames per second being the 300 frames where the clip ends. The 25 comes back
// in dispatchesTheActions() as the rate of the upload.
TimelinePreview previewWithAudio()
{
    TimelinePreview preview;
    preview.response.sequenceName = QStringLiteral("  Wedding cut ");
    preview.response.timebase = 25;
    preview.response.durationSeconds = 12;
    TimelinePreviewClip clip;
    clip.name = QStringLiteral("vows");
    clip.trackType = QStringLiteral("audio");
    clip.endFrames = 300;
    // This string is the link to the local source list: loadedTimeline() uses the same one as the
    // asset id of its single source. Change both together.
    clip.sourceFile = QStringLiteral("asset://vows");
    preview.response.clips = {clip};
    TimelinePreviewSourceFile file;
    file.name = QStringLiteral("vows.wav");
    file.audioSampleRate = 48000;
    file.audioChannelCount = 2;
    preview.response.sourceFiles = {file};
    return preview;
}

// Project A signed in, its timeline loaded here with its one source found and no materials yet.
MaterialsStageState loadedTimeline()
{
    MaterialsStageState s;
    s.selectedProjectID = projectA;
    // The selected project and the timeline state are each held twice, on the stage state and
    // inside its workspace, and nothing here ties the copies together. A test that changes one
    // leaves the other as it was, unless it writes both.
    s.workspace.selectedProjectID = projectA;
    s.sessionShowsProjects = true;
    s.timelineState = TimelinePreviewState::loaded(previewWithAudio());
    s.workspace.materials.timelineState = s.timelineState;
    // One source, at index 0. Tests switch that entry to needsRelink to take the media away, and
    // the text "Missing: 1 of 1." counts it.
    s.localMediaSources = {{TimelineAssetID{QStringLiteral("asset://vows")}, QStringLiteral("vows.wav"),
                            LocalMediaAvailability::available}};
    s.projectXMLUploadState = ProjectXMLUploadState::completedWith({projectA, audioF});
    s.canStartMixdownOfLoadedTimeline = true;
    // Clearing this flag alone leaves no step to come back after a timeline operation; the rows
    // named "no mixdown here" depend on that.
    s.canStartLocalAudioMixdown = true;
    return s;
}

// Whether a visible text of the current step holds the words.
bool stepShows(test::QuickViewWindow &view, const QString &words)
{
    // Looked up on each call and not kept, so a caller that polls still gets the right item after
    // the view has replaced the step. With no step on the stage the answer is false.
    QQuickItem *step = view.item(QStringLiteral("audio-materials-current-step"));
    bool found = false;
    // A std::function, because the lambda has to call itself by name to go down the item tree.
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        // isVisible() also takes hidden ancestors into account, so text inside a collapsed parent
        // does not count. An item without a text property yields an empty string, which holds no
        // non-empty words.
        found = found || (item->isVisible() && item->property("text").toString().contains(words));
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    if (step)
        visit(step);
    return found;
}

// Project A whose cloud audio is ready and whose materials therefore show the workflow.
MaterialsStageState cloudProject()
{
    // Starts from the loaded timeline, so the project has its local side and its cloud side at
    // once. Tests that need the workflow with something running or missing edit this result.
    MaterialsStageState s = loadedTimeline();
    // Hydration and download are written to the stage state first and then copied into the
    // materials snapshot below, so the two places agree. The ids inside name the same audio as the
    // disposition does.
    s.cloudHydration = AudioCloudHydrationState::ready(audioF);
    s.download = ProjectAudioDownloadState::notDownloaded(audioF);
    ProjectMaterialsTransactionSnapshot &m = s.workspace.materials;
    m.projectID = projectA;
    m.cloudHydrationState = s.cloudHydration;
    m.projectAudioDownloadState = s.download;
    m.audioReadDisposition = D::cloudCurrent({projectA, audioF, 4});
    m.hasResolvedCloudAudioIdentity = true;
    m.canStartAudioDownload = true;
    m.continuity.state = CrossDeviceContinuityState::localMediaNotLinkedOnThisMac;
    m.continuity.cloudWorkspaceReady = true;
    return s;
}

} // namespace

// Each private slot is a test. Qt Test runs a slot with the suffix _data first and then calls the
// slot of the same name once per row, so a Fixture made in the body is new for every row.
class MaterialsStageViewTest : public test::QmlTestCase
{
    Q_OBJECT

    struct Fixture
    {
        // The order of the members matters, because they are built from top to bottom and
        // destroyed from bottom to top: settings refers to defaults, owner holds a pointer to
        // presented, and presenter points to nearly all the rest.
        VolatileUserDefaults defaults;
        // No locale is set here. Tests that compare English text before switching to Russian count
        // on the settings starting in English.
        TavlinPresentationSettings settings{defaults, TavlinTheme::light};
        int presented = 0;
        TimelineImportOwner owner{true, std::make_unique<RecordingPanels>(&presented)};
        AudioWorkspaceRouteController route;
        AudioWorkspacePresentationLifecycleOwner lifecycle{TimelineDeliveryTarget::premiere};
        // The stage's actions, each recorded by its name; the source is their lifetime.
        struct RecordingActions final : MaterialsActions
        {
            // Entries stand in the order of the calls, and arguments worth checking are written
            // into the entry. Comparing the whole list therefore checks order and absence of extra
            // calls, while last() checks just the latest one.
            QStringList calls;
            // The answer beginTimelineChoice() gives. Set it to false to play a model that refuses
            // a new timeline.
            bool choiceAllowed = true;

            void record(const QString &name) { calls.append(name); }
            void refreshMaterialsFromServer() override { record(QStringLiteral("refresh")); }
            void startExistingAudioRecovery() override { record(QStringLiteral("recover")); }
            void cancelExistingAudioRecovery(bool reset) override
            {
                calls.append(QStringLiteral("cancelRecovery:") +
                             (reset ? QStringLiteral("true") : QStringLiteral("false")));
            }
            void chooseExistingAudio(QUuid id) override
            {
                calls.append(QStringLiteral("choose:") + id.toString());
            }
            // Leaves no entry, like the other overrides with an empty body. A test that wants to
            // observe such a call has to record it first.
            void returnToSignIn() override {}
            void uploadProjectXML() override { record(QStringLiteral("uploadXML")); }
            void confirmProjectXMLReplacement() override { record(QStringLiteral("confirmXML")); }
            void keepCurrentProjectXML() override { record(QStringLiteral("keepXML")); }
            void startTimelineAudioMixdown(TimelinePreview) override { record(QStringLiteral("mix")); }
            void startAudioUpload(LocalAudioMixdownArtifact, QUuid, std::optional<double> rate) override
            {
                // The rate becomes part of the entry: 25.0 gives "upload:25" and an absent rate
                // gives "upload:none". The artifact and the project id are not recorded.
                calls.append(QStringLiteral("upload:") +
                             (rate ? QString::number(*rate) : QStringLiteral("none")));
            }
            void resumeAudioUpload() override {}
            void resetAudioUpload(bool a, bool b, bool c, bool d) override
            {
                // Each flag turns into 1 or 0 in the order of the parameters, so
                // "resetUpload:1101" means true, true, false, true.
                calls.append(QStringLiteral("resetUpload:%1%2%3%4").arg(a).arg(b).arg(c).arg(d));
            }
            void startCanonicalAudioDownload() override { record(QStringLiteral("download")); }
            void startPortableXMLTokenRequest() override {}
            void startLocalAudioPlaybackRecovery() override {}
            bool beginTimelineChoice() override
            {
                // Recorded before the answer is given, so a refused choice still shows in the list
                // and can be told apart from one that was never asked for.
                record(QStringLiteral("beginChoice"));
                return choiceAllowed;
            }
            void beginMaterialsReconnect() override { record(QStringLiteral("reconnect")); }
            void attachTimeline(QUrl url) override
            {
                // Just the file name is kept, so a.fcpxml in the temporary folder is recorded as
                // "attach:a.fcpxml" and the expected text does not depend on the folder.
                calls.append(QStringLiteral("attach:") + url.fileName());
            }
            void rejectTimeline(QString message) override
            {
                calls.append(QStringLiteral("reject:") + message);
            }
            void cancelLocalTimelineSelection() override { record(QStringLiteral("cancelSelection")); }
            void stopLocalMediaSearch() override { record(QStringLiteral("stopSearch")); }
            void cancelLocalMixdown() override { record(QStringLiteral("cancelMix")); }
            void selectAudioUploadLanguage(std::optional<AudioUploadLanguage> language) override
            {
                // The language is recorded by its enumerator's number, and the absence of a choice
                // as "language:none".
                calls.append(QStringLiteral("language:") +
                             (language ? QString::number(int(*language)) : QStringLiteral("none")));
            }
            QCoro::Task<std::optional<QByteArray>> openPortableXMLArtifact(PortableXMLArtifactRecord) override
            {
                // The co_return is what makes this a coroutine, as the QCoro return type requires.
                // The result says that there is no artifact to open.
                co_return std::nullopt;
            }
        };

        QObject source;
        RecordingActions actions;
        // References into actions, there to keep the tests short: clearing f.calls clears the
        // recorder's own list. They must stay below actions, which has to exist before they bind
        // to it.
        QStringList &calls = actions.calls;
        bool &choiceAllowed = actions.choiceAllowed;
        // Declared last and so destroyed first, while the owners and actions it was given still
        // exist. It receives plain pointers to them, and the Fixture keeps the ownership. The last
        // owner is null in these tests.
        std::unique_ptr<MaterialsStagePresenter> presenter = std::make_unique<MaterialsStagePresenter>(
            MaterialsStageOwners{&settings, &owner, &route, &lifecycle, nullptr},
            StageActionsRef<MaterialsActions>(source, actions));
    };

private Q_SLOTS:
    // Checks each drop on three sides: the returned answer, the recorded call and the owner's
    // pending flag. A drop ends in one of three ways: rejected with a message, attached, or
    // ignored without a trace.
    void takesADroppedTimeline()
    {
        Fixture f;
        f.presenter->setState(loadedTimeline());
        const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.fcpxml"));
        const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.fcpxml"));

        // Two files at once are turned down even though each alone would be accepted. The single
        // recorded entry shows that neither of them was attached on the way.
        QVERIFY(!f.presenter->handleTimelineDrop({a, b}));
        QCOMPARE(f.calls.size(), 1);
        QVERIFY(f.calls[0].startsWith(QStringLiteral("reject:")));
        QVERIFY(!f.owner.isSubmissionPending());

        QVERIFY(f.presenter->handleTimelineDrop({a}));
        QCOMPARE(f.calls.last(), QStringLiteral("attach:a.fcpxml"));
        // The recorder merely notes the attachment and nothing finishes it, so the submission
        // stays pending. The next refusal relies on that.
        QVERIFY(f.owner.isSubmissionPending());

        // Refused without any effect while the submission is pending or a preview loads.
        f.calls.clear();
        QVERIFY(!f.presenter->handleTimelineDrop({a}));
        // Removes the first ground for refusal, so the one checked next can come from the loading
        // preview alone.
        f.owner.setSubmissionPending(false);
        MaterialsStageState loading = loadedTimeline();
        loading.timelineState = TimelinePreviewState::loading(QStringLiteral("a.fcpxml"));
        f.presenter->setState(loading);
        QVERIFY(!f.presenter->handleTimelineDrop({a}));
        QVERIFY(f.calls.isEmpty());
    }

    // Runs through the actions on one fixture, with the state building up from step to step; the
    // ready mix set early on stays in it to the end. The list of calls is cleared before the steps
    // that need it empty, and an open picker is cancelled before the next step that needs it
    // closed.
    void dispatchesTheActions()
    {
        Fixture f;
        MaterialsStageState state = cloudProject();
        f.presenter->setState(state);

        // The upload actions do nothing from the cards.
        for (const Action action : {Action::retryTimelinePreparation, Action::startSpeechAnalysis,
                                    Action::resumeUpload, Action::retryUpload, Action::retryProcessing})
            f.presenter->performMaterialsWorkflowAction(action);
        QVERIFY(f.calls.isEmpty());

        // The current step's retry resets the upload before it sends again, with the preview's rate.
        state.mixdown =
            LocalAudioMixdownState::ready({ArtifactRef{}, QUrl::fromLocalFile(QStringLiteral("/tmp/m.m4a"))});
        f.presenter->setState(state);
        // Unlike performMaterialsWorkflowAction(), this entry takes the preview as an argument,
        // and retryProcessing does its work here although the same action did nothing from the
        // cards just above.
        f.presenter->performMaterialsAction(Action::retryProcessing, previewWithAudio());
        // The full list is compared because the order is the point: first the reset with true,
        // true, false, true, then the upload with 25, the timebase of the preview passed in. A
        // reset coming second would act on the new upload.
        QCOMPARE(f.calls, (QStringList{QStringLiteral("resetUpload:1101"), QStringLiteral("upload:25")}));

        // A reconnect needs the precondition and the model's consent, then opens the picker.
        f.calls.clear();
        f.choiceAllowed = false;
        f.presenter->performMaterialsWorkflowAction(Action::reconnectTimeline);
        // The model was asked and said no, so the reconnect stops there: no "reconnect" entry
        // follows, and the owner has counted no picker request.
        QCOMPARE(f.calls, QStringList{QStringLiteral("beginChoice")});
        QCOMPARE(f.owner.pickerRequestCount(), 0u);
        f.choiceAllowed = true;
        // A different action from the refused one, which shows that reconnectChangedTimeline also
        // ends in a reconnect and a picker for a timeline.
        f.presenter->performMaterialsWorkflowAction(Action::reconnectChangedTimeline);
        QCOMPARE(f.calls.last(), QStringLiteral("reconnect"));
        QCOMPARE(f.owner.activeImporterIntent(), std::optional(TimelineImporterIntent::timeline()));
        // The picker is up: the precondition fails now.
        f.calls.clear();
        f.presenter->performMaterialsWorkflowAction(Action::reconnectTimeline);
        // The list lacks even "beginChoice", so the open picker is noticed before the model is
        // asked. The model would have agreed, since choiceAllowed is still true.
        QVERIFY(f.calls.isEmpty());
        // Without this the timeline picker would still be active, and the check for no intent
        // after chooseMediaFolder would fail.
        f.owner.cancelPicker();

        // A media folder only while no search runs.
        state.localMediaSearchState = LocalMediaSearchState::searching({1, 2, 3});
        f.presenter->setState(state);
        f.presenter->performMaterialsWorkflowAction(Action::chooseMediaFolder);
        QCOMPARE(f.owner.activeImporterIntent(), std::nullopt);
        // A cancelled search no longer counts as running, so the folder can be asked for again.
        // This time it goes through resolveAmbiguousLocalMatch, which leads to the same request
        // for a media root.
        state.localMediaSearchState = LocalMediaSearchState{LocalMediaSearchState::Kind::cancelled, {}};
        f.presenter->setState(state);
        f.presenter->performMaterialsWorkflowAction(Action::resolveAmbiguousLocalMatch);
        QCOMPARE(f.owner.activeImporterIntent(), std::optional(TimelineImporterIntent::addMediaRoot()));
        f.owner.cancelPicker();

        // A mixdown from the cards needs a loaded timeline.
        f.calls.clear();
        // Changes the stage state's own copy alone; the workspace still holds the loaded timeline.
        // That is enough to keep mixAudio from starting.
        state.timelineState = TimelinePreviewState::loading(QStringLiteral("a.xml"));
        f.presenter->setState(state);
        f.presenter->performMaterialsWorkflowAction(Action::mixAudio);
        QVERIFY(f.calls.isEmpty());

        // Stage and origin are first set to values other than the expected ones, so both
        // comparisons below prove a change. An explicit move to the transcript has to replace the
        // lifecycle origin as well as the stage.
        f.route.setSelectedStage(AudioWorkspaceStage::files);
        f.route.setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::lifecycle);
        f.presenter->performMaterialsWorkflowAction(Action::openTranscript);
        QCOMPARE(f.route.selectedStage(), AudioWorkspaceStage::transcript);
        QCOMPARE(f.route.selectionOrigin(), AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    }

    // Follows the upload permission as its conditions are met one after another, then shows that a
    // running timeline operation takes the actions away again.
    void gatesTheWorkflow()
    {
        Fixture f;
        MaterialsStageState state = loadedTimeline();
        f.presenter->setState(state);
        QCOMPARE(f.presenter->section(), MaterialsStageSection::loaded);
        // Taken as a copy, so it goes on describing this first state whatever setState() does
        // later.
        const MaterialsWorkflowState workflow = *f.presenter->workflowState();
        QCOMPARE(workflow.presentation.phase.kind, MaterialsWorkflowPhase::Kind::readyToMix);
        QVERIFY(!workflow.capabilities.blocksAllActions);
        // Nothing is blocked here, yet there is no mix to send, so the upload is not on offer. The
        // two capabilities are separate and need separate checks.
        QVERIFY(!workflow.capabilities.canStartAudioUpload);

        // A ready mix is sent only once a language is chosen.
        state.mixdown =
            LocalAudioMixdownState::ready({ArtifactRef{}, QUrl::fromLocalFile(QStringLiteral("/tmp/m.m4a"))});
        // Even with a ready and uploadable mix the upload stays off in the next check, so the
        // missing language is the one condition left.
        state.localMixdownUploadable = true;
        f.presenter->setState(state);
        QVERIFY(!f.presenter->workflowState()->capabilities.canStartAudioUpload);
        state.selectedAudioUploadLanguage = AudioUploadLanguage::en;
        f.presenter->setState(state);
        QVERIFY(f.presenter->workflowState()->capabilities.canStartAudioUpload);
        // English has index 3 in the language choice, and index 0 means no language: selecting 0
        // passes an empty optional on, which the recorder writes as "language:none".
        QCOMPARE(f.presenter->languageIndex(), 3);
        f.presenter->selectUploadLanguage(0);
        QCOMPARE(f.calls.last(), QStringLiteral("language:none"));

        // A running local XML operation blocks every card action and the cloud action.
        state = cloudProject();
        // The state was rebuilt just before, which drops the mix and the language set above. The
        // operation is written into the workspace's materials, the place from which it blocks the
        // actions.
        state.workspace.materials.localTimelineOperation = ProjectMaterialsTimelineOperation::cloudVerifying;
        f.presenter->setState(state);
        QVERIFY(f.presenter->continuityCapabilities().blocksAllActions);
        QVERIFY(!f.presenter->cloudAction());
        QVERIFY(!f.presenter->showsCurrentStep());
        for (const MaterialsPeerCard &card : f.presenter->peerCardValues())
            QVERIFY(!card.actionControl);
    }

    // The workflow keeps the current step's room only while a running timeline operation holds back
    // a step it would show; never beside the step, nor where no step would come back.
    void theCurrentStepsRoomIsHeldOnlyWhileAnOperationHoldsItBack_data()
    {
        QTest::addColumn<MaterialsStageState>("state");
        // The two expectations are never true together in these rows: room is held in place of the
        // step, not in addition to it. Both can be false.
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("holds");
        using Operation = ProjectMaterialsTimelineOperation;
        QTest::newRow("loaded timeline") << loadedTimeline() << true << false;
        QTest::newRow("workflow") << cloudProject() << true << false;
        // Each operation is paired with the label for its rows. With two rows for each of the
        // three and the two idle rows above, the test runs eight times.
        const std::pair<Operation, const char *> operations[] = {{Operation::selecting, "selecting"},
                                                                 {Operation::preparing, "preparing"},
                                                                 {Operation::cloudVerifying, "verifying"}};
        for (const auto &[operation, name] : operations) {
            MaterialsStageState running = cloudProject();
            running.workspace.materials.localTimelineOperation = operation;
            // The row stores its own copy of the state, so clearing the mixdown flag on the next
            // line does not reach back into it.
            QTest::addRow("%s", name) << running << false << true;
            // Without a possible mixdown no step would return once the operation ends, so the same
            // operation must now hold no room.
            running.canStartLocalAudioMixdown = false;
            QTest::addRow("%s, no mixdown here", name) << running << false << false;
        }
    }
    void theCurrentStepsRoomIsHeldOnlyWhileAnOperationHoldsItBack()
    {
        // The names and types fetched here have to match the columns declared in the _data slot,
        // or Qt Test stops the run.
        QFETCH(MaterialsStageState, state);
        QFETCH(bool, shows);
        QFETCH(bool, holds);
        Fixture f;
        f.presenter->setState(state);
        QCOMPARE(f.presenter->showsCurrentStep(), shows);
        QCOMPARE(f.presenter->holdsCurrentStepRoom(), holds);
    }

    // One call, cancelCurrentStep(), has to find out from the state what is running. A running
    // search gives "stopSearch", a running mix "cancelMix", and a failed mix nothing.
    void cancelsTheRunningStep()
    {
        Fixture f;
        MaterialsStageState state = loadedTimeline();
        state.localMediaSources[0].state = LocalMediaAvailability::needsRelink;
        state.localMediaSearchState = LocalMediaSearchState::searching({1, 1, 3});
        f.presenter->setState(state);
        f.presenter->cancelCurrentStep();
        // The source is found again and the search is reset, so the mix is the one thing running
        // when the second cancel comes.
        state.localMediaSources[0].state = LocalMediaAvailability::available;
        state.localMediaSearchState = {};
        state.mixdown = LocalAudioMixdownState::mixing(0.3);
        f.presenter->setState(state);
        f.presenter->cancelCurrentStep();
        state.mixdown = LocalAudioMixdownState::failed();
        f.presenter->setState(state);
        f.presenter->cancelCurrentStep(); // nothing runs
        // Two entries for three cancels: the last one, made after the mix had failed, must not add
        // a third.
        QCOMPARE(f.calls, (QStringList{QStringLiteral("stopSearch"), QStringLiteral("cancelMix")}));
    }

    void showsEverySection_data()
    {
        // Each row pairs a state with the identifiers that must be present for it. Identifiers
        // that must be absent are not listed, so a row proves presence alone.
        QTest::addColumn<MaterialsStageState>("state");
        QTest::addColumn<QStringList>("identifiers");

        // A signed-in session with a project selected and no timeline. The loading and error rows
        // are copies of it that differ in the timeline state alone.
        MaterialsStageState empty;
        empty.selectedProjectID = projectA;
        empty.sessionShowsProjects = true;
        QTest::newRow("empty") << empty
                               << QStringList{"audio-materials-empty", "timeline-import-empty-choose",
                                              "audio-materials-screen-description",
                                              "audio-workspace-owner-files-start"};
        MaterialsStageState loading = empty;
        loading.timelineState = TimelinePreviewState::loading(QStringLiteral("a.xml"));
        QTest::newRow("loading") << loading
                                 << QStringList{"audio-materials-loading", "timeline-import-cancel"};
        MaterialsStageState failed = empty;
        failed.timelineState = TimelinePreviewState::plain(TimelinePreviewState::Kind::timedOut);
        QTest::newRow("error") << failed << QStringList{"timeline-import-error-retry"};
        QTest::newRow("loaded") << loadedTimeline()
                                << QStringList{"audio-materials-loaded", "audio-materials-completed-steps",
                                               "audio-materials-current-step",
                                               "audio-materials-primary-action",
                                               "audio-materials-details-disclosure"};
        MaterialsStageState workflow = cloudProject();
        // A failed recovery and an XML replacement waiting for confirmation are added to the plain
        // cloud project so that their controls appear beside the cards: the last two identifiers
        // of this row belong to them.
        workflow.existingAudioRecovery.kind = ExistingAudioRecoveryState::Kind::failed;
        workflow.projectXMLReplacementState.kind = ProjectXMLReplacementState::Kind::confirmationRequired;
        QTest::newRow("workflow") << workflow << QStringList{"audio-materials-cloud-continuity",
                                                             "audio-materials-location-cloud",
                                                             "audio-materials-cloud-overview-card",
                                                             "audio-materials-peer-cards",
                                                             "audio-materials-audio-card",
                                                             "audio-materials-xml-card",
                                                             "audio-materials-current-step",
                                                             "audio-materials-xml-replacement-required",
                                                             "existing-audio-recovery-retry"};
    }

    void showsEverySection()
    {
        QFETCH(MaterialsStageState, state);
        QFETCH(QStringList, identifiers);
        Fixture f;
        f.presenter->setState(state);
        // Declared after the fixture, so the window and its bindings go before the presenter they
        // read. Keep this order wherever a test shows the stage.
        test::QuickViewWindow view(QSize(1000, 900));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        // The identifier doubles as the failure message; without it a failed row would not tell
        // which item was missing.
        for (const QString &identifier : identifiers)
            QVERIFY2(view.item(identifier), qPrintable(identifier));
    }

    // Every section gives way to every other, and the stage goes, without a QML warning: a
    // section's bindings may still run while its items are torn down.
    void tearsDownEverySection()
    {
        QList<MaterialsStageState> states;
        MaterialsStageState empty;
        empty.selectedProjectID = projectA;
        empty.sessionShowsProjects = true;
        MaterialsStageState loading = empty;
        loading.timelineState = TimelinePreviewState::loading(QStringLiteral("a.xml"));
        MaterialsStageState workflow = cloudProject();
        workflow.existingAudioRecovery.kind = ExistingAudioRecoveryState::Kind::failed;
        workflow.projectXMLReplacementState.kind = ProjectXMLReplacementState::Kind::confirmationRequired;
        // Five states make 25 ordered pairs in the loops below, five of them from a state to
        // itself. The workflow appears twice, with and without the recovery and replacement
        // pieces, so those also come and go inside one section.
        states << empty << loading << loadedTimeline() << workflow << cloudProject();
        for (const MaterialsStageState &from : std::as_const(states)) {
            for (const MaterialsStageState &to : std::as_const(states)) {
                // A new fixture and window for each pair, so a pair starts from its own first
                // state and the window is also destroyed once from each second state.
                Fixture f;
                f.presenter->setState(from);
                test::QuickViewWindow view(QSize(1000, 900));
                QVERIFY2(
                    view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                    qPrintable(view.error()));
                // The change happens while the first section is on screen, which is what makes its
                // items go away under live bindings.
                f.presenter->setState(to);
                // Lets the event loop run, so deferred deletions and queued updates take place
                // before the window is destroyed. No comparison follows, because the change and
                // the teardown themselves are what is exercised.
                QTest::qWait(1);
            }
        }
    }

    // Shows the cloud project with a recovery candidate and local audio, and checks the layout of
    // the cards, the handling of a foreign file name, and the player before its audio has loaded.
    void showsTheCloudPieces()
    {
        Fixture f;
        MaterialsStageState state = cloudProject();
        ExistingAudioRecoveryCandidate candidate;
        candidate.projectID = projectA;
        candidate.fileID = audioF;
        // A name that is also valid markup. Shown as rich text it would turn into an image and the
        // tag would not be readable; shown as plain text the tag stays in view, and the walk below
        // looks for it.
        candidate.filename = QStringLiteral("<img src=\"http://127.0.0.1/x.png\">mix.m4a");
        candidate.status = QStringLiteral("ready");
        state.existingAudioRecovery.kind = ExistingAudioRecoveryState::Kind::candidates;
        state.existingAudioRecovery.candidates = {candidate};
        // Exact local audio with its file: the player shows, still loading.
        state.workspace.materials.audioReadDisposition = D::exactLocalAddressable({projectA, audioF, 4});
        state.audioArtifactIdentity.hasAuthoritativeLocalPlayback = true;
        state.audioArtifactIdentity.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/m.m4a"));
        f.presenter->setState(state);
        test::QuickViewWindow view(QSize(1000, 1400));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));

        // The two cards stand side by side at one height.
        QQuickItem *audio = view.item(QStringLiteral("audio-materials-audio-card"))->parentItem();
        QQuickItem *xml = view.item(QStringLiteral("audio-materials-xml-card"))->parentItem();
        // Polls because the layout may need a few turns of the event loop to settle. Once the
        // heights agree, the positions are compared directly.
        QTRY_COMPARE(audio->height(), xml->height());
        QCOMPARE(audio->y(), xml->y());
        // The gap must be at least 12: a first card at 0 with a width of 400 would need the second
        // to start at 412 or further right.
        QVERIFY(xml->x() >= audio->x() + audio->width() + 12);

        // A name from the service is shown as plain text, never as markup.
        QQuickItem *row = view.item(QStringLiteral("existing-audio-recovery-candidate"));
        QVERIFY(row);
        // Proves that the walk met the name at all. Without it a row that showed no name would
        // pass, as the format check inside would never run.
        bool shown = false;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (item->property("text").toString().contains(QStringLiteral("<img"))) {
                shown = true;
                // A failed QCOMPARE returns from this lambda and not from the test. The failure is
                // still recorded, while the walk goes on with the item's siblings.
                QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
            }
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        visit(row);
        QVERIFY(shown);
        // Raises the button's clicked signal directly, with no mouse event, so the button does not
        // have to lie inside the visible part of the window.
        QMetaObject::invokeMethod(view.item(QStringLiteral("existing-audio-recovery-choose")), "clicked");
        // The choice is passed on by the candidate's file id; the name shown in the row plays no
        // part in it.
        QCOMPARE(f.calls.last(), QStringLiteral("choose:") + audioF.toString());

        QVERIFY(view.item(QStringLiteral("audio-materials-player")));
        QVERIFY(view.item(QStringLiteral("audio-materials-audio-loading")));
        QCOMPARE(view.item(QStringLiteral("audio-materials-play-pause"))->property("isEnabled").toBool(),
                 false);
    }

    // A mix the engine refused for want of space or for a source file at fault, or made silent where
    // the files found hold no sound, says so on the stage, in both languages.
    void namesTheSourceFilesAtFault_data()
    {
        // The english and russian columns hold fragments and not whole messages, since stepShows()
        // looks for them inside a text. Wording around a fragment can change without breaking a
        // row.
        QTest::addColumn<LocalAudioMixdownState>("mixdown");
        QTest::addColumn<QStringList>("silent");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using Fault = LocalAudioMixdownSourceFault;
        // Rows without a file name cover faults where the engine gave none; the message then has
        // to make sense without it. The named rows below expect the name in the quotation marks of
        // each language.
        QTest::newRow("full disk") << LocalAudioMixdownState::failedForWantOfSpace() << QStringList()
                                   << "The disk is full"
                                   << "Диск заполнен";
        QTest::newRow("damaged source") << LocalAudioMixdownState::failedOnSource(Fault::unreadable)
                                        << QStringList() << "cannot be read as audio"
                                        << "не читается как аудио";
        QTest::newRow("channels missing") << LocalAudioMixdownState::failedOnSource(Fault::channelMissing)
                                          << QStringList() << "fewer sound channels"
                                          << "меньше звуковых каналов";
        // The file the engine named is the one the editor is told to put back.
        QTest::newRow("damaged source named")
            << LocalAudioMixdownState::failedOnSource(Fault::unreadable, QStringLiteral("Гость 02.wav"))
            << QStringList() << "The source file “Гость 02.wav” cannot be read as audio"
            << "Исходник «Гость 02.wav» не читается как аудио";
        QTest::newRow("channels missing named")
            << LocalAudioMixdownState::failedOnSource(Fault::channelMissing, QStringLiteral("A003_C012.mov"))
            << QStringList() << "The source file “A003_C012.mov” has fewer sound channels"
            << "В исходнике «A003_C012.mov» меньше звуковых каналов";
        // The one row where the mix succeeded. Its message comes from the list of silent sources
        // and not from the mixdown state, so a ready mix must still carry the warning and name the
        // file.
        QTest::newRow("silent where the timeline sounds")
            << LocalAudioMixdownState::ready(
                   {ArtifactRef{}, QUrl::fromLocalFile(QStringLiteral("/tmp/m.m4a"))})
            << QStringList{QStringLiteral("A003_C012.mov")}
            << "files have no sound there (no audio, or they end "
               "early): A003_C012.mov"
            << "нет звука (нет аудио или файл заканчивается раньше): A003_C012.mov";
    }
    void namesTheSourceFilesAtFault()
    {
        QFETCH(LocalAudioMixdownState, mixdown);
        QFETCH(QStringList, silent);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Fixture f;
        MaterialsStageState state = loadedTimeline();
        state.mixdown = mixdown;
        state.silentMixSources = silent;
        f.presenter->setState(state);
        test::QuickViewWindow view(QSize(1000, 1200));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        // Binds the view, so that the polling macros below can repeat the question with the words
        // alone.
        const auto shows = [&](const QString &words) { return stepShows(view, words); };
        QTRY_VERIFY2(shows(english), qPrintable(english));
        // The language changes under the open view with no new setState(), so the message on
        // screen has to follow the settings by itself.
        f.settings.setLocale(TavlinPresentationLocale::ru);
        QTRY_VERIFY2(shows(russian), qPrintable(russian));
    }

    // The overview's note says it confirms no source only while the stage has not found them all: beside
    // "All source files found" it keeps to what the overview shows, in both languages.
    void theOverviewsNoteAgreesWithTheSourcesFound_data()
    {
        // Two languages times two outcomes give four rows. The second column decides whether the
        // one source is available and also which note and which chip are expected.
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<bool>("found");
        QTest::newRow("en, found") << TavlinPresentationLocale::en << true;
        QTest::newRow("ru, found") << TavlinPresentationLocale::ru << true;
        QTest::newRow("en, to relink") << TavlinPresentationLocale::en << false;
        QTest::newRow("ru, to relink") << TavlinPresentationLocale::ru << false;
    }
    void theOverviewsNoteAgreesWithTheSourcesFound()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(bool, found);
        Fixture f;
        f.settings.setLocale(locale);
        MaterialsStageState state = loadedTimeline();
        // loadedTimeline() does not fill this field. The tests that look at the timeline overview
        // set it themselves.
        state.currentTimelinePreview = previewWithAudio();
        if (!found)
            state.localMediaSources[0].state = LocalMediaAvailability::needsRelink;
        f.presenter->setState(state);
        test::QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        QQuickItem *note = nullptr;
        // The assignment sits inside the polled condition, so each try looks the item up again,
        // and note points to the found item once the wait succeeds.
        QTRY_VERIFY((note = view.item(QStringLiteral("materials-timeline-note"))) && note->isVisible());
        const MaterialsTimelineOverviewCatalog &texts = MaterialsTimelineOverviewCatalog::catalog(locale);
        // The expected text comes from the catalog, so the test fixes which of the two notes is
        // chosen and leaves their wording free.
        QCOMPARE(note->property("text").toString(), found ? texts.noteSourcesFound : texts.note);
        const QString allFound = allSourcesFoundText(1, locale);
        const QStringList chips =
            f.presenter->stepsPanel().value(QStringLiteral("completedChips")).toStringList();
        // Compared with found and not merely checked for presence: the chip must be there when the
        // source is found and must be missing when it needs relinking.
        QCOMPARE(chips.contains(allFound), found);
    }

    // A 26.52 s sequence has one length on the stage: the overview's summary, the timeline's line, the
    // mix estimate and the player's length all say 0:27, in both languages; a time on the ruler and
    // the player's position stay in the second they fall in.
    void theSequencesLengthReadsTheSameEverywhere_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::newRow("en") << TavlinPresentationLocale::en;
        QTest::newRow("ru") << TavlinPresentationLocale::ru;
    }
    void theSequencesLengthReadsTheSameEverywhere()
    {
        QFETCH(TavlinPresentationLocale, locale);
        Fixture f;
        f.settings.setLocale(locale);
        MaterialsStageState state = loadedTimeline();
        TimelinePreview preview = previewWithAudio();
        // The three lengths have to agree: 26.52 s at 25 frames per second is 663 frames, which is
        // both the length of the sequence and the end of its clip. The fraction lies above one
        // half, so rounding gives 27 and cutting off gives 26.
        preview.response.durationSeconds = 26.52;
        preview.response.durationFrames = 663;
        preview.response.clips[0].endFrames = 663;
        // The preview goes into all three places that hold one here, otherwise parts of the stage
        // would still show the 12 s of the original.
        state.currentTimelinePreview = preview;
        state.timelineState = TimelinePreviewState::loaded(preview);
        state.workspace.materials.timelineState = state.timelineState;
        f.presenter->setState(state);
        test::QuickViewWindow view(QSize(1000, 1600));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        QQuickItem *summary = nullptr;
        QTRY_VERIFY((summary = view.item(QStringLiteral("materials-timeline-summary"))) &&
                    summary->isVisible());
        const QString shown = summary->property("text").toString();
        // The summary ends with the length, after a middle dot. The leading space and dot in the
        // pattern keep a longer time that merely ends in 0:27 from matching.
        QVERIFY2(shown.endsWith(QStringLiteral(" \u00b7 0:27")), qPrintable(shown));

        // Filled by hand with the same length and rate, because the line for a cloud timeline is
        // built from this snapshot and not from the preview.
        ProjectTimelineSummarySnapshot cloud;
        cloud.durationSeconds = 26.52;
        cloud.framesPerSecond = 25;
        QVERIFY(timelineSummaryLine(cloud, locale).startsWith(QStringLiteral("0:27 \u00b7 ")));
        QVERIFY(
            mixdownEstimateText(mixdownEstimate(preview.response), locale).contains(QStringLiteral("0:27")));
        // A length is rounded to the nearest second, so 26.52 reads 0:27. The position and the
        // ruler label in the next two checks drop the fraction and read 0:26, since that second
        // has not yet passed.
        QCOMPARE(materialsPlaybackDurationText(26.52), QStringLiteral("0:27"));
        QCOMPARE(materialsPlaybackClockText(26.52), QStringLiteral("0:26"));
        QCOMPARE(overviewTimeLabel(26.52), QStringLiteral("0:26"));
    }

    void opensTheDetailsAndRunsTheStep()
    {
        Fixture f;
        f.presenter->setState(loadedTimeline());
        test::QuickViewWindow view(QSize(1000, 1200));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        // With the details closed the item cannot be found at all, so finding it after the click
        // proves that the click opened them.
        QVERIFY(!view.item(QStringLiteral("audio-materials-media-facts")));

        QMetaObject::invokeMethod(view.item(QStringLiteral("audio-materials-details-disclosure")), "clicked");
        // The presenter's flag is checked at once, while the item is waited for, because the view
        // may create it a little later.
        QVERIFY(f.presenter->isMaterialsDetailsExpanded());
        QTRY_VERIFY(view.item(QStringLiteral("audio-materials-media-facts")));
        QVERIFY(view.item(QStringLiteral("timeline-import-replace")));
        QMetaObject::invokeMethod(view.item(QStringLiteral("audio-materials-diagnostics-toggle")), "clicked");
        // This flag is kept by the lifecycle owner, unlike the one for the details, which the test
        // reads from the presenter.
        QVERIFY(f.lifecycle.isMaterialsDiagnosticsExpanded());
        QTRY_VERIFY(view.item(QStringLiteral("audio-materials-diagnostics")));

        // For a loaded timeline with its source found and no mix yet, the primary action is the
        // mixdown, so the click must arrive as "mix".
        QMetaObject::invokeMethod(view.item(QStringLiteral("audio-materials-primary-action")), "clicked");
        QCOMPARE(f.calls.last(), QStringLiteral("mix"));
    }

    // A timeline whose source is neither where it says nor beside it leaves nothing to mix: the step
    // offers the folder to find it in, and offers it again once a search has come back empty-handed.
    void aSourceNotFoundOffersTheFolderToFindItIn()
    {
        Fixture f;
        MaterialsStageState state = loadedTimeline();
        // The timeline stays loaded and the mixdown flags stay set; the missing source alone moves
        // the phase from ready to mix to needing media.
        state.localMediaSources[0].state = LocalMediaAvailability::needsRelink;
        f.presenter->setState(state);
        QCOMPARE(f.presenter->workflowState()->presentation.phase.kind,
                 MaterialsWorkflowPhase::Kind::needsMedia);
        test::QuickViewWindow view(QSize(1000, 1200));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        const QString primary = QStringLiteral("audio-materials-primary-action");
        QQuickItem *action = nullptr;
        // Polled with the assignment inside, as the button may appear a little after the view
        // does. The pointer is used for the label and the click before the state changes again.
        QTRY_VERIFY((action = test::findQuickItem(view.window.contentItem(), primary, true)));
        QVERIFY2(action->property("text").toString().startsWith(QStringLiteral("Choose folder")),
                 qPrintable(action->property("text").toString()));
        QMetaObject::invokeMethod(action, "clicked");
        QCOMPARE(f.owner.activeImporterIntent(), std::optional(TimelineImporterIntent::addMediaRoot()));
        // Closes the request made by the click, so the search that follows starts without an open
        // picker.
        f.owner.cancelPicker();

        // While the folder is searched, the step waits for the search and offers no second one.
        state.localMediaSearchState = LocalMediaSearchState::searching({1, 1, 3});
        f.presenter->setState(state);
        QCOMPARE(f.presenter->workflowState()->presentation.phase.kind,
                 MaterialsWorkflowPhase::Kind::locatingMedia);
        // Waits for the button to go. The lookup is repeated on each try, so no pointer to the old
        // button is used after it may have been removed.
        QTRY_VERIFY(!test::findQuickItem(view.window.contentItem(), primary, true));
        // The search has ended but the source is still marked needsRelink, which stands for a
        // search that found nothing. The button has to come back.
        state.localMediaSearchState = LocalMediaSearchState{LocalMediaSearchState::Kind::completed, {}};
        f.presenter->setState(state);
        QTRY_VERIFY(test::findQuickItem(view.window.contentItem(), primary, true));
    }

    // A folder search that failed says why before what is still missing, in both languages, where the
    // step once looked as if the chosen folder had never been searched; one that could not look because
    // the timeline file cannot be read offers the timeline in place of another folder.
    void aFolderSearchThatFailedSaysWhy_data()
    {
        // Each row names a failure, a fragment of its message and the start of the button's label,
        // both in the two languages. The labels are compared from their beginning, so further
        // words may follow.
        QTest::addColumn<LocalMediaSearchFailure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionRussian");
        using Failure = LocalMediaSearchFailure;
        QTest::newRow("folder unavailable")
            << Failure::folderUnavailable << "A media folder could not be opened or searched"
            << "Папку с медиа не удалось открыть или просмотреть"
            << "Choose folder"
            << "Выбрать папку";
        QTest::newRow("timed out") << Failure::timedOut << "took too long and was stopped. Try again."
                                   << "занял слишком много времени"
                                   << "Choose folder"
                                   << "Выбрать папку";
        // The odd one out: with the timeline file unreadable another folder would not help, so the
        // button offers to reconnect the timeline.
        QTest::newRow("timeline unreadable")
            << Failure::timelineUnavailable << "The timeline file cannot be read again"
            << "Файл таймлайна больше не читается"
            << "Reconnect timeline"
            << "Переподключить таймлайн";
    }
    void aFolderSearchThatFailedSaysWhy()
    {
        QFETCH(LocalMediaSearchFailure, failure);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QFETCH(QString, action);
        QFETCH(QString, actionRussian);
        Fixture f;
        MaterialsStageState state = loadedTimeline();
        state.localMediaSources[0].state = LocalMediaAvailability::needsRelink;
        state.localMediaSearchState = LocalMediaSearchState::failed(failure);
        f.presenter->setState(state);
        test::QuickViewWindow view(QSize(1000, 1200));
        QVERIFY2(view.show("MaterialsStage", {{"presenter", QVariant::fromValue(f.presenter.get())}}, 960),
                 qPrintable(view.error()));
        const auto shown = [&](const QString &words) { return stepShows(view, words); };
        const QString primary = QStringLiteral("audio-materials-primary-action");
        const auto offered = [&](const QString &label) {
            // Looked up on each call, as the button may be replaced when the state or the language
            // changes. A missing button counts as not offered.
            QQuickItem *item = test::findQuickItem(view.window.contentItem(), primary, true);
            return item && item->property("text").toString().startsWith(label);
        };
        QTRY_VERIFY2(shown(english), qPrintable(english));
        // The count of missing sources must stand beside the reason and not be replaced by it. No
        // waiting is needed, as the step already shows the message.
        QVERIFY(shown(QStringLiteral("Missing: 1 of 1.")));
        QTRY_VERIFY2(offered(action), qPrintable(action));
        f.settings.setLocale(TavlinPresentationLocale::ru);
        QTRY_VERIFY2(shown(russian), qPrintable(russian));
        QTRY_VERIFY2(offered(actionRussian), qPrintable(actionRussian));

        // The click comes after the switch to Russian, so it also shows that the button keeps its
        // action when its label changes.
        QMetaObject::invokeMethod(test::findQuickItem(view.window.contentItem(), primary, true), "clicked");
        // The label alone would not prove what the button does. For an unreadable timeline the
        // click has to reach the reconnect and open a timeline picker; for the other failures it
        // has to ask for a media root.
        if (failure == LocalMediaSearchFailure::timelineUnavailable) {
            QCOMPARE(f.calls.last(), QStringLiteral("reconnect"));
            QCOMPARE(f.owner.activeImporterIntent(), std::optional(TimelineImporterIntent::timeline()));
        } else {
            QCOMPARE(f.owner.activeImporterIntent(), std::optional(TimelineImporterIntent::addMediaRoot()));
        }
    }
};

// The class uses Q_OBJECT and is declared in a source file, so its generated meta-object code
// comes in through the .moc include at the end. Without that include the slots could not be found
// and the program would not link.
TAVLIN_TEST(MaterialsStageViewTest)

} // namespace materials_stage_view_test

#include "MaterialsStageViewTest.moc"
