// GCC 12 reports parts of the run error variant as maybe-uninitialized when a failure is copied
// into it; the variant is always initialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "content/ScenarioGenerationEventConsumer.h"

#include <algorithm>

namespace tavlin {

namespace {

using Cause = ScenarioGenerationInterruption::Cause;
using Category = ScenarioGenerationEventErrorCategory;
using EventKind = ScenarioGenerationEventKind;

// In-progress polls never come closer together than this.
constexpr std::uint64_t minimumInProgressWaitNanoseconds = 250'000'000;

ScenarioGenerationRunResult recoveryFailWith(ScenarioGenerationRunError error)
{
    return std::unexpected(std::move(error));
}

std::uint64_t now(const ScenarioGenerationRecoveryPolicy &policy)
{
    // Without a clock each reading is 0, so elapsed time stays 0 and a horizon above zero never
    // runs out.
    return policy.monotonicNow ? policy.monotonicNow() : 0;
}

// A clock reading before the start counts as no time at all.
std::uint64_t elapsedSince(const ScenarioGenerationRecoveryPolicy &policy, std::uint64_t start)
{
    const std::uint64_t reading = now(policy);
    // The comparison keeps the unsigned subtraction from wrapping to a huge value, which would end
    // the horizon at once.
    return reading > start ? reading - start : 0;
}

// The horizon error once the in-progress horizon has run out; the service then forgets the
// generation, as no retry may reopen it.
std::optional<ScenarioGenerationEventError>
expiredHorizon(const ScenarioGenerationRecoveryPolicy &policy, std::optional<std::uint64_t> horizonStart,
               qint64 pollCount, ScenarioGenerationService &service,
               const ScenarioGenerationContinuationHandle &continuation)
{
    // The horizon start is empty until the first in-progress interruption, so a run that only
    // loses its connection has no horizon.
    if (!policy.inProgressHorizonNanoseconds || !horizonStart)
        return std::nullopt;
    const std::uint64_t elapsed = elapsedSince(policy, *horizonStart);
    if (elapsed < *policy.inProgressHorizonNanoseconds)
        return std::nullopt;
    service.discardContinuation(continuation);
    return ScenarioGenerationEventError{Category::generationHorizonExpired, EventKind::stream, elapsed, pollCount};
}

// The outcome of a failed reopening or consumption inside the recovery: the next interruption
// to wait out, or the end of the run.
std::expected<ScenarioGenerationInterruption, ScenarioGenerationRunError>
classifyRecoveryError(ScenarioGenerationRunError error)
{
    if (std::holds_alternative<Cancelled>(error))
        return std::unexpected(ScenarioGenerationRunError(cancelled));
    // Only an interruption becomes the expected value, which keeps the recovery loop going; the
    // other errors end the run.
    if (auto *interruption = std::get_if<ScenarioGenerationInterruption>(&error))
        return std::move(*interruption);
    return std::unexpected(std::move(error));
}

using ReopeningOutcome = std::expected<ScenarioGenerationStream, ScenarioGenerationRunError>;

// Checks a reopened stream, or classifies why the service could not reopen it.
ReopeningOutcome reopeningOutcome(ScenarioGenerationStreamResult resumed,
                                  ScenarioGenerationInterruption interruption, bool repeatsInProgressBackoff,
                                  bool stopped)
{
    if (resumed) {
        // A stop wins over a stream that was reopened successfully, and is tested before the
        // identity check so that it reports a cancellation and not a mismatch.
        if (stopped)
            return std::unexpected(ScenarioGenerationRunError(cancelled));
        // The stream must carry the continuation that was asked for; otherwise events of another
        // generation would be added to this progress.
        if (resumed->continuation != interruption.continuation)
            return std::unexpected(ScenarioGenerationRunError(
                ScenarioGenerationEventError{Category::identityMismatch, EventKind::continuation, {}, {}}));
        return std::move(*resumed);
    }

    const ScenarioGenerationServiceError &error = resumed.error();
    if (std::holds_alternative<Cancelled>(error))
        return std::unexpected(ScenarioGenerationRunError(cancelled));
    // An event error, or a failure of a kind other than connection, ends the run here. What passes
    // both tests goes back as an interruption and may be tried again.
    if (const auto *eventError = std::get_if<ScenarioGenerationEventError>(&error))
        return std::unexpected(ScenarioGenerationRunError(*eventError));
    if (const auto *failure = std::get_if<ScenarioGenerationFailure>(&error);
        failure && failure->kind != ScenarioGenerationFailure::Kind::connection)
        return std::unexpected(ScenarioGenerationRunError(*failure));

    // A reopening lost on the connection, or failing otherwise, is waited out again. Where
    // in-progress polls repeat, it counts against the reconnections.
    if (repeatsInProgressBackoff)
        interruption.cause = Cause::openedBodyTransportLoss;
    // The interruption keeps the attempt counts it was passed in with. Inside recover they already
    // include the wait just made, so repeated failures move along the backoff list instead of
    // starting it over.
    return std::unexpected(ScenarioGenerationRunError(std::move(interruption)));
}

} // namespace

// Each turn of the loop marks the progress as retrying, picks a delay, sleeps, reopens the stream
// and consumes it. A failure that classifies as an interruption becomes the working state of the
// next turn; a result, a cancellation, another error, an expired horizon or a used-up backoff ends
// the run. The stop token is tested again around the waits, since a stop can arrive while the
// coroutine is suspended.
QCoro::Task<ScenarioGenerationRunResult> ScenarioGenerationEventConsumer::recover(
    ScenarioGenerationInterruption interruption, std::shared_ptr<ScenarioGenerationService> service,
    ScenarioGenerationProgressHandler onProgress, std::stop_token stop) const
{
    // The copy lives in the coroutine frame, so the policy reference below stays valid across
    // suspensions even if the consumer it was called on is gone.
    const ScenarioGenerationEventConsumer self = *this;
    const ScenarioGenerationRecoveryPolicy &policy = self.recoveryPolicy;
    ScenarioGenerationInterruption working = std::move(interruption);
    std::optional<std::uint64_t> horizonStart;

    for (;;) {
        if (stop.stop_requested())
            co_return recoveryFailWith(cancelled);
        // The start is set once and kept for later turns, also when the cause changes to a
        // transport loss, so the horizon covers the polls together and not each one anew.
        if (working.cause == Cause::generationInProgress && !horizonStart)
            horizonStart = now(policy);
        if (auto expired = expiredHorizon(policy, horizonStart, working.inProgressRecoveryAttempts, *service,
                                          working.continuation))
            co_return recoveryFailWith(*expired);

        ScenarioGenerationProgress marked = working.progress;
        // markRetrying answers false when the flag is already set. As the marked progress is
        // carried into the next turn, a row of failed reopenings publishes the retry state once.
        if (marked.markRetrying() && onProgress) {
            auto publishing = onProgress(marked);
            co_await std::move(publishing);
        }

        const std::optional<std::uint64_t> delay = self.nextRecoveryDelay(working, horizonStart);
        // No delay means the backoff for this cause is used up. The interruption itself is
        // returned as the error, with the retry flag cleared as nothing is being retried any more,
        // and continueGeneration can take it up again.
        if (!delay) {
            ScenarioGenerationInterruption handedBack = working;
            handedBack.progress.isRetrying = false;
            co_return recoveryFailWith(std::move(handedBack));
        }

        // The attempt is counted in a separate copy before the sleep, while working keeps the old
        // counts for the horizon test after it. With no attempts made, the delay comes from index
        // 0 and the next turn looks at index 1.
        ScenarioGenerationInterruption next = working;
        next.progress = std::move(marked);
        if (working.cause == Cause::openedBodyTransportLoss)
            ++next.automaticRecoveryAttempts;
        else
            ++next.inProgressRecoveryAttempts;

        // Without a sleeper the stream is reopened with no wait. The sleeper gets the stop token,
        // and a sleep that fails ends the run with its error.
        if (policy.sleeper) {
            auto sleeping = policy.sleeper(*delay, stop);
            const Cancellable<void> slept = co_await std::move(sleeping);
            if (!slept)
                co_return recoveryFailWith(slept.error());
        }

        if (working.cause == Cause::generationInProgress) {
            // A test right after an in-progress wait reports the polls made before it.
            if (stop.stop_requested())
                co_return recoveryFailWith(cancelled);
            if (auto expired = expiredHorizon(policy, horizonStart, working.inProgressRecoveryAttempts,
                                              *service, working.continuation))
                co_return recoveryFailWith(*expired);
        }
        working = std::move(next);
        if (stop.stop_requested())
            co_return recoveryFailWith(cancelled);
        // This test also covers a turn that waited out a transport loss, which skips the one
        // above: a horizon started by an earlier poll keeps running meanwhile.
        if (auto expired = expiredHorizon(policy, horizonStart, working.inProgressRecoveryAttempts, *service,
                                          working.continuation))
            co_return recoveryFailWith(*expired);

        auto reopening = self.resumeStream(working, service, stop);
        std::expected<ScenarioGenerationStream, ScenarioGenerationRunError> reopened =
            co_await std::move(reopening);
        // The retry flag stays set on this path, because the cleared progress is published only
        // after a stream was reopened.
        if (!reopened) {
            auto classified = classifyRecoveryError(std::move(reopened.error()));
            if (!classified)
                co_return recoveryFailWith(std::move(classified.error()));
            working = std::move(*classified);
            continue;
        }
        // resumeStream has tested the token already, but a stop may come before this coroutine
        // runs on. The events are dropped before the cancellation is returned.
        if (stop.stop_requested()) {
            reopened->events.reset();
            co_return recoveryFailWith(cancelled);
        }

        ScenarioGenerationProgress resumed = working.progress;
        resumed.isRetrying = false;
        if (onProgress) {
            auto publishing = onProgress(resumed);
            co_await std::move(publishing);
        }

        // The current attempt counts go along with the stream, unlike in continueGeneration, which
        // passes zeros: a stream that reopens does not by itself renew the budget here.
        auto consuming = self.consume(std::move(*reopened), working.request, std::move(resumed),
                                      working.automaticRecoveryAttempts, working.inProgressRecoveryAttempts,
                                      true, onProgress, stop);
        ScenarioGenerationRunResult outcome = co_await std::move(consuming);
        if (outcome)
            co_return outcome;
        auto classified = classifyRecoveryError(std::move(outcome.error()));
        if (!classified)
            co_return recoveryFailWith(std::move(classified.error()));
        working = std::move(*classified);
    }
}

// Takes up a generation from an interruption handed back earlier. It reopens the stream at once,
// without a delay, and hands over to recover when the reopening or the consumption ends in another
// interruption.
QCoro::Task<ScenarioGenerationRunResult> ScenarioGenerationEventConsumer::continueGeneration(
    ScenarioGenerationInterruption interruption, std::shared_ptr<ScenarioGenerationService> service,
    ScenarioGenerationProgressHandler onProgress, std::stop_token stop) const
{
    const ScenarioGenerationEventConsumer self = *this;
    const ScenarioGenerationContinuationHandle continuation = interruption.continuation;
    // The callback stays registered until the coroutine ends, so it also covers a recovery started
    // below. It runs at once if the stop was already requested, and it captures the service and
    // the handle by value so that both are there whenever it runs.
    const std::stop_callback discardOnStop(
        stop, [service, continuation] { service->discardContinuation(continuation); });

    // resumeStream takes its own copy of the interruption, which leaves the progress and request
    // here intact for the consumption below.
    auto reopening = self.resumeStream(interruption, service, stop);
    std::expected<ScenarioGenerationStream, ScenarioGenerationRunError> reopened =
        co_await std::move(reopening);
    if (!reopened) {
        auto *handedBack = std::get_if<ScenarioGenerationInterruption>(&reopened.error());
        if (!handedBack)
            co_return recoveryFailWith(std::move(reopened.error()));
        ScenarioGenerationInterruption interrupted = std::move(*handedBack);
        auto recovering = self.recover(std::move(interrupted), service, std::move(onProgress), stop);
        ScenarioGenerationRunResult recovered = co_await std::move(recovering);
        co_return recovered;
    }

    ScenarioGenerationProgress progress = interruption.progress;
    // Progress that recover handed back has the flag cleared already; publishing only when it was
    // set avoids a snapshot without any change.
    if (progress.isRetrying) {
        progress.isRetrying = false;
        if (onProgress) {
            auto publishing = onProgress(progress);
            co_await std::move(publishing);
        }
    }

    // The user's retry starts a fresh automatic budget.
    auto consuming = self.consume(std::move(*reopened), interruption.request, std::move(progress), 0, 0, true,
                                  onProgress, stop);
    ScenarioGenerationRunResult outcome = co_await std::move(consuming);
    if (outcome)
        co_return outcome;
    if (auto *interrupted = std::get_if<ScenarioGenerationInterruption>(&outcome.error())) {
        ScenarioGenerationInterruption handed = std::move(*interrupted);
        auto recovering = self.recover(std::move(handed), service, std::move(onProgress), stop);
        ScenarioGenerationRunResult recovered = co_await std::move(recovering);
        co_return recovered;
    }
    // A cancellation or a final error is passed on unchanged; only an interruption leads into the
    // recovery.
    co_return outcome;
}

QCoro::Task<std::expected<ScenarioGenerationStream, ScenarioGenerationRunError>>
ScenarioGenerationEventConsumer::resumeStream(ScenarioGenerationInterruption interruption,
                                              std::shared_ptr<ScenarioGenerationService> service,
                                              std::stop_token stop) const
{
    // Read before the first suspension, so nothing of this object is needed once the service has
    // answered.
    const bool repeatsInProgressBackoff = recoveryPolicy.repeatsInProgressBackoff;
    auto resuming = service->resumeGeneration(interruption.continuation, stop);
    ScenarioGenerationStreamResult resumed = co_await std::move(resuming);
    // The stop state is read after the service has answered, so a stop made during the reopening
    // turns even a good stream into a cancellation.
    ReopeningOutcome outcome = reopeningOutcome(std::move(resumed), std::move(interruption),
                                                repeatsInProgressBackoff, stop.stop_requested());
    co_return outcome;
}

std::optional<std::uint64_t>
ScenarioGenerationEventConsumer::nextRecoveryDelay(const ScenarioGenerationInterruption &interruption,
                                                   std::optional<std::uint64_t> horizonStart) const
{
    const ScenarioGenerationRecoveryPolicy &policy = recoveryPolicy;
    if (interruption.cause == Cause::openedBodyTransportLoss) {
        const qint64 index = interruption.automaticRecoveryAttempts;
        // The attempts made so far are the index of the next wait. With three entries, attempts 0,
        // 1 and 2 wait and attempt 3 gets no delay. This list never repeats, whatever the policy
        // says for in-progress polls.
        if (index < 0 || index >= policy.backoffNanoseconds.size())
            return std::nullopt;
        return policy.backoffNanoseconds.at(index);
    }

    const QList<std::uint64_t> &waits = policy.inProgressBackoffNanoseconds;
    const qint64 index = interruption.inProgressRecoveryAttempts;
    if (index < 0)
        return std::nullopt;
    std::uint64_t wait = 0;
    // With waits of 1 s and 2 s and five polls made, a repeating policy waits 2 s again and any
    // other gives up. An empty list gives up in both cases.
    if (index < waits.size())
        wait = waits.at(index);
    else if (!waits.isEmpty() && policy.repeatsInProgressBackoff)
        wait = waits.constLast();
    else
        return std::nullopt;
    // The minimum is applied before the cut to the horizon, so the last wait may be shorter than
    // 250 ms.
    wait = std::max(wait, minimumInProgressWaitNanoseconds);

    if (policy.inProgressHorizonNanoseconds && horizonStart) {
        const std::uint64_t horizon = *policy.inProgressHorizonNanoseconds;
        const std::uint64_t elapsed = elapsedSince(policy, *horizonStart);
        // With a horizon of 60 s and 59.9 s elapsed, a 2 s wait shrinks to 100 ms, so the run
        // wakes at the horizon rather than long after it. The comparison also keeps the unsigned
        // subtraction from wrapping once the horizon has passed.
        wait = std::min(wait, elapsed >= horizon ? 0 : horizon - elapsed);
    }
    return wait;
}

} // namespace tavlin
