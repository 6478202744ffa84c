// Recovery of the open project's audio from files already on the service: the listing of the
// project's audio files, the user's choice, and its hand-over to the processing follow-up.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioProcessingIdentityStore.h"

#include <QSet>

#include <cmath>

namespace tavlin {

namespace {

using RecoveryKind = ExistingAudioRecoveryState::Kind;

ExistingAudioRecoveryState recoveryState(RecoveryKind kind)
{
    ExistingAudioRecoveryState state;
    state.kind = kind;
    return state;
}

ExistingAudioRecoveryState recoveryFailure(ExistingAudioRecoveryFailure failure)
{
    ExistingAudioRecoveryState state = recoveryState(RecoveryKind::failed);
    state.failure = failure;
    return state;
}

// Text made only of whitespace counts as empty.
bool holdsText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// Accepts a candidate only if it belongs to the given project and its fields are plausible. The
// content type is compared in lower case, so "Audio/MPEG" passes and "video/mp4" does not. A size
// of 0 and a missing duration are allowed, while a negative, infinite or NaN duration is refused.
bool isValidExistingAudioCandidate(const ExistingAudioRecoveryCandidate &candidate, QUuid projectID)
{
    return candidate.projectID == projectID && candidate.contentType.toLower().startsWith(u"audio/") &&
           holdsText(candidate.filename) && holdsText(candidate.status) && holdsText(candidate.createdAt) &&
           candidate.sizeBytes >= 0 &&
           (!candidate.durationSeconds ||
            (std::isfinite(*candidate.durationSeconds) && *candidate.durationSeconds >= 0));
}

// One invalid candidate or one repeated file ID rejects the whole list, so a later lookup by file
// ID has a single match. An empty list passes, and the caller handles it separately.
bool areValidExistingAudioCandidates(const QList<ExistingAudioRecoveryCandidate> &candidates, QUuid projectID)
{
    QSet<QUuid> fileIDs;
    fileIDs.reserve(candidates.size());
    for (const ExistingAudioRecoveryCandidate &candidate : candidates) {
        if (fileIDs.contains(candidate.fileID) || !isValidExistingAudioCandidate(candidate, projectID))
            return false;
        fileIDs.insert(candidate.fileID);
    }
    return true;
}

// The checks run from the outside in: the read succeeded, a token is stored, and it is not empty.
// The short-circuit order keeps each dereference valid.
bool holdsToken(const TokenStoreResult<std::optional<QString>> &token)
{
    return token && token->has_value() && !(*token)->isEmpty();
}

} // namespace

// Recovery is offered only after cloud hydration failed for one of these two reasons. Other
// failures, and a hydration that has not failed, leave it closed.
bool AppModel::isExistingAudioRecoveryOffered() const
{
    const AudioCloudHydrationState &hydration = m_materials.committed.cloudHydration;
    return hydration.kind == AudioCloudHydrationState::Kind::failed &&
           (hydration.failure == AudioCloudHydrationFailure::unresolvedMaterials ||
            hydration.failure == AudioCloudHydrationFailure::invalidServerState);
}

// Cancelling asks the task to stop, and raising the generation also outdates a run that is already
// past its stop check. Starters must call this before they capture the generation.
void AppModel::stopExistingAudioRecoveryTask()
{
    m_refresh.existingRecoveryTask.cancel();
    m_refresh.existingRecoveryTask = {};
    ++m_refresh.existingRecoveryGeneration;
}

void AppModel::publishExistingAudioRecoveryState(ExistingAudioRecoveryState state)
{
    publish(m_content.existingAudioRecoveryState, std::move(state));
}

// Does nothing without a selected project, a listing API or an open offer. Otherwise it replaces
// any earlier recovery run, shows loading and lists the candidates in a new task.
void AppModel::startExistingAudioRecovery()
{
    if (!m_projects.selectedProjectID || !m_existingAudio.api || !isExistingAudioRecoveryOffered())
        return;
    const QUuid projectID = *m_projects.selectedProjectID;
    stopExistingAudioRecoveryTask();
    publishExistingAudioRecoveryState(recoveryState(RecoveryKind::loading));

    // Read after stopExistingAudioRecoveryTask raised it. If the number goes from 4 to 5 there,
    // this run carries 5. Captured earlier, it would carry 4 and be outdated from the start.
    const Generation generation = m_refresh.existingRecoveryGeneration;
    const Generation sessionGeneration = m_session.generation;
    QPointer<AppModel> self(this);
    m_refresh.existingRecoveryTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, projectID, generation, sessionGeneration,
                        api = m_existingAudio.api](std::stop_token stop) -> QCoro::Task<void> {
                           if (self)
                               co_await self->runExistingAudioCandidateListing(projectID, generation,
                                                                               sessionGeneration, api, stop);
                       });
}

// Shared by the listing and the confirmation. An empty result means the outcome has already been
// dealt with here, so the callers just return. The confirming flag only affects which failure is
// shown when the store cannot be read.
QCoro::Task<std::optional<QString>>
AppModel::readExistingAudioRecoveryToken(QUuid projectID, Generation generation, Generation sessionGeneration,
                                         bool confirming, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // The local copy keeps the store alive during the read, even if the model goes away.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!self)
        co_return std::nullopt;
    if (!token) {
        co_await failExistingAudioRecovery(std::nullopt, projectID, generation, sessionGeneration, confirming,
                                           stop);
        co_return std::nullopt;
    }
    // The read worked but gave no usable token, which is shown as a need to sign in, unlike a
    // failed read. The currency check is needed because the run may have been replaced during the
    // wait.
    if (!holdsToken(token)) {
        if (isMaterialsFlowCurrent(projectID, generation, sessionGeneration,
                                   MaterialsFlowGeneration::existingAudioRecovery, stop))
            publishExistingAudioRecoveryState(
                recoveryFailure(ExistingAudioRecoveryFailure::authenticationRequired));
        co_return std::nullopt;
    }
    // The first dereference opens the read result, the second the optional token inside it.
    co_return **token;
}

// Reads the token, fetches the list and publishes one of the results: candidates, empty or a
// failure. A run that was stopped or replaced publishes nothing.
QCoro::Task<void> AppModel::runExistingAudioCandidateListing(QUuid projectID, Generation generation,
                                                             Generation sessionGeneration,
                                                             std::shared_ptr<ExistingProjectAudioAPI> api,
                                                             std::stop_token stop)
{
    QPointer<AppModel> self(this);
    auto isCurrent = [&] {
        return isMaterialsFlowCurrent(projectID, generation, sessionGeneration,
                                      MaterialsFlowGeneration::existingAudioRecovery, stop);
    };
    auto reading = readExistingAudioRecoveryToken(projectID, generation, sessionGeneration, false, stop);
    const std::optional<QString> token = co_await std::move(reading);
    if (!token)
        co_return;

    auto listed = co_await api->existingAudioRecoveryCandidates(projectID, *token, stop);
    if (!self)
        co_return;
    // Errors are passed on before the currency check, since failExistingAudioRecovery makes that
    // check itself.
    if (!listed) {
        co_await failExistingAudioRecovery(listed.error(), projectID, generation, sessionGeneration, false,
                                           stop);
        co_return;
    }
    if (stop.stop_requested() || !isCurrent())
        co_return;
    // Validated as a whole before anything is shown, so the published candidates all belong to
    // this project and have distinct file IDs.
    if (!areValidExistingAudioCandidates(*listed, projectID)) {
        publishExistingAudioRecoveryState(recoveryFailure(ExistingAudioRecoveryFailure::invalidServerState));
        co_return;
    }
    if (listed->isEmpty()) {
        publishExistingAudioRecoveryState(recoveryState(RecoveryKind::empty));
        co_return;
    }
    ExistingAudioRecoveryState shown = recoveryState(RecoveryKind::candidates);
    shown.candidates = std::move(*listed);
    publishExistingAudioRecoveryState(std::move(shown));
}

// Stops the running recovery. Without resetAvailability the published state stays as it was, which
// leaves the caller to decide what is shown next. With it, the state returns to available or
// unavailable, depending on the offer and the listing API.
void AppModel::cancelExistingAudioRecovery(bool resetAvailability)
{
    stopExistingAudioRecoveryTask();
    if (!resetAvailability)
        return;
    publishExistingAudioRecoveryState(recoveryState(isExistingAudioRecoveryOffered() && m_existingAudio.api
                                                        ? RecoveryKind::available
                                                        : RecoveryKind::unavailable));
}

// Turns the user's choice into a confirmation run. The file ID must be found in the candidates
// published right now, with the processing API, the identity store and the offer all present.
// Anything else ends as a stale selection, for example a choice made while the state is already
// validating.
void AppModel::chooseExistingAudioRecoveryCandidate(QUuid fileID)
{
    const ExistingAudioRecoveryState &state = m_content.existingAudioRecoveryState;
    // Points into the published state, so it must not be read after the next publish. Its last use
    // is the validation below, and from there on only the copied file ID is used.
    const ExistingAudioRecoveryCandidate *chosen = nullptr;
    if (m_projects.selectedProjectID && m_upload.processingAPI && m_ingest.identityStore &&
        isExistingAudioRecoveryOffered() && state.kind == RecoveryKind::candidates) {
        for (const ExistingAudioRecoveryCandidate &candidate : state.candidates) {
            if (candidate.fileID == fileID) {
                chosen = &candidate;
                break;
            }
        }
    }
    if (!chosen) {
        publishExistingAudioRecoveryState(recoveryFailure(ExistingAudioRecoveryFailure::staleSelection));
        return;
    }
    const QUuid projectID = *m_projects.selectedProjectID;
    // Checked again, because the selected project is read anew here and the candidate must belong
    // to it.
    if (!isValidExistingAudioCandidate(*chosen, projectID)) {
        publishExistingAudioRecoveryState(recoveryFailure(ExistingAudioRecoveryFailure::invalidServerState));
        return;
    }
    stopExistingAudioRecoveryTask();
    ExistingAudioRecoveryState validating = recoveryState(RecoveryKind::validating);
    validating.fileID = fileID;
    publishExistingAudioRecoveryState(std::move(validating));

    // These four numbers fix the moment of the choice. The recovery and session generations tell
    // whether this run still counts, the hydration and upload generations whether the audio was
    // taken over by other work.
    const Generation generation = m_refresh.existingRecoveryGeneration;
    const Generation hydrationGeneration = m_audio.cloudHydrationGeneration;
    const Generation uploadGeneration = m_audio.uploadGeneration;
    const Generation sessionGeneration = m_session.generation;
    QPointer<AppModel> self(this);
    m_refresh.existingRecoveryTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, projectID, fileID, generation, sessionGeneration, hydrationGeneration,
                        uploadGeneration, processingAPI = m_upload.processingAPI,
                        identityStore = m_ingest.identityStore](std::stop_token stop) -> QCoro::Task<void> {
                           if (self)
                               co_await self->runExistingAudioCandidateConfirmation(
                                   projectID, fileID, generation, sessionGeneration, hydrationGeneration,
                                   uploadGeneration, processingAPI, identityStore, stop);
                       });
}

// Confirms the chosen file in order: read the token, fetch the latest processing job, save the
// identity, then hand the job to the processing follow-up. The state after each wait is checked
// again before the next step relies on it.
QCoro::Task<void> AppModel::runExistingAudioCandidateConfirmation(
    QUuid projectID, QUuid fileID, Generation generation, Generation sessionGeneration,
    Generation hydrationGeneration, Generation uploadGeneration,
    std::shared_ptr<AudioProcessingAPI> processingAPI,
    std::shared_ptr<AudioProcessingIdentityStore> identityStore, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    auto isCurrent = [&] {
        return isMaterialsFlowCurrent(projectID, generation, sessionGeneration,
                                      MaterialsFlowGeneration::existingAudioRecovery, stop);
    };
    // A hydration run or an upload that started meanwhile wins over the recovery.
    auto audioMoved = [&] {
        // Either number differing is enough. With an upload generation of 7 at the choice and 8
        // now, an upload has moved on and the recovery gives way.
        return m_audio.cloudHydrationGeneration != hydrationGeneration ||
               m_audio.uploadGeneration != uploadGeneration;
    };
    auto reading = readExistingAudioRecoveryToken(projectID, generation, sessionGeneration, true, stop);
    const std::optional<QString> token = co_await std::move(reading);
    if (!token)
        co_return;
    const QString accessToken = *token;

    auto job = co_await processingAPI->latestJob(projectID, fileID, accessToken, stop);
    if (!self)
        co_return;
    if (!job) {
        // The confirming flag is true here, so an error without an API part is shown as an invalid
        // server state rather than a lost connection.
        co_await failExistingAudioRecovery(job.error(), projectID, generation, sessionGeneration, true, stop);
        co_return;
    }
    if (stop.stop_requested() || !isCurrent())
        co_return;
    const AudioProcessingSnapshot snapshot = *job;
    // A status that jobStatusWord does not recognise cannot be followed up, so it is refused
    // before the identity is saved.
    if (audioMoved() || !jobStatusWord(snapshot.status)) {
        publishExistingAudioRecoveryState(recoveryFailure(ExistingAudioRecoveryFailure::invalidServerState));
        co_return;
    }

    const auto saved =
        co_await identityStore->saveIdentity(AudioProcessingIdentity{projectID, fileID, std::nullopt});
    if (!self)
        co_return;
    // A failed save carries no API error, so the empty value leads to the invalid server state,
    // provided the run is still current.
    if (!saved) {
        co_await failExistingAudioRecovery(std::nullopt, projectID, generation, sessionGeneration, true,
                                           stop);
        co_return;
    }
    // The saved identity stays even when the hand-over no longer applies.
    if (stop.stop_requested() || !isCurrent() || audioMoved())
        co_return;

    // The job is taken up before the recovery state is withdrawn, and only then does the
    // observation begin. It starts from the snapshot already fetched and gets the same token,
    // generations and stop token as this run.
    takeUpAudioProcessingJob(projectID, fileID, snapshot);
    publishExistingAudioRecoveryState(recoveryState(RecoveryKind::unavailable));
    co_await observeAudioProcessing(processingAPI, projectID, fileID, accessToken, uploadGeneration,
                                    sessionGeneration, snapshot, hydrationGeneration, false, std::nullopt,
                                    stop);
}

// Maps a failure to the state shown to the user. Cancellation and outdated runs end silently, an
// unauthorized reply goes to the session reset, and the rest becomes either a connection failure
// or an invalid server state.
QCoro::Task<void> AppModel::failExistingAudioRecovery(std::optional<APICallError> error, QUuid projectID,
                                                      Generation generation, Generation sessionGeneration,
                                                      bool confirming, std::stop_token stop)
{
    if (error && error->isCancelled())
        co_return;
    // Also guards the unauthorized branch, so an outdated run cannot schedule a session clear.
    if (!isMaterialsFlowCurrent(projectID, generation, sessionGeneration,
                                MaterialsFlowGeneration::existingAudioRecovery, stop))
        co_return;
    using Failure = ExistingAudioRecoveryFailure;
    const APIError *apiError = error ? error->apiError() : nullptr;
    // Covers both an empty error and one without an API part. The listing then reports a lost
    // connection, the confirmation an invalid server state.
    if (!apiError) {
        publishExistingAudioRecoveryState(
            recoveryFailure(confirming ? Failure::invalidServerState : Failure::connectionUnavailable));
        co_return;
    }
    switch (apiError->kind) {
    case APIError::Kind::unauthorized:
        // The session reset decides what the panel shows next.
        co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
        co_return;
    // Rate limiting is shown in the same way as a transport failure.
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        publishExistingAudioRecoveryState(recoveryFailure(Failure::connectionUnavailable));
        co_return;
    // These kinds leave the switch and share the invalid server state published below it.
    case APIError::Kind::httpStatus:
    case APIError::Kind::forbidden:
    case APIError::Kind::validation:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        break;
    }
    publishExistingAudioRecoveryState(recoveryFailure(Failure::invalidServerState));
}

} // namespace tavlin
