// Finding a playable local copy of the project's cloud audio again.
#include "model/AppModelFlowStates.h"

#include "core/Sleep.h"

namespace tavlin {

// Gives an id only while the committed hydration is ready. Callers also compare the result with an
// earlier id to notice that the cloud file has changed.
std::optional<QUuid> AppModel::cloudReadyAudioFileID() const
{
    const AudioCloudHydrationState &hydration = m_materials.committed.cloudHydration;
    if (hydration.kind != AudioCloudHydrationState::Kind::ready)
        return std::nullopt;
    return hydration.fileID;
}

// Needs a selected project, a ready cloud file and an artifact directory; if one is missing, the
// failure is published and no task starts. Otherwise the newest start wins over the earlier ones.
void AppModel::startLocalAudioPlaybackRecovery()
{
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    const std::optional<QUuid> fileID = cloudReadyAudioFileID();
    if (!projectID || !fileID || !m_audio.artifactDirectory) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::failed(
                LocalAudioPlaybackRecoveryFailure::bindingUnavailable));
        });
        return;
    }
    m_gating.playbackRecoveryTask.cancel();
    m_gating.playbackRecoveryTask = {};
    // The task carries this number. If a start takes 5 and another follows with 6 before the first
    // gets past its yield, the first finds 6, not 5, and returns.
    const Generation generation = ++m_gating.playbackRecoveryGeneration;
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::recovering());
    });
    // Captured here and not inside the task, so that a session change before the task first runs
    // is noticed too.
    const Generation sessionGeneration = m_session.generation;
    QPointer<AppModel> self(this);
    m_gating.playbackRecoveryTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, project = *projectID, file = *fileID, generation,
         sessionGeneration](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runLocalAudioPlaybackRecovery(project, file, generation, sessionGeneration, stop);
        });
}

QCoro::Task<void> AppModel::runLocalAudioPlaybackRecovery(QUuid projectID, QUuid fileID,
                                                          Generation generation, Generation sessionGeneration,
                                                          std::stop_token stop)
{
    // The model can be destroyed while this coroutine is suspended. After each wait, this pointer
    // has to be tested before any member is read.
    QPointer<AppModel> self(this);
    // Lets a second start in the same turn of the event loop supersede this one.
    auto yielding = sleepFor(std::chrono::milliseconds(0), {});
    co_await std::move(yielding);
    // The pointer test stands first because the other operands read members of the model.
    if (!self || m_gating.playbackRecoveryGeneration != generation ||
        m_session.generation != sessionGeneration || m_projects.selectedProjectID != projectID)
        co_return;
    // The cloud file may have changed during the yield while the project stayed the same, so it is
    // compared separately.
    if (cloudReadyAudioFileID() != fileID || stop.stop_requested())
        co_return;
    const std::optional<bool> notRestored =
        co_await verifyBoundLocalAudioIfOwnerCurrent(projectID, fileID, std::nullopt, stop);
    // Only a value of true goes on to the recovery; both false and an empty optional end the run.
    if (!self || notRestored != true)
        co_return;
    co_await recoverLocalAudioPlayback(projectID, fileID, stop);
}

// Does nothing if the project is no longer selected, or if the mixdown ownership or the cloud
// hydration names something else. Where either of these is absent, it raises no objection and the
// invalidation goes ahead.
void AppModel::invalidateLocalPlayback(QUuid projectID, QUuid fileID, QUrl artifactURL,
                                       LocalAudioPlaybackRecoveryState recoveryState)
{
    if (m_projects.selectedProjectID != projectID)
        return;
    const ProjectMaterialsState materials = effectiveMaterials();
    if (const auto &ownership = materials.mixdownOwnership;
        ownership && (ownership->projectID != projectID || ownership->fileID != fileID))
        return;
    if (const auto named = cloudHydrationFileID(materials.cloudHydration); named && *named != fileID)
        return;
    const ProjectAudioDownloadState download = canonicalAudioDownloadBaseline(fileID);
    publishMaterials([recoveryState, artifactURL, download](ProjectMaterialsState::Draft &draft) {
        draft.invalidateLocalPlayback(recoveryState, artifactURL, download);
    });
}

// An omitted project or file falls back to the selected project and the ready cloud file. The
// outcome is published only if the owner, the project and the mixdown are the same after the wait
// as before it.
QCoro::Task<void> AppModel::recoverLocalAudioPlayback(std::optional<QUuid> projectID,
                                                      std::optional<QUuid> fileID, std::stop_token stop)
{
    // Owner and mixdown are recorded before the wait, as the reference for the comparison after
    // it.
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    const LocalAudioMixdownState mixdownBefore = m_materials.committed.mixdown;
    const std::optional<QUuid> project = projectID ? projectID : m_projects.selectedProjectID;
    const std::optional<QUuid> file = fileID ? fileID : cloudReadyAudioFileID();
    if (!project || !file) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::failed(
                LocalAudioPlaybackRecoveryFailure::bindingUnavailable));
        });
        co_return;
    }

    QPointer<AppModel> self(this);
    const LocalAudioPlaybackRecoveryTarget target = co_await boundLocalAudioRecoveryTarget(*project, *file);
    if (!self || stop.stop_requested() || currentLocalAudioMutationOwner() != owner ||
        m_projects.selectedProjectID != project || !(m_materials.committed.mixdown == mixdownBefore))
        co_return;

    const QUuid cloudFile = *file;
    // A missing binding does not count as a failure if the mixdown has the exact waveform of this
    // cloud file: recovery and download are then both published as ready. Any other target is
    // recorded as a failure below.
    if (target.failure == LocalAudioPlaybackRecoveryFailure::bindingUnavailable &&
        mixdownHasExactWaveform(*project, cloudFile)) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
        });
        publishMaterials([cloudFile](ProjectMaterialsState::Draft &draft) {
            draft.download = ProjectAudioDownloadState::ready(cloudFile);
        });
        co_return;
    }
    const ProjectAudioDownloadState download = canonicalAudioDownloadBaseline(cloudFile);
    publishMaterials([target, download](ProjectMaterialsState::Draft &draft) {
        draft.recordPlaybackRecoveryFailure(target, download);
    });
}

// The new generation stops a run that is still at its yield. Further on, recoverLocalAudioPlayback
// does not read the generation and relies on the stop token and its own comparisons. Without the
// flag, the last published recovery state stays.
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
