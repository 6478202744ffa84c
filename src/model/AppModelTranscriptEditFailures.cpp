// How a transcript edit ends when one of its awaits fails, and what a editFailed edit request leaves
// for the refresh that still follows it.
#include "model/AppModelFlowStates.h"

#include <QPointer>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;

TranscriptEditResult editFailed(Failure failure)
{
    return TranscriptEditResult(std::unexpect, failure);
}

bool isAPIError(const std::optional<APICallError> &error, const APIError &expected)
{
    const APIError *api = error ? error->apiError() : nullptr;
    return api && *api == expected;
}

} // namespace

QCoro::Task<TranscriptEditResult>
AppModel::failTranscriptEdit(TranscriptEditRun run, std::optional<APICallError> error, std::stop_token stop)
{
    if (!isTranscriptEditCurrent(run, stop)) {
        // A sign-out alone still leaves the guard to this edit; a newer owner settles it itself.
        if (isTranscriptEditCurrentInSession(run))
            publishTranscriptEditUnavailable(run);
        co_return endTranscriptEdit(run, editFailed(Failure::cancelled));
    }
    if (isAPIError(error, APIError::unauthorized)) {
        QPointer<AppModel> self(this);
        co_await scheduleUnauthorizedSessionClear(run.sessionGeneration, false);
        if (!self)
            co_return editFailed(Failure::authenticationRequired);
        co_return endTranscriptEdit(run, editFailed(Failure::authenticationRequired));
    }
    publishTranscriptEditUnavailable(run);
    Failure failure = Failure::connectionUnavailable;
    if (isAPIError(error, APIError::forbidden))
        failure = Failure::guardUnavailable;
    else if (isAPIError(error, APIError::invalidResponse))
        failure = Failure::invalidServerState;
    co_return endTranscriptEdit(run, editFailed(failure));
}

QCoro::Task<TranscriptEditResult>
AppModel::classifyTranscriptEditFailure(TranscriptEditRun run, APICallError error, std::stop_token stop)
{
    // Whatever the service did with the edit, a superseded edit publishes nothing.
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, editFailed(Failure::cancelled));
    const std::optional<APICallError> reported = error;
    if (isAPIError(reported, APIError::unauthorized) || isAPIError(reported, APIError::forbidden) ||
        error.isCancelled())
        co_return co_await failTranscriptEdit(std::move(run), reported, stop);

    TranscriptEditOutcome outcome;
    outcome.accepted = false;
    if (isAPIError(reported, APIError::httpStatus(409))) {
        outcome.failure = Failure::conflict;
        outcome.guardAfterRefresh = AudioStoryRevisionGuardState::Kind::conflict;
    } else if (isAPIError(reported, APIError::invalidResponse)) {
        outcome.failure = Failure::invalidServerState;
    } else {
        outcome.failure = Failure::connectionUnavailable;
    }
    co_return co_await refreshAfterTranscriptEdit(std::move(run), outcome, stop);
}

} // namespace tavlin
