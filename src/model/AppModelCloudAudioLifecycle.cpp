// The cloud audio lifecycle step of a hydration pass: what the service's lifecycle of the
// project's audio file means for the materials, the local audio and the generator.
#include "model/AppModelFlowStates.h"

#include "model/AudioProcessingStatus.h"

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;
using Hydration = AudioCloudHydrationState;

// The download state, the hydration state and the early return below all rely on this one test, so
// they agree on what is unfinished. Every other lifecycle counts as settled, ready included.
bool isInFlight(FileLifecycleStatus lifecycle)
{
    return lifecycle == FileLifecycleStatus::pending || lifecycle == FileLifecycleStatus::uploaded ||
           lifecycle == FileLifecycleStatus::processing;
}

} // namespace

// Returns true only for a ready file whose content refresh has been awaited. False covers an
// outdated flow as well as a file that is in flight or failed, so it does not by itself mean an
// error.
QCoro::Task<bool> AppModel::applyCloudAudioMaterial(
    ProjectAudioMaterial material, qint64 materialRevision, QString token, Generation uploadGeneration,
    Generation hydrationGeneration, Generation sessionGeneration,
    std::optional<AuthoritativeRefreshMarker> authoritativeCompletion, std::stop_token stop)
{
    const QUuid projectID = material.projectID;
    const QUuid fileID = material.fileID;
    const FileLifecycleStatus lifecycle = material.lifecycle;
    QPointer<AppModel> self(this);
    // Adds the upload generation to the usual flow check, so an upload that raises it during a
    // wait makes this pass outdated too. The pointer is tested before any member is read.
    auto isCurrent = [&] {
        return self &&
               isMaterialsFlowCurrent(projectID, hydrationGeneration, sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop) &&
               m_audio.uploadGeneration == uploadGeneration;
    };
    if (!isCurrent())
        co_return false;

    publishAudioMaterialProcessing(material);
    publishAudioUploadFailure(std::nullopt);

    const bool boundToOtherFile =
        isProtectedLocalAudioReplacement(projectID, fileID, materialRevision, effectiveMaterials());
    // Taken before the verification and tested again after it, so an unverified file is called
    // ready only if the exact match held on both sides of the wait.
    const bool hadExactLocalAudio = mixdownHasExactWaveform(projectID, fileID, effectiveMaterials());
    bool localAudioReady = false;
    if (!boundToOtherFile) {
        // A protected mixdown of another file is left alone: verifying would replace it.
        const std::optional<bool> notVerified =
            co_await verifyBoundLocalAudioIfOwnerCurrent(projectID, fileID, materialRevision, stop);
        // No value means the pass no longer owns the materials, and the whole step ends. False
        // means the bound file was verified, true that it was not.
        if (!self || !notVerified)
            co_return false;
        if (!*notVerified) {
            localAudioReady = true;
        } else if (hadExactLocalAudio && mixdownHasExactWaveform(projectID, fileID, effectiveMaterials())) {
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
            });
            publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
                draft.download = ProjectAudioDownloadState::ready(fileID);
            });
            localAudioReady = true;
        } else {
            // Recovery does not set localAudioReady, so the download state below is then worked
            // out without assuming a usable local file.
            co_await recoverLocalAudioPlayback(projectID, fileID, stop);
            if (!self)
                co_return false;
        }
    }
    // From here to the content refresh nothing suspends, so one check covers all the publications
    // in between.
    if (!isCurrent())
        co_return false;

    // The order of the cases matters: a file in flight keeps its resolved state even when local
    // audio is ready. A ready file whose mixdown is bound to another file becomes notDownloaded,
    // while a failed one in the same position takes the baseline.
    ProjectAudioDownloadState download;
    if (isInFlight(lifecycle))
        download = resolvedAudioDownloadState(projectID, fileID);
    else if (localAudioReady)
        download = ProjectAudioDownloadState::ready(fileID);
    else if (lifecycle == FileLifecycleStatus::ready && boundToOtherFile)
        download = ProjectAudioDownloadState::notDownloaded(fileID);
    else
        download = canonicalAudioDownloadBaseline(fileID);
    publishMaterials([download](ProjectMaterialsState::Draft &draft) { draft.download = download; });
    const AudioProcessingState processing = lifecycleProcessingState(lifecycle);
    publishMaterials([processing](ProjectMaterialsState::Draft &draft) { draft.processing = processing; });
    // Whatever is neither in flight nor ready becomes degraded, for example failed.
    const Hydration hydration = isInFlight(lifecycle)                     ? Hydration::processing(fileID)
                                : lifecycle == FileLifecycleStatus::ready ? Hydration::ready(fileID)
                                                                          : Hydration::degraded(fileID);
    publishMaterials([hydration](ProjectMaterialsState::Draft &draft) { draft.cloudHydration = hydration; });
    // Content generation is ruled out only for these lifecycles. For the others this step leaves
    // the availability alone.
    if (lifecycle == FileLifecycleStatus::failed || lifecycle == FileLifecycleStatus::unknown) {
        publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
        refreshAudioContentState(authoritativeCompletion);
    }

    if (isInFlight(lifecycle))
        co_return false;
    if (lifecycle == FileLifecycleStatus::ready) {
        co_await refreshContentAfterMaterialsReady(projectID, fileID, token, uploadGeneration,
                                                   sessionGeneration, hydrationGeneration, materialRevision,
                                                   authoritativeCompletion, false, stop);
        co_return true;
    }
    // A file that is not ready may still have readable audio on record. If that is this very file,
    // its content is refreshed with the flag set to true, yet the step still returns false.
    const auto readable = effectiveMaterials().audioReadDisposition.readableIdentity();
    if (readable && readable->projectID == projectID && readable->fileID == fileID)
        co_await refreshContentAfterMaterialsReady(projectID, fileID, token, uploadGeneration,
                                                   sessionGeneration, hydrationGeneration, materialRevision,
                                                   authoritativeCompletion, true, stop);
    co_return false;
}

// Ends a loading state that the hydration will not resolve, and does nothing when the availability
// is anything else.
void AppModel::settleLoadingGeneratorAvailability(
    std::optional<AuthoritativeRefreshMarker> authoritativeCompletion)
{
    // A copy, so the reference to its hydration below stays valid and unchanged while new states
    // are published.
    const ProjectMaterialsState materials = effectiveMaterials();
    if (materials.scenarioGenerationAvailability.kind != Availability::Kind::loading)
        return;
    const Hydration &hydration = materials.cloudHydration;
    Availability::Kind settled = Availability::Kind::invalidServerState;
    // While hydration is syncing, processing or ready, loading is kept. A failure for lack of
    // connection settles as connectionUnavailable, and any other failure, such as
    // authenticationRequired, keeps the initial invalidServerState.
    switch (hydration.kind) {
    case Hydration::Kind::processing:
    case Hydration::Kind::ready:
    case Hydration::Kind::syncing:
        return;
    case Hydration::Kind::failed:
        if (hydration.failure == AudioCloudHydrationFailure::connectionUnavailable)
            settled = Availability::Kind::connectionUnavailable;
        break;
    case Hydration::Kind::degraded:
    case Hydration::Kind::idle:
    case Hydration::Kind::empty:
        break;
    }
    publishScenarioGeneration(std::nullopt, Availability::of(settled));
    refreshAudioContentState(authoritativeCompletion);
}

} // namespace tavlin
