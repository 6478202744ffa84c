// An in-place refresh whose reply named no usable audio: the cloud audio resolved earlier is kept,
// a stored processing identity takes over, or the hydration fails and recovery is offered. The
// run's transaction is already committed, so every publication here takes effect at once.
#include "model/AppModelFlowStates.h"

#include "model/CurrentMaterialsClassification.h"

#include <QPointer>

namespace tavlin {

namespace {

using Resolution = ProjectAudioMaterialResolution::Kind;

} // namespace

QCoro::Task<void> AppModel::continueInPlaceUnresolvedAudio(AudioCloudHydrationRun run, Resolution resolution,
                                                           std::optional<QUuid> keptFileID,
                                                           std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const QUuid projectID = run.projectID;
    const qint64 revision = run.currentMaterials ? run.currentMaterials->revision : 0;
    // An upload started since the run began supersedes it as much as a new hydration does.
    auto isCurrent = [&] {
        return self &&
               isMaterialsFlowCurrent(projectID, run.hydrationGeneration, run.sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop) &&
               m_audio.uploadGeneration == run.audioUploadGeneration;
    };
    auto endRun = [&] {
        if (self)
            finishMaterialsTransaction(projectID, run.hydrationGeneration);
    };
    if (!isCurrent()) {
        endRun();
        co_return;
    }

    if (keptFileID) {
        // The kept audio's facets are settled already; only its scenario identity is re-read.
        auto hydrating = hydrateScenarioIdentity(projectID, *keptFileID, run.accessToken,
                                                 run.audioUploadGeneration, run.sessionGeneration,
                                                 run.hydrationGeneration, revision, stop, run.recheckAttempt);
        co_await std::move(hydrating);
        if (!self)
            co_return;
        run.contentReadsDeferred = false;
        co_await settleAudioCloudHydration(std::move(run), stop);
        co_return;
    }

    auto clearAudio = [&] {
        dropResolvedCloudAudioIdentity(projectID, true);
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.setLifecycle(std::nullopt); });
    };
    auto publishFailure = [&](AudioCloudHydrationFailure failure) {
        publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
            draft.setCloudHydrationWithoutAudio(AudioCloudHydrationState::failed(failure));
        });
    };

    if (resolution == Resolution::invalid) {
        clearAudio();
        stopExistingAudioRecoveryTask();
        offerExistingAudioRecovery();
        publishFailure(AudioCloudHydrationFailure::invalidServerState);
        logCurrentMaterialsClassification(CurrentMaterialsClassification::failed(
            CurrentMaterialsClassification::FailureReason::invalidServerState));
        run.contentReadsDeferred = false;
        co_await settleAudioCloudHydration(std::move(run), stop);
        co_return;
    }

    auto loading = loadValidatedProcessingIdentity(projectID);
    std::optional<AudioProcessingIdentity> stored = co_await std::move(loading);
    // The stored identity is read from disk: a run superseded meanwhile publishes nothing.
    if (!isCurrent()) {
        endRun();
        co_return;
    }

    if (stored) {
        clearAudio();
        closeExistingAudioRecovery();
        run.pendingProcessingIdentity = std::move(stored);
    } else {
        clearAudio();
        publishFailure(AudioCloudHydrationFailure::unresolvedMaterials);
        // A recovery already listing the project's files goes on.
        offerExistingAudioRecovery();
        if (const std::optional<QUuid> readable = hydratedReadableFileID(run)) {
            auto reading = readHydratedAudioContent(run, *readable, stop);
            co_await std::move(reading);
            if (!self)
                co_return;
        }
    }
    run.contentReadsDeferred = false;
    co_await settleAudioCloudHydration(std::move(run), stop);
}

} // namespace tavlin
