// Following a cloud audio file's processing job to its end, and the content reads once it is usable.
#include "model/AppModelFlowStates.h"

#include "api/operations/UploadOperations.h"
#include "core/FinishedTask.h"

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;

// Polls a processing job until it is ready, ends badly or stops being current, and publishes each
// state it sees. A ready job has its cloud identity resolved and its content read; a degraded or
// unavailable one is closed by its server status. Since the project, upload, session or hydration
// run can change during any await, the captured generations are compared with the model before
// results are published. Rate limits and transport errors only delay the next read, while other
// errors end the run.
bool readsAgainAfter(const APIError &error)
{
    return error.kind == APIError::Kind::rateLimited || error.kind == APIError::Kind::transport;
}

} // namespace

// An initial snapshot replaces the first read. There is no limit on the number of rounds here: the
// loop ends through a final state, a final error, a failed sleep or the loss of currency.
QCoro::Task<void>
AppModel::observeAudioProcessing(std::shared_ptr<AudioProcessingAPI> api, QUuid projectID, QUuid fileID,
                                 QString token, Generation uploadGeneration, Generation sessionGeneration,
                                 std::optional<AudioProcessingSnapshot> initialSnapshot,
                                 Generation hydrationGeneration, bool skipsContentReads,
                                 std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                 std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // This calls into the model without testing self, so after an await self has to be checked
    // first.
    auto isCurrent = [&] {
        return isAudioProcessingStillCurrent(projectID, fileID, uploadGeneration, sessionGeneration,
                                             hydrationGeneration, false, stop);
    };
    // Hydration, scenario generation and content state are ended together, so that none of them
    // keeps waiting for a job that is no longer followed.
    auto endWithFailure = [&](AudioCloudHydrationFailure failure, Availability::Kind availability) {
        publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::failed(failure);
        });
        publishScenarioGeneration(std::nullopt, Availability::of(availability));
        refreshAudioContentState(authoritativeCompletion);
    };

    std::optional<AudioProcessingSnapshot> pending = std::move(initialSnapshot);
    std::uint64_t attempt = 0;
    for (;;) {
        if (!isCurrent())
            co_return;

        AudioProcessingSnapshot snapshot;
        bool readsAgain = false;
        // Cleared after use, so the second round asks the server instead of seeing the same
        // snapshot forever.
        if (pending) {
            snapshot = std::move(*pending);
            pending.reset();
        } else {
            APICallOutcome<AudioProcessingSnapshot> reply =
                co_await api->latestJob(projectID, fileID, token, stop);
            if (!self || stop.stop_requested())
                co_return;
            if (reply) {
                snapshot = std::move(*reply);
            } else {
                const APICallError &error = reply.error();
                // A cancelled or outdated read leaves without publishing, because the state now
                // belongs to whatever replaced this run.
                if (error.isCancelled() || !isCurrent())
                    co_return;
                const APIError *apiError = error.apiError();
                // The published processing state stays as it is, and control goes straight to the
                // sleep below.
                if (apiError && readsAgainAfter(*apiError)) {
                    readsAgain = true;
                } else {
                    publishMaterials([](ProjectMaterialsState::Draft &draft) {
                        draft.setProcessing(AudioProcessingState::unavailable());
                    });
                    // An error that carries no API error counts as a lost connection. Of those
                    // that do, unauthorized asks for sign-in and the remaining kinds count as an
                    // invalid server state.
                    if (!apiError) {
                        endWithFailure(AudioCloudHydrationFailure::connectionUnavailable,
                                       Availability::Kind::connectionUnavailable);
                    } else if (apiError->kind == APIError::Kind::unauthorized) {
                        // The session stays: only the cloud audio shows that sign-in is needed.
                        publishMaterials([](ProjectMaterialsState::Draft &draft) {
                            draft.cloudHydration = AudioCloudHydrationState::failed(
                                AudioCloudHydrationFailure::authenticationRequired);
                        });
                    } else {
                        endWithFailure(AudioCloudHydrationFailure::invalidServerState,
                                       Availability::Kind::invalidServerState);
                    }
                    co_return;
                }
            }
        }

        if (!readsAgain) {
            // A successful read has not been checked for currency since its await, so this has to
            // come before the publish.
            if (!isCurrent())
                co_return;
            const AudioProcessingState state = processingStatusMessage(snapshot);
            // Published in every round that has a snapshot, so an unfinished job also updates the
            // state.
            publishMaterials([state](ProjectMaterialsState::Draft &draft) { draft.setProcessing(state); });

            using Kind = AudioProcessingState::Kind;
            if (state.kind == Kind::ready) {
                // The loop ends here whatever the confirmation achieves; a ready job is not polled
                // again.
                co_await confirmProcessedAudio(projectID, fileID, token, uploadGeneration, sessionGeneration,
                                               hydrationGeneration, skipsContentReads,
                                               authoritativeCompletion, stop);
                co_return;
            }
            // The derived state chooses this branch, but the raw status is passed on because it
            // decides between degraded and failed there.
            if (state.kind == Kind::degraded || state.kind == Kind::unavailable) {
                endAudioProcessingByStatus(snapshot.status, projectID, fileID, sessionGeneration,
                                           authoritativeCompletion, [&] { return self && isCurrent(); });
                co_return;
            }
        }

        // The delay is chosen by round number: 1 after the first round, 2 after the second. Rounds
        // answered by the initial snapshot or by a retryable error count too.
        auto slept = co_await m_clocks.audioProcessingSleep(attempt + 1, stop);
        if (!self || !slept)
            co_return;
        ++attempt;
    }
}

QCoro::Task<void> AppModel::confirmProcessedAudio(
    QUuid projectID, QUuid fileID, QString token, Generation uploadGeneration, Generation sessionGeneration,
    Generation hydrationGeneration, bool skipsContentReads,
    std::optional<AuthoritativeRefreshMarker> authoritativeCompletion, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const std::optional<qint64> revision = co_await resolveProcessedAudioIdentity(
        projectID, fileID, token, uploadGeneration, sessionGeneration, hydrationGeneration, false, stop);
    // Without a resolved revision the file is not declared ready, and nothing is published from
    // here.
    if (!self || !revision)
        co_return;
    publishMaterials(
        [](ProjectMaterialsState::Draft &draft) { draft.setLifecycle(FileLifecycleStatus::ready); });
    publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration = AudioCloudHydrationState::ready(fileID);
    });
    // The file is already published as ready at this point, so skipping or losing the content
    // reads does not take that back.
    if (!skipsContentReads) {
        co_await refreshContentAfterMaterialsReady(projectID, fileID, token, uploadGeneration,
                                                   sessionGeneration, hydrationGeneration, *revision,
                                                   authoritativeCompletion, true, stop);
        if (!self)
            co_return;
    }
    // Also when the content reads were skipped or went stale.
    refreshAudioContentState(authoritativeCompletion);
}

// Not a coroutine: the caller's isCurrent also covers the model's life. It is asked only for a
// failed or degraded status, before the audio identity is written.
void AppModel::endAudioProcessingByStatus(
    const JobRunStatus &status, QUuid projectID, QUuid fileID, Generation sessionGeneration,
    const std::optional<AuthoritativeRefreshMarker> &authoritativeCompletion,
    const std::function<bool()> &isCurrent)
{
    const bool ended =
        status.kind == JobRunStatus::Kind::failed || status.kind == JobRunStatus::Kind::degraded;
    if (ended) {
        if (!isCurrent())
            return;
        // The revision the file was last known under keeps its content addressable.
        qint64 revision = 0;
        // The revision known for this project comes first, then the one committed for the same
        // project, file and session, else 0. If the known revision belongs to another project and
        // the matching committed audio has 5, the result is 5.
        const std::optional<ProjectMaterialsRevision> known = materialsRevision();
        const std::optional<ResolvedCloudAudioIdentity> &committed = m_materials.committed.resolvedAudio;
        if (known && known->projectID == projectID)
            revision = known->revision;
        else if (committed && committed->projectID == projectID && committed->fileID == fileID &&
                 committed->sessionGeneration == sessionGeneration)
            revision = committed->materialRevision;
        const ResolvedCloudAudioIdentity resolved{projectID, fileID, revision, sessionGeneration};
        publishMaterials([resolved](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio = resolved; });
        // A download already ready for this file is kept; any other state goes back to the
        // baseline for the file.
        if (!(effectiveMaterials().download == ProjectAudioDownloadState::ready(fileID))) {
            const ProjectAudioDownloadState download = canonicalAudioDownloadBaseline(fileID);
            publishMaterials([download](ProjectMaterialsState::Draft &draft) { draft.download = download; });
        }
    }
    // Only a degraded status keeps the file ID in the hydration state. Any other status that
    // arrives here, failed or not, becomes an invalid server state.
    const AudioCloudHydrationState hydration =
        status.kind == JobRunStatus::Kind::degraded
            ? AudioCloudHydrationState::degraded(fileID)
            : AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
    publishMaterials([hydration](ProjectMaterialsState::Draft &draft) { draft.cloudHydration = hydration; });
    publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::invalidServerState));
    refreshAudioContentState(authoritativeCompletion);
}

QCoro::Task<void>
AppModel::refreshContentAfterMaterialsReady(QUuid projectID, QUuid fileID, QString token,
                                            Generation uploadGeneration, Generation sessionGeneration,
                                            Generation hydrationGeneration, qint64 materialRevision,
                                            std::optional<AuthoritativeRefreshMarker> authoritativeCompletion,
                                            bool hydratesScenarioIdentity, std::stop_token stop)
{
    // The same identity, revision and generations the reads themselves require.
    const ContentReadArguments read{projectID,           fileID,          uploadGeneration, sessionGeneration,
                                    hydrationGeneration, materialRevision};
    // Checked before the four reads start, so an outdated call sends no requests.
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;

    // Eager tasks: all four are in flight before the first is awaited.
    QCoro::Task<void> summary =
        loadAudioMaterialSummary(projectID, fileID, token, uploadGeneration, sessionGeneration,
                                 hydrationGeneration, materialRevision, stop);
    // Without a marker the generation is passed as 0, and the flag after it says whether that
    // number counts.
    QCoro::Task<void> transcript = loadAudioTranscript(
        projectID, fileID, token, uploadGeneration, sessionGeneration, hydrationGeneration, materialRevision,
        authoritativeCompletion ? authoritativeCompletion->generation : 0,
        authoritativeCompletion.has_value(), stop);
    QCoro::Task<void> quotes = loadAudioQuotes(projectID, fileID, token, uploadGeneration, sessionGeneration,
                                               hydrationGeneration, materialRevision, stop);
    // A finished task stands in when the scenario identity is not wanted, so that the awaits below
    // need no special case.
    QCoro::Task<void> identity =
        hydratesScenarioIdentity
            ? hydrateScenarioIdentity(projectID, fileID, token, uploadGeneration, sessionGeneration,
                                      hydrationGeneration, materialRevision, stop)
            : finishedTask();
    // The order of the awaits does not decide when the reads start, only that the method returns
    // after all four have ended. No member is used from here on, so the model is not checked
    // again.
    co_await summary;
    co_await quotes;
    co_await transcript;
    co_await identity;
}

} // namespace tavlin
