// A run that resolved the project's audio to one cloud file: its processing status, the scenario
// identity of a ready file, and whether the material still counts as in processing.
#include "model/AppModelFlowStates.h"

#include <QPointer>

namespace tavlin {

bool AppModel::isScenarioIdentityHeldForAbandonedTransport(const ProjectAudioMaterial &material) const
{
    if (m_content.transcriptState.kind != AudioTranscriptState::Kind::unavailable)
        return false;
    if (!isComposerTransportAbandonedForCurrentContext())
        return false;
    const std::optional<ScenarioTranscriptContext> &context = m_composer->context();
    return context && context->projectID == material.projectID && context->fileID == material.fileID;
}

QCoro::Task<void> AppModel::continueResolvedAudioMaterial(AudioCloudHydrationRun run,
                                                          ProjectAudioMaterial material, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const qint64 revision = run.currentMaterials ? run.currentMaterials->revision : 0;

    // No currency check of its own: the callees check before they publish, the tail before
    // anything else.
    auto applying = applyCloudAudioMaterial(material, revision, run.accessToken, run.audioUploadGeneration,
                                            run.hydrationGeneration, run.sessionGeneration,
                                            run.authoritativeRefreshCompletion, stop);
    const bool processingReady = co_await std::move(applying);
    if (!self)
        co_return;

    if (processingReady && !isScenarioIdentityHeldForAbandonedTransport(material) &&
        effectiveMaterials().cloudHydration == AudioCloudHydrationState::ready(material.fileID)) {
        auto hydrating = hydrateScenarioIdentity(run.projectID, material.fileID, run.accessToken,
                                                 run.audioUploadGeneration, run.sessionGeneration,
                                                 run.hydrationGeneration, revision, stop, run.recheckAttempt);
        co_await std::move(hydrating);
        if (!self)
            co_return;
    }

    switch (material.lifecycle) {
    case FileLifecycleStatus::pending:
    case FileLifecycleStatus::uploaded:
    case FileLifecycleStatus::processing:
    case FileLifecycleStatus::degraded:
        run.pendingMaterial = material;
        break;
    case FileLifecycleStatus::ready:
    case FileLifecycleStatus::failed:
    case FileLifecycleStatus::unknown:
        break;
    }
    run.contentReadsDeferred = false;
    co_await settleAudioCloudHydration(std::move(run), stop);
}

} // namespace tavlin
