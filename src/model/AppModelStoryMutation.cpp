// One story edit sent to the service under the revision guard, and what its answer leaves on
// screen: the reply itself, the story state read again, or a failure with the guard settled.
#include "model/AppModelFlowStates.h"

#include "api/LostWriteReply.h"
#include "api/TokenStore.h"
#include "api/operations/StoryWriteOperations.h"

#include <QPointer>

#include <limits>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;
using Result = AppModel::StoryMutationResult;

Result mutationFailed(Failure failure)
{
    return Result(std::unexpect, failure);
}

Result reloadedResult()
{
    return Result(AudioStoryMutationSuccess::reloaded());
}

QCoro::Task<Result> applyThrough(QPointer<AppModel> model, AudioStoryMutation mutation)
{
    if (!model)
        co_return mutationFailed(Failure::cancelled);
    QCoro::Task<Result> applying = model->applyStoryMutation(std::move(mutation));
    co_return co_await std::move(applying);
}

} // namespace

QCoro::Task<AppModel::StoryMutationResult> AppModel::applyStoryMutation(AudioStoryMutation mutation,
                                                                        std::stop_token stop)
{
    using Outcome = AudioStoryReloadOutcome;

    // Admission and the taking of the token happen in one step: a second edit finds it taken.
    if (m_content.storyMutationOwner)
        co_return mutationFailed(Failure::writeInProgress);
    const std::shared_ptr<AudioStoryMutationAPI> api = m_storyMutation.api;
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    const std::optional<AudioStoryRevisionEvidence> evidence = m_refresh.storyRevisionEvidence;
    if (!api || !selected || !evidence || evidence->projectID != *selected)
        co_return mutationFailed(Failure::guardUnavailable);
    const QUuid projectID = *selected;
    const QUuid fileID = mutation.fileID();
    const qint64 revision = evidence->revision;
    if (m_refresh.storyRevisionGuardState != AudioStoryRevisionGuardState::available(projectID, revision))
        co_return mutationFailed(Failure::guardUnavailable);
    const std::optional<AudioStoryMutationMaterialOwner> found =
        currentStoryMutationMaterialOwner(projectID, fileID, revision);
    if (!found)
        co_return mutationFailed(Failure::guardUnavailable);
    const AudioStoryMutationMaterialOwner materialOwner = *found;

    const StoryMutationOwnership taken = takeStoryMutationOwner(revision, materialOwner);
    const QUuid owner = taken.owner;
    const Generation sessionGeneration = taken.sessionGeneration;
    const Generation epoch = taken.materialEpoch;

    QPointer<AppModel> self(this);
    const auto isCurrent = [&] {
        return self &&
               isStoryMutationMaterialOwnerCurrent(owner, projectID, sessionGeneration, epoch, materialOwner);
    };
    const auto isLive = [&] { return !stop.stop_requested() && isCurrent(); };
    // The session is not compared: a sign-out meanwhile still leaves the revision unverified.
    const auto isCurrentForFallback = [&] {
        return self && isStoryMutationMaterialOwnerCurrent(owner, projectID, m_session.generation, epoch,
                                                           materialOwner);
    };
    const auto makeUnavailable = [&] {
        if (!isCurrentForFallback())
            return;
        m_refresh.storyRevisionEvidence.reset();
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
    };
    // Every ending gives the token back, after any reload or session clear it awaited.
    const auto end = [&](Result result) {
        if (self)
            releaseStoryMutationOwner(owner);
        return result;
    };
    const auto reload = [&](QString token, qint64 minimumRevision, bool showsConflict) {
        return reloadStoriesAfterConflict(projectID, fileID, selectedStoryID(), std::move(token), owner,
                                          sessionGeneration, epoch, materialOwner, minimumRevision,
                                          showsConflict, stop);
    };

    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    QString sessionToken;

    // A reply that cannot be taken as it is: the story state is read again instead.
    const auto reloadUnconfirmed = [&](qint64 minimumRevision) -> QCoro::Task<Result> {
        QCoro::Task<Outcome> reading = reload(sessionToken, minimumRevision, false);
        const Outcome outcome = co_await std::move(reading);
        switch (outcome) {
        case Outcome::reloaded:
            co_return end(reloadedResult());
        case Outcome::authenticationRequired:
            co_return end(mutationFailed(Failure::authenticationRequired));
        case Outcome::unavailable:
            co_return end(mutationFailed(Failure::conflict));
        case Outcome::cancelled:
            break;
        }
        co_return end(mutationFailed(Failure::cancelled));
    };
    // The service refused the write because the materials moved on: never a success.
    const auto settleConflict = [&](qint64 currentRevision) -> QCoro::Task<Result> {
        if (!isLive())
            co_return end(mutationFailed(Failure::cancelled));
        QCoro::Task<TokenStoreResult<std::optional<QString>>> rereading = tokenStore->read();
        const TokenStoreResult<std::optional<QString>> fresh = co_await std::move(rereading);
        if (!self)
            co_return mutationFailed(Failure::cancelled);
        if (!fresh || !fresh->has_value() || (*fresh)->isEmpty()) {
            makeUnavailable();
            co_return end(mutationFailed(Failure::conflict));
        }
        if (!isLive())
            co_return end(mutationFailed(Failure::cancelled));
        QCoro::Task<Outcome> reading = reload(**fresh, currentRevision, true);
        const Outcome outcome = co_await std::move(reading);
        switch (outcome) {
        case Outcome::authenticationRequired:
            co_return end(mutationFailed(Failure::authenticationRequired));
        case Outcome::cancelled:
            co_return end(mutationFailed(Failure::cancelled));
        case Outcome::reloaded:
        case Outcome::unavailable:
            break;
        }
        co_return end(mutationFailed(Failure::conflict));
    };
    const auto settleFailure = [&](const APICallError &error) -> QCoro::Task<Result> {
        if (error.isCancelled()) {
            makeUnavailable();
            co_return end(mutationFailed(Failure::cancelled));
        }
        const APIError *apiError = error.apiError();
        const bool lostReply = !apiError || isLostWriteReply(error);
        if (lostReply && isLive()) {
            // The service may have applied the write before its reply was lost or came back
            // unreadable: the story is read again, and the user sees the change it holds, or keeps
            // the edit to send again when the revision shows that nothing was applied.
            QCoro::Task<Outcome> reading = reload(sessionToken, revision, false);
            const Outcome outcome = co_await std::move(reading);
            const auto &known = m_refresh.storyRevisionEvidence;
            switch (outcome) {
            case Outcome::reloaded:
                if (known && known->projectID == projectID && known->revision > revision)
                    co_return end(reloadedResult());
                co_return end(mutationFailed(apiError && *apiError != APIError::transport
                                                 ? Failure::invalidServerState
                                                 : Failure::connectionUnavailable));
            case Outcome::authenticationRequired:
                co_return end(mutationFailed(Failure::authenticationRequired));
            case Outcome::unavailable:
                co_return end(mutationFailed(Failure::connectionUnavailable));
            case Outcome::cancelled:
                break;
            }
            co_return end(mutationFailed(Failure::cancelled));
        }
        if (lostReply) {
            makeUnavailable();
            co_return end(mutationFailed(Failure::connectionUnavailable));
        }
        if (*apiError == APIError::unauthorized) {
            if (!isLive())
                co_return end(mutationFailed(Failure::cancelled));
            co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
            co_return end(mutationFailed(Failure::authenticationRequired));
        }
        // The service answered and refused: the revision it stood on is still the known one.
        if (!stop.stop_requested() && isCurrentForFallback())
            recordMaterialRevisionEvidence(projectID, revision, true);
        co_return end(mutationFailed(Failure::invalidServerState));
    };

    QCoro::Task<TokenStoreResult<std::optional<QString>>> reading = tokenStore->read();
    const TokenStoreResult<std::optional<QString>> stored = co_await std::move(reading);
    if (!self)
        co_return mutationFailed(Failure::cancelled);
    if (!stored) {
        makeUnavailable();
        co_return end(mutationFailed(Failure::connectionUnavailable));
    }
    if (!stored->has_value() || (*stored)->isEmpty()) {
        if (!isLive())
            co_return end(mutationFailed(Failure::cancelled));
        recordMaterialRevisionEvidence(projectID, revision, true);
        co_return end(mutationFailed(Failure::authenticationRequired));
    }
    sessionToken = **stored;

    QCoro::Task<APICallOutcome<AudioStoryMutationResponse>> sending =
        api->mutateStory(projectID, mutation, revision, sessionToken, stop);
    const APICallOutcome<AudioStoryMutationResponse> written = co_await std::move(sending);
    if (!self)
        co_return mutationFailed(Failure::cancelled);
    if (!written) {
        if (const auto *conflict = written.error().get<MaterialRevisionConflict>()) {
            const qint64 currentRevision = conflict->currentRevision;
            QCoro::Task<Result> settling = settleConflict(currentRevision);
            co_return co_await std::move(settling);
        }
        QCoro::Task<Result> settling = settleFailure(written.error());
        co_return co_await std::move(settling);
    }
    if (stop.stop_requested()) {
        const APICallError cancellation{Cancelled{}};
        QCoro::Task<Result> settling = settleFailure(cancellation);
        co_return co_await std::move(settling);
    }

    // A write superseded meanwhile leaves the model to whoever superseded it.
    if (!isLive())
        co_return end(reloadedResult());
    const AudioStoryMutationResponse &response = *written;
    // The largest revision has no successor: such a reply cannot be confirmed.
    const bool hasNext = revision < std::numeric_limits<qint64>::max();
    const qint64 next = hasNext ? revision + 1 : revision;
    if (!hasNext || response.revisionEvidence != MaterialRevisionEvidence::value(next)) {
        QCoro::Task<Result> settling = reloadUnconfirmed(next);
        co_return co_await std::move(settling);
    }
    // A read during the write may already have recorded a newer revision than the reply's.
    if (const auto &known = m_refresh.storyRevisionEvidence;
        known && known->projectID == projectID && known->revision > next) {
        QCoro::Task<Result> settling = reloadUnconfirmed(known->revision);
        co_return co_await std::move(settling);
    }
    if (!applyStoryMutationPayload(response, mutation, projectID)) {
        QCoro::Task<Result> settling = reloadUnconfirmed(next);
        co_return co_await std::move(settling);
    }
    // Observers of the publication may have superseded the write; the list and detail stay.
    if (!isLive())
        co_return end(reloadedResult());
    recordMaterialRevisionEvidence(projectID, next, true);
    co_return end(Result(AudioStoryMutationSuccess::committed(response.payload)));
}

AppModel::StoryMutationWrite AppModel::makeStoryMutationWrite()
{
    const QPointer<AppModel> self(this);
    return [self](AudioStoryMutation mutation) { return applyThrough(self, std::move(mutation)); };
}

} // namespace tavlin
