// Whether a local mixdown or a canonical download may start, and whether the upload is settled.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Answers questions about the audio of the selected project by comparing stored facts with the
// current selection, session and timeline, without changing anything. The mixdown check reads the
// committed materials, while the upload and download checks read the effective ones, so an open
// draft affects just those two. Facts that belong to another project or session count as absent.
bool AppModel::canStartLocalAudioMixdown() const
{
    const auto &selected = m_projects.selectedProjectID;
    if (!selected || m_timeline.previewState.kind != TimelinePreviewState::Kind::loaded)
        return false;
    const ProjectMaterialsState &m = m_materials.committed;
    if (m.audioReadDisposition.isReadable() || hasResolvedCloudAudioIdentity())
        return false;
    if (m.cloudHydration.kind == AudioCloudHydrationState::Kind::empty)
        return true;
    // Otherwise only this very timeline's mixdown that is not bound to a cloud file yet.
    const auto &owner = m.mixdownOwnership;
    // An owner made at timeline generation 4 no longer matches once the generation is 5, so a
    // mixdown of an earlier timeline does not open this path.
    return owner && owner->projectID == *selected && owner->timelineGeneration == m_xml.timelineGeneration &&
           !owner->fileID;
}

bool AppModel::isAudioUploadSettled() const
{
    const auto &selected = m_projects.selectedProjectID;
    if (!selected)
        return false;
    const ProjectMaterialsState m = effectiveMaterials();
    using Hydration = AudioCloudHydrationState::Kind;
    // An untouched project counts as settled too, but only with a revision for this very project:
    // an empty hydration without one does not show that its materials were read.
    const bool nothingStarted =
        m.cloudHydration.kind == Hydration::empty && m.revision && m.revision->projectID == *selected &&
        m.upload.kind == AudioUploadState::Kind::idle && !isActiveAudioUploadOperation() &&
        !m_audio.uploadNeedsConfirmation && !m_gating.hasAudioUploadCapability;
    if (nothingStarted)
        return true;
    if (m.processingProjectID != selected || m.processing.kind == AudioProcessingState::Kind::idle)
        return false;
    // Resolved audio counts only for this project and session. Without it, hydration must have
    // reached processing, ready or degraded, so syncing alone leaves the upload unsettled.
    const bool resolvedNow = m.resolvedAudio && m.resolvedAudio->projectID == *selected &&
                             m.resolvedAudio->sessionGeneration == m_session.generation;
    const Hydration hydration = m.cloudHydration.kind;
    return resolvedNow || hydration == Hydration::processing || hydration == Hydration::ready ||
           hydration == Hydration::degraded;
}

ProjectAudioDownloadState AppModel::canonicalAudioDownloadBaseline(std::optional<QUuid> fileID) const
{
    const ProjectMaterialsState m = effectiveMaterials();
    const auto &resolved = m.resolvedAudio;
    // No fileID accepts whichever file is resolved; a given one must match, so asking for B while
    // A is resolved yields unavailable.
    if (!resolved || m_projects.selectedProjectID != resolved->projectID ||
        resolved->sessionGeneration != m_session.generation || (fileID && *fileID != resolved->fileID))
        return ProjectAudioDownloadState::unavailable();
    if (!m_audio.downloadCoordinator || !m_audio.bindingStore || !m_audio.artifactDirectory)
        return ProjectAudioDownloadState::failed(resolved->fileID,
                                                 ProjectAudioDownloadFailure::storageUnavailable);
    return ProjectAudioDownloadState::notDownloaded(resolved->fileID);
}

LocalAudioMutationOwner AppModel::currentLocalAudioMutationOwner() const
{
    return {m_projects.selectedProjectID,       m_session.generation,
            m_audio.uploadGeneration,           m_audio.cloudHydrationGeneration,
            m_audio.mixdownGeneration,          m_gating.projectAudioDownloadGeneration,
            m_gating.playbackRecoveryGeneration};
}

} // namespace tavlin
