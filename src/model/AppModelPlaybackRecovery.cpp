// Finding a playable local copy of the project's cloud audio again.
#include "model/AppModel.h"

namespace tavlin {

QCoro::Task<std::pair<LocalAudioPlaybackRecoveryFailure, std::optional<QUrl>>>
AppModel::verifyBoundLocalAudio(QUuid projectID, QUuid fileID)
{
    if (!m_gating.boundLocalAudioVerifier)
        co_return std::pair{LocalAudioPlaybackRecoveryFailure::bindingUnavailable, std::optional<QUrl>()};
    // A copy: the verifier may be replaced while this waits.
    const auto verifier = m_gating.boundLocalAudioVerifier;
    co_return co_await verifier(projectID, fileID);
}

QCoro::Task<void> AppModel::recoverLocalAudioPlayback(std::optional<QUuid> projectID,
                                                      std::optional<QUuid> fileID, std::stop_token stop)
{
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    const LocalAudioMixdownState mixdownBefore = m_materials.committed.mixdown;
    const std::optional<QUuid> project = projectID ? projectID : m_projects.selectedProjectID;
    std::optional<QUuid> file = fileID;
    if (!file && m_materials.committed.cloudHydration.kind == AudioCloudHydrationState::Kind::ready)
        file = m_materials.committed.cloudHydration.fileID;
    if (!project || !file) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::failed(
                LocalAudioPlaybackRecoveryFailure::bindingUnavailable));
        });
        co_return;
    }

    QPointer<AppModel> self(this);
    const auto verified = co_await verifyBoundLocalAudio(*project, *file);
    if (!self || stop.stop_requested() || currentLocalAudioMutationOwner() != owner ||
        m_projects.selectedProjectID != project || !(m_materials.committed.mixdown == mixdownBefore))
        co_return;

    const auto [failure, artifactURL] = verified;
    const QUuid cloudFile = *file;
    if (failure == LocalAudioPlaybackRecoveryFailure::bindingUnavailable &&
        mixdownHasExactWaveform(*project, cloudFile)) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
        });
        publishMaterials([cloudFile](ProjectMaterialsState::Draft &draft) {
            draft.download = ProjectAudioDownloadState::ready(cloudFile);
        });
        co_return;
    }
    const ProjectAudioDownloadState baseline = canonicalAudioDownloadBaseline(cloudFile);
    publishMaterials([failure, artifactURL, baseline](ProjectMaterialsState::Draft &draft) {
        if (failure != LocalAudioPlaybackRecoveryFailure::bindingUnavailable) {
            // The examined artifact is not this file's audio: withdraw the local mix.
            draft.mixdown = LocalAudioMixdownState::idle();
            draft.mixdownOwnership.reset();
            draft.exactWaveformIdentity.reset();
            draft.localProvenance = MaterialsLocalAudioProvenance::unknown;
            draft.download = baseline;
        }
        draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::failed(failure));
        draft.recoveryArtifactURL = artifactURL;
    });
}

void AppModel::cancelLocalAudioPlaybackRecovery(bool markUnavailable)
{
    m_gating.playbackRecoveryTask.cancel();
    m_gating.playbackRecoveryTask = {};
    ++m_gating.playbackRecoveryGeneration;
    if (markUnavailable) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::unavailable());
        });
    }
}

} // namespace tavlin
