// The cloud materials reset and the start of an authoritative refresh of the open project.
#include "model/AppModelFlowStates.h"

#include "model/CurrentMaterialsClassification.h"

namespace tavlin {

// Cancels the running work in both modes and clears the published materials only when
// clearMaterials is true. startAuthoritativeMaterialsRefresh passes false and decides itself what
// to clear. refreshAttemptID names the attempt that may stay active; with nullopt, an active
// attempt ends as superseded.
void AppModel::resetCloudMaterialsState(bool clearMaterials, std::optional<QUuid> refreshAttemptID)
{
    finishMaterialsRefresh(refreshAttemptID);
    cancelLegacyAudioApproval(clearMaterials);
    cancelProjectAudioDownload(clearMaterials);
    m_audio.cloudHydrationTask.cancel();
    m_audio.cloudHydrationTask = {};
    m_materials.transaction.reset(); // dropped unpublished
    // The flag is inverted: a full clear must not keep audio that is still processing, while a
    // refresh may.
    reconcileAudioUploadForRefresh(!clearMaterials);
    // Each reset moves hydration to a new number, so a cancelled task that still resumes carries
    // an older one than the task started next.
    ++m_audio.cloudHydrationGeneration;
    m_refresh.existingRecoveryTask.cancel();
    m_refresh.existingRecoveryTask = {};
    ++m_refresh.existingRecoveryGeneration;
    cancelLocalAudioPlaybackRecovery(clearMaterials);
    if (!clearMaterials)
        return;

    // The audio, its processing owner and the idle states change in one draft, so no publication
    // pairs idle hydration with an owner left behind.
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.revision.reset();
        draft.resolvedAudio.reset();
        draft.lifecycle.reset();
        draft.processingProjectID.reset();
        draft.cloudHydration = AudioCloudHydrationState::idle();
        draft.upload = AudioUploadState::idle();
        draft.processing = AudioProcessingState::idle();
        draft.download = ProjectAudioDownloadState::unavailable();
    });
    resetStoryRevisionGuard();
    m_gating.reconnectIntent.reset();
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
    });
    publish(m_content.existingAudioRecoveryState, ExistingAudioRecoveryState{});
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.xml = CurrentXMLMaterialHydrationState::idle();
        draft.xmlStorageSHA256.reset();
    });
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.timelineSummary = ProjectTimelineSummaryState::idle();
    });
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState{};
    });
    refreshAudioContentState(std::nullopt);
}

// Settles any other attempt, then either reports failure because there is no materials API, or
// resets the running work and starts one hydration task. keepCurrentMaterials leaves the present
// materials on show while that happens. passedGeneration is only handed on to the hydration.
void AppModel::startAuthoritativeMaterialsRefresh(
    QUuid projectID, bool keepCurrentMaterials, std::optional<QUuid> refreshAttemptID,
    std::optional<qint64> passedGeneration, std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt)
{
    using Failure = CurrentMaterialsClassification::FailureReason;
    // Done ahead of the API check so that an older attempt is settled on the failure path as well.
    // The reset further down repeats the call for the other path, where it normally finds nothing
    // left to settle.
    finishMaterialsRefresh(refreshAttemptID);
    beginGeneratorAvailabilityRecheck(recheckAttempt);

    if (!m_refresh.currentMaterialsAPI) {
        if (refreshAttemptID)
            setMaterialsRefreshReceipt({MaterialsRefreshReceipt::Kind::failed, *refreshAttemptID, 0,
                                        AudioCloudHydrationFailure::invalidServerState});
        // In keep mode a missing API changes no materials; only the story revision guard turns
        // unavailable for this project. The other mode clears the materials and sets the guard to
        // idle.
        if (keepCurrentMaterials) {
            logCurrentMaterialsClassification(
                CurrentMaterialsClassification::failed(Failure::invalidServerState));
            publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
            return;
        }
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.revision.reset(); });
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio.reset(); });
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::idle();
            draft.xmlStorageSHA256.reset();
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.timelineSummary = ProjectTimelineSummaryState::idle();
        });
        // Without cloud audio the processing owner goes too, or the check refuses the idle state.
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::idle();
            // An upload in the processing kind keeps its processing state and owner, even though
            // hydration goes idle.
            if (draft.upload.kind != AudioUploadState::Kind::processing) {
                draft.processing = AudioProcessingState::idle();
                draft.processingProjectID.reset();
            }
        });
        logCurrentMaterialsClassification(
            CurrentMaterialsClassification::failed(Failure::invalidServerState));
        resetStoryRevisionGuard();
        return;
    }

    const Generation session = m_session.generation;
    cancelAudioShortsGeneration(true);
    resetNarrativeExport(true);
    // Passing the attempt ID keeps this refresh's own attempt from being superseded by its own
    // reset.
    resetCloudMaterialsState(false, refreshAttemptID);
    beginStoryRevisionRecovery(projectID);
    if (keepCurrentMaterials) {
        logCurrentMaterialsClassification(CurrentMaterialsClassification::resolving());
    } else {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::syncing();
        });
        logCurrentMaterialsClassification(CurrentMaterialsClassification::resolving());
        publish(m_content.existingAudioRecoveryState, ExistingAudioRecoveryState{});
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.revision.reset(); });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::idle();
            draft.xmlStorageSHA256.reset();
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.timelineSummary = ProjectTimelineSummaryState::idle();
        });
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
    }
    // Availability goes back to loading in both modes, but the pins survive a refresh that keeps
    // the materials.
    publishMaterials([keepCurrentMaterials](ProjectMaterialsState::Draft &draft) {
        if (!keepCurrentMaterials)
            draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability =
            ScenarioGenerationAvailabilityState::of(ScenarioGenerationAvailabilityState::Kind::loading);
    });
    // Both numbers must be read after the reset, which advances them. If hydration stood at 4, the
    // reset makes it 5 and the task gets 5; read earlier, it would carry the retired 4. The upload
    // number moves only when there was an upload to abandon.
    const Generation hydration = m_audio.cloudHydrationGeneration;
    const Generation upload = m_audio.uploadGeneration;
    // The window is opened before the task is created, with the same number that the task's
    // completion marker carries.
    m_composer->openAuthoritativeRefreshWindow(hydration);

    QPointer<AppModel> self(this);
    m_audio.cloudHydrationTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, projectID, hydration, session, keepCurrentMaterials, refreshAttemptID, upload,
                        passedGeneration, recheckAttempt](std::stop_token stop) -> QCoro::Task<void> {
                           // The QPointer turns null once the model is destroyed, so a task that
                           // begins after that ends without touching it.
                           if (!self)
                               co_return;
                           const AuthoritativeRefreshMarker completion{hydration, false};
                           co_await self->startAudioCloudHydration(
                               projectID, hydration, session, keepCurrentMaterials, refreshAttemptID,
                               completion, upload, passedGeneration, recheckAttempt, stop);
                       });
}

// What the flows of the materials refresh, the legacy approval, the Shorts, the narrative
// export and the story revision guard need here. Each does only what the reset and the reads
// rely on.

void AppModel::finishMaterialsRefresh(std::optional<QUuid> except)
{
    const auto active = m_content.refreshAttemptID;
    // With A active, except = A leaves it running, while except = B or nullopt settles A as
    // superseded. An empty except never equals an active ID.
    if (!active || active == except)
        return;
    // active is a copy, so the ID stays valid while the call clears the member it came from.
    setMaterialsRefreshReceipt(active,
                               MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::superseded, *active});
}

void AppModel::setMaterialsRefreshReceipt(std::optional<QUuid> attemptID, MaterialsRefreshReceipt receipt)
{
    // At most one outcome per attempt: settling forgets the attempt and its baseline.
    if (!attemptID || m_content.refreshAttemptID != attemptID)
        return;
    // Cleared before the receipt is published, so whoever reacts to the receipt finds no active
    // attempt, and a second receipt for the same ID is dropped.
    m_content.refreshAttemptID.reset();
    m_content.refreshBaselineRevision.reset();
    publish(m_content.refreshReceipt, std::move(receipt));
}

void AppModel::setMaterialsRefreshReceipt(MaterialsRefreshReceipt receipt)
{
    if (receipt.kind == MaterialsRefreshReceipt::Kind::idle)
        return;
    // Copied out first because the receipt is moved in the same call, and C++ does not fix the
    // order in which arguments are evaluated.
    const QUuid attemptID = receipt.attemptID;
    setMaterialsRefreshReceipt(attemptID, std::move(receipt));
}

void AppModel::reconcileAudioUploadForRefresh(bool keepProcessingAudio)
{
    // Returns early when there is no upload to abandon. A committed upload in the processing kind
    // does not count by itself: without an active operation, pending confirmation or capability,
    // it keeps its generation.
    const AudioUploadState::Kind committed = m_materials.committed.upload.kind;
    if (!isActiveAudioUploadOperation() && !m_audio.uploadNeedsConfirmation && !m_upload.capability &&
        committed != AudioUploadState::Kind::uploading && committed != AudioUploadState::Kind::paused)
        return;

    // The bumped generation drops whatever the abandoned upload and its processing still deliver.
    m_audio.uploadTask.cancel();
    m_audio.uploadTask = {};
    m_audio.activeUploadOperationID.reset();
    m_audio.activeUploadOperationGeneration.reset();
    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    ++m_audio.uploadGeneration;

    const ProjectMaterialsState materials = effectiveMaterials();
    const auto &resolved = materials.resolvedAudio;
    // Processing audio is kept only if its owner matches the project of the resolved audio. With
    // both at P and processing not idle, the upload is published as processing that file; with
    // owner Q, no owner or no resolved audio, the cloud audio is cleared and the revision kept.
    if (keepProcessingAudio && resolved && materials.processingProjectID == resolved->projectID &&
        materials.processing.kind != AudioProcessingState::Kind::idle) {
        const QUuid fileID = resolved->fileID;
        publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
            draft.upload = AudioUploadState::processing(fileID);
        });
    } else {
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.clearCloudAudioKeepingRevision(); });
    }
    publishAudioUploadFailure(std::nullopt);
}

void AppModel::cancelAudioShortsGeneration(bool resetState)
{
    // The task is cancelled and the generation advanced in either case; resetState only decides
    // whether the published state returns to idle.
    m_refresh.shortsTask.cancel();
    m_refresh.shortsTask = {};
    ++m_refresh.shortsGeneration;
    if (resetState)
        publish(m_pins.shortsState, AudioShortsGenerationState::idle);
}

void AppModel::beginStoryRevisionRecovery(QUuid projectID)
{
    m_refresh.storyRevisionTask.cancel();
    m_refresh.storyRevisionTask = {};
    ++m_refresh.storyRevisionGeneration;
    const auto &evidence = m_refresh.storyRevisionEvidence;
    // Evidence survives only when the selected project, the requested project and the evidence
    // agree. If P is refreshed while the evidence belongs to Q, the owners and evidence are
    // dropped and the guard goes idle.
    if (m_projects.selectedProjectID == projectID && evidence && evidence->projectID == projectID) {
        // A write in flight keeps its token, its evidence and its guard, and settles them itself.
        if (!m_content.storyMutationOwner)
            publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::recovering(projectID));
        return;
    }
    m_content.storyMutationOwner.reset();
    m_content.storyMutationMaterialOwner.reset();
    m_refresh.storyRevisionEvidence.reset();
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::idle());
}

void AppModel::refreshStoryMaterialsAuthoritatively()
{
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    // Checked before the recheck starts, so no recheck attempt is begun without a refresh to carry
    // it.
    if (!projectID)
        return;
    // The same hydration as the user's refresh, in place and without an attempt of its own, so a
    // running user refresh ends as superseded.
    const std::optional<GeneratorAvailabilityRecheckAttempt> recheck = startGeneratorAvailabilityRecheck();
    startAuthoritativeMaterialsRefresh(*projectID, true, std::nullopt, std::nullopt, recheck);
}

void AppModel::resetStoryRevisionGuard()
{
    // Unlike beginStoryRevisionRecovery, this drops the evidence and mutation owners
    // unconditionally, even for a write in flight, and also advances the material epoch.
    m_refresh.storyRevisionTask.cancel();
    m_refresh.storyRevisionTask = {};
    ++m_refresh.storyRevisionGeneration;
    ++m_refresh.storyMaterialEpoch;
    m_content.storyMutationOwner.reset();
    m_content.storyMutationMaterialOwner.reset();
    m_refresh.storyRevisionEvidence.reset();
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::idle());
}

bool AppModel::markComposerTransientReadinessBlocked(QUuid projectID, QUuid fileID)
{
    return m_composer->markTransientReadinessBlocked(projectID, fileID);
}

bool AppModel::isComposerTransportAbandonedForCurrentContext() const
{
    return m_composer->isTransportAbandonedForCurrentContext();
}

} // namespace tavlin
