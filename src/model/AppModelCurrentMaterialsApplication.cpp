// The application of a current-materials reply inside the hydration run's materials
// transaction: the revision, the XML half, and the audio half sorted into its four outcomes.
#include "model/AppModelFlowStates.h"

#include "model/CurrentMaterialsClassification.h"

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;
using Resolution = ProjectAudioMaterialResolution::Kind;

// Builds a recovery state that carries nothing but its kind; the other members keep their
// defaults.
ExistingAudioRecoveryState existingAudioRecovery(ExistingAudioRecoveryState::Kind kind)
{
    ExistingAudioRecoveryState state;
    state.kind = kind;
    return state;
}

} // namespace

// The running task is stopped before the state is published, so that recovery is not shown as
// unavailable while its work is still going on.
void AppModel::closeExistingAudioRecovery()
{
    stopExistingAudioRecoveryTask();
    publishExistingAudioRecoveryState(existingAudioRecovery(ExistingAudioRecoveryState::Kind::unavailable));
}

// Recovery is offered only if there is a service to perform it. This does not stop a task that is
// already running; a caller that needs a fresh start stops it first, as the invalid outcome below
// does.
void AppModel::offerExistingAudioRecovery()
{
    publishExistingAudioRecoveryState(existingAudioRecovery(m_existingAudio.api
                                                        ? ExistingAudioRecoveryState::Kind::available
                                                        : ExistingAudioRecoveryState::Kind::unavailable));
}

// Takes over a reply in a fixed order: transaction, project check, revision, XML, then audio. The
// XML half is applied before the audio is sorted, so it counts whatever the audio turns out to be.
// Resolved audio and in-place runs without usable audio commit here and continue in their own
// methods; the other outcomes leave the transaction open and meet in settleAudioCloudHydration.
QCoro::Task<void> AppModel::applyCurrentMaterials(AudioCloudHydrationRun run, std::stop_token stop)
{
    if (stop.stop_requested()) {
        // An empty failure makes failAudioCloudHydration finish the transaction without publishing
        // anything.
        const std::optional<AudioCloudHydrationFailure> cancelled;
        co_await failAudioCloudHydration(std::move(run), cancelled, stop);
        co_return;
    }
    const QUuid projectID = run.projectID;
    const Generation hydrationGeneration = run.hydrationGeneration;
    auto isCurrent = [&] {
        return isMaterialsFlowCurrent(projectID, hydrationGeneration, run.sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop);
    };
    // The transaction is begun last, so it is opened only for a current run that has a reply.
    // Everything published below relies on it being open.
    if (!run.currentMaterials || !isCurrent() || !beginMaterialsTransaction(projectID, hydrationGeneration)) {
        finishMaterialsTransaction(projectID, hydrationGeneration);
        co_return;
    }
    // Refers into run, so it must not be used after run has been moved on to the next step.
    const ProjectCurrentMaterials &reply = *run.currentMaterials;
    if (reply.projectID != projectID) {
        applyCurrentMaterialsProjectMismatch(run);
        co_return;
    }

    const qint64 revision = reply.revision;
    publishMaterials([projectID, revision](ProjectMaterialsState::Draft &draft) {
        // Stored with its project because isContentReadCurrent compares both before it accepts a
        // transcript or summary.
        draft.revision = ProjectMaterialsRevision{projectID, revision};
    });
    logCurrentMaterialsClassification(CurrentMaterialsClassification::fromMaterials(reply));
    recordMaterialRevisionEvidence(projectID, revision, false);
    applyCurrentXMLMaterial(reply.xml, projectID, run.timelineGeneration, hydrationGeneration,
                            run.sessionGeneration);

    const ProjectAudioMaterialResolution resolution =
        ProjectAudioMaterialResolution::resolving(reply.audio, projectID);
    run.pendingMaterial.reset();
    run.pendingProcessingIdentity.reset();
    run.contentReadsDeferred = false;
    QPointer<AppModel> self(this);
    // Without cloud audio the processing owner goes too unless an upload still owns it, or the
    // commit refuses the whole reply.
    auto clearLifecycle = [this] {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.lifecycle.reset();
            draft.releaseOrphanedProcessing();
        });
    };

    switch (resolution.kind) {
    case Resolution::material: {
        // A copy, since it is still needed after the suspension below and is passed on next to the
        // moved run.
        const ProjectAudioMaterial material = *resolution.material;
        adoptResolvedCloudAudioIdentity(
            ResolvedCloudAudioIdentity{material.projectID, material.fileID, revision, run.sessionGeneration});
        const FileLifecycleStatus lifecycle = material.lifecycle;
        publishMaterials([lifecycle](ProjectMaterialsState::Draft &draft) { draft.lifecycle = lifecycle; });
        publishAudioMaterialProcessing(material);
        closeExistingAudioRecovery();
        // Committed before the reconciliation suspends, so that the new identity and lifecycle are
        // in place while other code runs.
        commitMaterialsTransaction(projectID, hydrationGeneration);
        QCoro::Task<void> reconciled =
            reconcileLocalAudioAfterHydration(projectID, material.fileID, revision, false, stop);
        co_await std::move(reconciled);
        if (!self)
            co_return;
        co_await continueResolvedAudioMaterial(std::move(run), material, stop);
        co_return;
    }
    case Resolution::empty:
        dropResolvedCloudAudioIdentity(projectID, true);
        clearLifecycle();
        resetStoryStateForAudioChange(false, false);
        // A full run has no local upload to protect, so upload, processing and resolved audio are
        // cleared together. An in-place refresh skips this.
        if (!run.inPlaceRefresh)
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.upload = AudioUploadState::idle();
                draft.processing = AudioProcessingState::idle();
                draft.processingProjectID.reset();
                draft.resolvedAudio.reset();
            });
        closeExistingAudioRecovery();
        // An in-place refresh keeps the processing of an upload in flight; without one the
        // processing of the dropped cloud audio goes too, or the commit refuses the whole reply.
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(AudioCloudHydrationState::empty());
        });
        break;
    case Resolution::unresolved:
    case Resolution::invalid:
        if (run.inPlaceRefresh) {
            // The earlier resolved audio may still stand; the kept file decides how the run goes on.
            commitMaterialsTransaction(projectID, hydrationGeneration);
            QCoro::Task<std::optional<QUuid>> keeping = keepResolvedCloudAudio(projectID, revision, stop);
            const std::optional<QUuid> keptFileID = co_await std::move(keeping);
            if (!self)
                co_return;
            co_await continueInPlaceUnresolvedAudio(std::move(run), resolution.kind, keptFileID, stop);
            co_return;
        }
        if (resolution.kind == Resolution::unresolved) {
            QCoro::Task<std::optional<AudioProcessingIdentity>> loading =
                loadValidatedProcessingIdentity(projectID);
            const std::optional<AudioProcessingIdentity> stored = co_await std::move(loading);
            if (!self)
                co_return;
            // The read may suspend; a run superseded meanwhile has lost its transaction and
            // must not publish into the committed materials.
            const auto &transaction = pendingMaterialsTransaction();
            // Being current is not enough: the open transaction must also be this run's own. For a
            // run of generation 7, a transaction opened for generation 8 means that publishing now
            // would write into the newer run's draft.
            if (!isCurrent() || !transaction || transaction->projectID != projectID ||
                transaction->hydrationGeneration != hydrationGeneration) {
                finishMaterialsTransaction(projectID, hydrationGeneration);
                co_return;
            }
            // A stored identity shows that processing was under way, so the run carries it on and
            // recovery is closed. Without one the materials are reported as unresolved, recovery
            // is offered and the content reads are put off.
            if (stored) {
                run.pendingProcessingIdentity = stored;
                dropResolvedCloudAudioIdentity(projectID, true);
                clearLifecycle();
                closeExistingAudioRecovery();
            } else {
                dropResolvedCloudAudioIdentity(projectID, true);
                clearLifecycle();
                publishMaterials([](ProjectMaterialsState::Draft &draft) {
                    draft.setCloudHydrationWithoutAudio(
                        AudioCloudHydrationState::failed(AudioCloudHydrationFailure::unresolvedMaterials));
                });
                offerExistingAudioRecovery();
                run.contentReadsDeferred = true;
            }
            break;
        }
        dropResolvedCloudAudioIdentity(projectID, true);
        clearLifecycle();
        // Unlike the unresolved case, a recovery task still running is stopped before recovery is
        // offered anew.
        stopExistingAudioRecoveryTask();
        offerExistingAudioRecovery();
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        });
        // A second entry after the one made from the reply itself: that one describes what
        // arrived, this one records that its audio could not be used.
        logCurrentMaterialsClassification(CurrentMaterialsClassification::failed(
            CurrentMaterialsClassification::FailureReason::invalidServerState));
        break;
    }
    co_await settleAudioCloudHydration(std::move(run), stop);
}

// Rejects a reply that names another project. Nothing from it is taken over; the local audio,
// revision and lifecycle are dropped, and the failure is published. It does not suspend, so the
// caller's check still holds throughout, and it closes the transaction the caller opened.
void AppModel::applyCurrentMaterialsProjectMismatch(const AudioCloudHydrationRun &run)
{
    const QUuid projectID = run.projectID;
    dropResolvedCloudAudioIdentity(projectID, false);
    resetAudioUpload(true, false, false, false);
    cancelProjectAudioDownload(true);
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.revision.reset(); });
    publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
    // Set for in-place refreshes too, unlike in failAudioCloudHydration: the audio identity has
    // just been dropped, so no earlier hydration state is left to keep.
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration =
            AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
    });
    if (run.refreshAttemptID)
        setMaterialsRefreshReceipt(run.refreshAttemptID,
                                   MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::failed,
                                                           *run.refreshAttemptID, 0,
                                                           AudioCloudHydrationFailure::invalidServerState});
    resetHydrationXMLAndSummary(run.inPlaceRefresh);
    publishExistingAudioRecoveryState(existingAudioRecovery(ExistingAudioRecoveryState::Kind::unavailable));
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationAvailability = Availability::of(Availability::Kind::invalidServerState);
    });
    // Runs once all the failed states are in the draft and before the commit, so that the content
    // state and the materials change together.
    refreshAudioContentState(run.authoritativeRefreshCompletion);
    commitMaterialsTransaction(projectID, run.hydrationGeneration);
    finishMaterialsTransaction(projectID, run.hydrationGeneration);
}

} // namespace tavlin
