// Stopping the local mixdown and resetting what the model holds about the chosen timeline.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Winds down local timeline work, from the mixdown alone up to everything held for the chosen
// timeline. stopLocalAudioMixdown treats upload, mixdown and materials in that order, while
// resetLocalTimelineState also ends preview, relink and media search work and, when the selection
// goes, publishes idle or empty state. Restore, relink and media search each have their task
// cancelled, its handle dropped and a generation raised, so work begun earlier holds an outdated
// number.
void AppModel::clearMixdownEstimate()
{
    LocalAudioMixdownETAEstimator &estimator = m_gating.mixdownETAEstimator;
    estimator.artifact.reset();
    estimator.generation.reset();
    estimator.previousProgress.reset();
    estimator.previousTime.reset();
    publish(m_audio.mixdownEstimatedRemainingSeconds, std::nullopt);
}

void AppModel::cancelTimelineRestore()
{
    if (const auto current = currentLocalTimelineAttachment())
        interruptLocalTimelineAttachment(current->second, true);
    m_timeline.restoreTask.cancel();
    m_timeline.restoreTask = {};
    ++m_timeline.restoreGeneration;
    m_timeline.restoreAttempt.reset();
}

void AppModel::cancelLocalMediaRelink(bool publishIdle)
{
    m_gating.localMediaRelinkTask.cancel();
    m_gating.localMediaRelinkTask = {};
    ++m_gating.localMediaRelinkGeneration;
    if (publishIdle)
        publish(m_gating.localMediaRelinkState, LocalMediaRelinkState::idle());
}

void AppModel::stopLocalAudioMixdown(bool resetMaterials, bool forgetLocalAudio, bool keepUpload,
                                     bool keepReadyAudio)
{
    if (!keepUpload) {
        // The reset clears the cloud audio facts and supersedes a materials read still under way,
        // which then publishes nothing: without a new read the stage would wait on it for good.
        const std::optional<QUuid> selected = m_projects.selectedProjectID;
        // Sampled before resetAudioUpload, because the syncing state that calls for a new read is
        // gone afterwards.
        const bool rereadMaterials =
            selected && effectiveMaterials().cloudHydration.kind == AudioCloudHydrationState::Kind::syncing;
        resetAudioUpload(true, forgetLocalAudio, false, false);
        if (rereadMaterials)
            startAuthoritativeMaterialsRefresh(*selected, false, std::nullopt, std::nullopt, std::nullopt);
    }
    const ProjectMaterialsState &m = m_materials.committed;
    // Worked out before resetMixdown, since m refers to the live committed state and is not a
    // copy. Ready audio is kept only if it also has an owner, and keepReadyAudio has no effect
    // when resetMaterials is false.
    const bool keep = resetMaterials && keepReadyAudio &&
                      m.mixdown.kind == LocalAudioMixdownState::Kind::ready && m.mixdownOwnership.has_value();
    resetMixdown();
    if (!resetMaterials) {
        publishMaterials(
            [](ProjectMaterialsState::Draft &draft) { draft.setMixdownOwnership(std::nullopt); });
        return;
    }
    if (keep)
        return;
    // Playback is reset only when the local audio is forgotten and the upload goes too:
    // forgetLocalAudio with keepUpload gives false, so the mixdown is cleared without it.
    const bool resetPlayback = forgetLocalAudio && !keepUpload;
    publishMaterials([resetPlayback](ProjectMaterialsState::Draft &draft) {
        draft.clearLocalMixdown(resetPlayback, false);
    });
}

void AppModel::resetLocalTimelineState(bool clearSelection, bool cancelRestore)
{
    if (cancelRestore)
        cancelTimelineRestore();
    m_gating.timelinePreviewTask.cancel();
    m_gating.timelinePreviewTask = {};
    if (clearSelection && m_gating.reconnectMixdownOwner) {
        // A mixdown that a reconnect started belongs to the selection; any other keeps running.
        resetMixdown();
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.clearLocalMixdown(false, false); });
    }
    cancelLocalMediaRelink(true);
    m_gating.localMediaRelativeResolutionTask.cancel();
    m_gating.localMediaRelativeResolutionTask = {};
    ++m_gating.localMediaSearchGeneration;
    publish(m_timeline.mediaSearchState, LocalMediaSearchState::idle());

    // While the selection stays, only running work is ended: the attachment is interrupted and the
    // generation raised, but preview, media sources and receipt remain.
    if (!clearSelection) {
        if (const auto current = currentLocalTimelineAttachment())
            interruptLocalTimelineAttachment(current->second, true);
        ++m_xml.timelineGeneration;
        return;
    }
    // Raising this number makes a running locator rederivation end as cancelled and a narrative
    // export owner stop being current, as both compare it with the value they captured.
    ++m_xml.timelineGeneration;
    ++m_timeline.attachmentGeneration;
    publish(m_timeline.attachmentState, LocalTimelineAttachmentState::idle());
    m_xml.restoredPreviewIdentity.reset();
    m_xml.restoredSummaryValidationFailed = false;
    m_gating.reconnectIntent.reset();
    resetNarrativeExport(true);
    clearPreparedProjectXML();
    publish(m_timeline.previewState, TimelinePreviewState::idle());
    publish(m_timeline.importPhase, TimelineImportPhase::idle);
    m_localMedia.coordinator.reset();
    publish(m_timeline.mediaSources, QList<LocalMediaReference>{});
    publish(m_timeline.mediaRoots, QList<LocalMediaRootReference>{});
    publish(m_localMedia.message, std::nullopt);
    publish(m_timeline.xmlReceipt, std::nullopt);
    m_gating.timelineSummaryDraft.reset();
}

} // namespace tavlin
