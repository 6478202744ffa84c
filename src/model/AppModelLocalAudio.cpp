// Reads over the local mixdown and the resolved cloud audio of the open project.
#include "model/AppModelFlowStates.h"

namespace tavlin {

// Judges whether the ready local mix may serve as a project's audio, whether it outranks the
// resolved cloud file, and whether a download may start. These queries are const and publish
// nothing; those that take an optional materials snapshot judge it instead of the committed state.
// validMixdownArtifact is the shared gate: the binding and protection checks both pass through it,
// so its ownership and file tests hold for them too. The cloud side comes from
// resolvedCloudAudioFileID, which accepts a resolution only for the selected project and current
// session generation.
std::optional<LocalAudioMixdownArtifact>
AppModel::validMixdownArtifact(QUuid projectID, std::optional<QUuid> fileID,
                               const std::optional<ProjectMaterialsState> &materials) const
{
    const ProjectMaterialsState &m = materials ? *materials : m_materials.committed;
    if (m.mixdown.kind != LocalAudioMixdownState::Kind::ready || !m.mixdown.artifact)
        return std::nullopt;
    if (m.playbackRecovery.kind != LocalAudioPlaybackRecoveryState::Kind::ready)
        return std::nullopt;
    if (!m.mixdownOwnership || m.mixdownOwnership->projectID != projectID || m.mixdownOwnership->fileID != fileID)
        return std::nullopt;
    if (!isNonEmptyRegularFile(m.mixdown.artifact->outputURL))
        return std::nullopt;
    return m.mixdown.artifact;
}

bool AppModel::hasExactLocalAudioBinding() const
{
    if (!m_projects.selectedProjectID)
        return false;
    const QUuid s = *m_projects.selectedProjectID;
    const auto &m = m_materials.committed;
    if (!m.mixdownOwnership)
        return false;
    const AudioMixdownOwnership owner = *m.mixdownOwnership;
    // Passing the owner's own file ID makes that comparison hold, so this tests the project,
    // readiness, recovery and the output file; the cloud file is compared below.
    if (!validMixdownArtifact(s, owner.fileID))
        return false;
    const auto hydrationFile = cloudHydrationFileID(m.cloudHydration);
    if (!hydrationFile || owner.fileID == hydrationFile)
        return true;
    if (!owner.fileID || !owner.materialRevision)
        return false;
    // A mix bound to another file than the hydrated one counts only at the committed revision: an
    // owner at revision 7 passes while 7 is committed and fails once it is 8.
    return m.revision && m.revision->projectID == s && m.revision->revision == *owner.materialRevision;
}

bool AppModel::mixdownHasExactWaveform(QUuid projectID, QUuid fileID,
                                       const std::optional<ProjectMaterialsState> &materials) const
{
    const ProjectMaterialsState &m = materials ? *materials : m_materials.committed;
    if (m.mixdown.kind != LocalAudioMixdownState::Kind::ready || !m.mixdown.artifact)
        return false;
    if (!m.mixdownOwnership || m.mixdownOwnership->projectID != projectID || m.mixdownOwnership->fileID != fileID)
        return false;
    if (!isNonEmptyRegularFile(m.mixdown.artifact->outputURL))
        return false;
    auto waveform = m.exactWaveformIdentity;
    // A snapshot without a waveform identity borrows the committed one; the project, file and URL
    // comparison below still rejects it if it describes another mix.
    if (materials && !waveform)
        waveform = m_materials.committed.exactWaveformIdentity;
    if (!waveform)
        return false;
    return waveform->projectID == projectID && waveform->fileID == fileID
           && standardizedFileURL(waveform->fileURL) == standardizedFileURL(m.mixdown.artifact->outputURL);
}

std::optional<QUuid> AppModel::resolvedCloudAudioFileID() const
{
    const auto &resolved = m_materials.committed.resolvedAudio;
    if (!resolved || resolved->projectID != m_projects.selectedProjectID
        || resolved->sessionGeneration != m_session.generation)
        return std::nullopt;
    return resolved->fileID;
}

bool AppModel::isProtectedLocalAudioReplacement(QUuid projectID, QUuid fileID,
                                                std::optional<qint64> materialRevision,
                                                const std::optional<ProjectMaterialsState> &materials) const
{
    const ProjectMaterialsState &m = materials ? *materials : m_materials.committed;
    const auto &owner = m.mixdownOwnership;
    // A mix already bound to this very file replaces nothing, so only a different, known file ID
    // goes on.
    if (!owner || owner->projectID != projectID || !owner->fileID || *owner->fileID == fileID)
        return false;
    if (!materialRevision) {
        const auto revision = materialsRevision();
        if (!revision || revision->projectID != projectID)
            return false;
        materialRevision = revision->revision;
    }
    // The wanted revision is set by now, so an owner that recorded none never matches.
    if (owner->materialRevision != materialRevision)
        return false;
    return validMixdownArtifact(projectID, owner->fileID, m).has_value();
}

bool AppModel::protectedLocalAudioReplacement() const
{
    const auto fileID = resolvedCloudAudioFileID();
    if (!fileID)
        return false;
    return isProtectedLocalAudioReplacement(m_materials.committed.resolvedAudio->projectID, *fileID, std::nullopt);
}

bool AppModel::canStartAudioDownload() const
{
    if (!m_projects.selectedProjectID || !resolvedCloudAudioFileID())
        return false;
    if (!m_audio.downloadCoordinator || !m_audio.artifactDirectory || !m_audio.bindingStore)
        return false;
    const auto &m = m_materials.committed;
    // Only a failure that asks for authentication blocks the download; other hydration failures
    // leave it possible.
    if (m.cloudHydration.kind == AudioCloudHydrationState::Kind::failed
        && m.cloudHydration.failure == AudioCloudHydrationFailure::authenticationRequired)
        return false;
    return m.download.kind != ProjectAudioDownloadState::Kind::downloading
           && m.download.kind != ProjectAudioDownloadState::Kind::ready;
}

} // namespace tavlin
