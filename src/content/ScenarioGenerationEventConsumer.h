#pragma once

#include "api/TokenStore.h"
#include "api/operations/ScenarioGenerationService.h"
#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioGenerationRequest.h"
#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// How a generation run waits and reconnects after a lost connection or an answer that the
// generation is already running.
struct ScenarioGenerationRecoveryPolicy
{
    using Sleeper = std::function<QCoro::Task<Cancellable<void>>(std::uint64_t nanoseconds, std::stop_token stop)>;
    using Clock = std::function<std::uint64_t()>;

    // Entry n is the wait before reconnection n + 1; the length is the budget per run.
    QList<std::uint64_t> backoffNanoseconds;
    // Entry n is the wait before poll n + 1 of a generation reported running.
    QList<std::uint64_t> inProgressBackoffNanoseconds;
    // The longest wait from the first already-running answer of a recovery; none: unbounded.
    std::optional<std::uint64_t> inProgressHorizonNanoseconds;
    // Repeat the last in-progress wait once they are used up (otherwise give up).
    bool repeatsInProgressBackoff = false;
    Sleeper sleeper;    // fails with cancelled when stopped during the wait
    Clock monotonicNow; // nanoseconds

    // 0.25 s and 0.75 s reconnections; polls after 0.5, 1, 2, 4, 8 s and then every 8 s, for
    // at most 900 s; the event loop's sleep and the monotonic clock.
    static ScenarioGenerationRecoveryPolicy live();
};

// A generation whose stream stopped before its end and that can be continued.
struct ScenarioGenerationInterruption
{
    enum class Cause { openedBodyTransportLoss, generationInProgress };

    ScenarioGenerationRequest request;
    ScenarioGenerationContinuationHandle continuation;
    ScenarioGenerationProgress progress;
    qint64 automaticRecoveryAttempts = 0;
    qint64 inProgressRecoveryAttempts = 0;
    Cause cause = Cause::openedBodyTransportLoss;

    bool operator==(const ScenarioGenerationInterruption &) const = default;
};

// How a generation run can end without a story. A token store error comes from the service's
// start unchanged.
using ScenarioGenerationRunError = std::variant<Cancelled, ScenarioGenerationInterruption,
                                                ScenarioGenerationEventError, ScenarioGenerationFailure,
                                                TokenStoreError>;
using ScenarioGenerationRunResult = std::expected<ScenarioGenerationResult, ScenarioGenerationRunError>;

// Receives every changed progress snapshot; awaited before the next event is read.
using ScenarioGenerationProgressHandler = std::function<QCoro::Task<void>(ScenarioGenerationProgress)>;

// Runs story generations: reads their event streams into progress, and recovers lost
// connections and generations reported running within the recovery policy. A value; each run
// works on a copy. Every operation takes the run's stop token, where a stop is the task's
// cancellation.
struct ScenarioGenerationEventConsumer
{
    ScenarioGenerationRecoveryPolicy recoveryPolicy;

    // A fresh run: starts the generation and runs it to its end, the recovery included. Once
    // the stream is open, a stop makes the service forget the continuation.
    QCoro::Task<ScenarioGenerationRunResult> generate(ScenarioGenerationRequest request,
                                                      std::shared_ptr<ScenarioGenerationService> service,
                                                      ScenarioGenerationProgressHandler onProgress,
                                                      std::stop_token stop) const;

    // The fresh run once its stream is open: consumes it from the initial progress and hands
    // an interruption to the recovery.
    QCoro::Task<ScenarioGenerationRunResult> consumeOrRecover(ScenarioGenerationStream stream,
                                                              ScenarioGenerationRequest request,
                                                              std::shared_ptr<ScenarioGenerationService> service,
                                                              ScenarioGenerationProgressHandler onProgress,
                                                              std::stop_token stop) const;

    // Reads one stream to its end, folding every event into a copy of progress and handing
    // each changed snapshot to onProgress. The two counters are copied into any interruption.
    QCoro::Task<ScenarioGenerationRunResult>
    consume(ScenarioGenerationStream stream, ScenarioGenerationRequest request, ScenarioGenerationProgress progress,
            qint64 automaticRecoveryAttempts, qint64 inProgressRecoveryAttempts, bool resetsProgressOnFirstContent,
            ScenarioGenerationProgressHandler onProgress, std::stop_token stop) const;

    // The recovery loop: waits, reopens and consumes until a result, a failure, the horizon,
    // or the budget runs out (then the interruption itself, not retrying).
    QCoro::Task<ScenarioGenerationRunResult> recover(ScenarioGenerationInterruption interruption,
                                                     std::shared_ptr<ScenarioGenerationService> service,
                                                     ScenarioGenerationProgressHandler onProgress,
                                                     std::stop_token stop) const;

    // Continues an interrupted generation on the user's retry, with a fresh automatic budget
    // once the reopened stream is read. A stop makes the service forget the continuation.
    QCoro::Task<ScenarioGenerationRunResult> continueGeneration(ScenarioGenerationInterruption interruption,
                                                                std::shared_ptr<ScenarioGenerationService> service,
                                                                ScenarioGenerationProgressHandler onProgress,
                                                                std::stop_token stop) const;

    // Reopens the interruption's continuation and checks that the stream carries it.
    QCoro::Task<std::expected<ScenarioGenerationStream, ScenarioGenerationRunError>>
    resumeStream(ScenarioGenerationInterruption interruption, std::shared_ptr<ScenarioGenerationService> service,
                 std::stop_token stop) const;

    // The wait before the next reopening of the interruption, or none to give up. The horizon
    // start is set once a recovery has seen a generation reported running.
    std::optional<std::uint64_t> nextRecoveryDelay(const ScenarioGenerationInterruption &interruption,
                                                   std::optional<std::uint64_t> horizonStart) const;
};

} // namespace tavlin
