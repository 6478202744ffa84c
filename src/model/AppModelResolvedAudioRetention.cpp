// An in-place refresh whose reply names no usable audio keeps the cloud audio an earlier run
// resolved, once its bound local copy has been checked again.
#include "model/AppModelFlowStates.h"

namespace tavlin {

namespace {

// Maps the last known lifecycle of the kept file to a hydration state. Without a lifecycle the
// file counts as ready, while failed and unknown ones become degraded rather than failed, so the
// state still names the file.
AudioCloudHydrationState keptCloudHydration(const std::optional<FileLifecycleStatus> &lifecycle, QUuid fileID)
{
    if (!lifecycle)
        return AudioCloudHydrationState::ready(fileID);
    switch (*lifecycle) {
    case FileLifecycleStatus::pending:
    case FileLifecycleStatus::uploaded:
    case FileLifecycleStatus::processing:
        return AudioCloudHydrationState::processing(fileID);
    case FileLifecycleStatus::ready:
        return AudioCloudHydrationState::ready(fileID);
    case FileLifecycleStatus::degraded:
    case FileLifecycleStatus::failed:
    case FileLifecycleStatus::unknown:
        return AudioCloudHydrationState::degraded(fileID);
    }
    // Reached only by a value outside the listed enumerators. The switch has no default, which
    // lets a compiler warn when an enumerator is added.
    return AudioCloudHydrationState::degraded(fileID);
}

} // namespace

// Answers the kept file's identity, or nothing when the earlier audio doesn't match or the run was
// overtaken during the local check. Download and hydration are published only after every check
// has passed.
QCoro::Task<std::optional<QUuid>> AppModel::keepResolvedCloudAudio(QUuid projectID, qint64 materialRevision,
                                                                   std::stop_token stop)
{
    // Copied rather than referenced, because the committed state can change during the await and
    // this copy is what it is compared with afterwards.
    const std::optional<ResolvedCloudAudioIdentity> resolved = m_materials.committed.resolvedAudio;
    if (!resolved || resolved->projectID != projectID || resolved->sessionGeneration != m_session.generation)
        co_return std::nullopt;
    // Both generations are taken before the suspension so that a newer hydration or upload can be
    // recognised after it.
    const Generation hydrationGeneration = m_audio.cloudHydrationGeneration;
    const Generation uploadGeneration = m_audio.uploadGeneration;
    const QUuid fileID = resolved->fileID;

    // The recovery offer closes as soon as the earlier audio still matches, whatever follows.
    stopExistingAudioRecoveryTask();
    publishExistingAudioRecoveryState(ExistingAudioRecoveryState{});

    QPointer<AppModel> self(this);
    const std::optional<bool> notRestored =
        co_await verifyBoundLocalAudioIfOwnerCurrent(projectID, fileID, materialRevision, stop);
    if (!self)
        co_return std::nullopt;

    // Everything the first check established may have changed while the local copy was verified,
    // so flow, upload, material revision and resolved identity are checked again before anything
    // is published.
    if (!isMaterialsFlowCurrent(projectID, hydrationGeneration, resolved->sessionGeneration,
                                MaterialsFlowGeneration::audioCloudHydration, stop))
        co_return std::nullopt;
    if (m_audio.uploadGeneration != uploadGeneration)
        co_return std::nullopt;
    const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
    if (!revision || revision->projectID != projectID || revision->revision != materialRevision)
        co_return std::nullopt;
    // The material revision of the identity is left out of this comparison; the revision that
    // counts is the materials' own, checked just above.
    const std::optional<ResolvedCloudAudioIdentity> &now = m_materials.committed.resolvedAudio;
    if (!now || now->projectID != resolved->projectID || now->fileID != fileID ||
        now->sessionGeneration != resolved->sessionGeneration)
        co_return std::nullopt;

    // Only an answer of false marks the download ready. An empty optional gives no verdict and
    // goes the same way as true, so testing with a plain negation would confuse the two.
    if (notRestored == false) {
        publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
            draft.download = ProjectAudioDownloadState::ready(fileID);
        });
    } else if (effectiveMaterials().download != ProjectAudioDownloadState::ready(fileID)) {
        // Without a confirmed local copy, a download that isn't already ready for this file falls
        // back to its baseline. One that is ready stays untouched.
        const ProjectAudioDownloadState baseline = canonicalAudioDownloadBaseline(fileID);
        publishMaterials([baseline](ProjectMaterialsState::Draft &draft) { draft.download = baseline; });
    }
    // Hydration is published last, from the lifecycle in effect now: a file still uploaded or
    // processing shows as processing, not as ready.
    const AudioCloudHydrationState hydration = keptCloudHydration(effectiveMaterials().lifecycle, fileID);
    publishMaterials([hydration](ProjectMaterialsState::Draft &draft) { draft.cloudHydration = hydration; });
    co_return fileID;
}

} // namespace tavlin
