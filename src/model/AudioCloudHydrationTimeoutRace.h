#pragma once

#include "api/APIClientProtocol.h"
#include "api/operations/ProjectCurrentMaterials.h"
#include "core/Expected.h"
#include "core/TimeoutRace.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// Why a bounded step gave no result of its own: `exceeded` when the time-out ended first,
// `cancelled` when the waiting task was cancelled first (or the time-out itself was).
using TimelineOperationTimeoutError = TimeoutRaceFailure;

// The record that holds a race's single outcome; the first of the operation's result, the
// time-out and the caller's cancellation settles it and every later one is dropped.
template<class T> using AudioCloudHydrationTimeoutRace = detail::RaceState<T>;

// Which preparation step a timer bounds.
enum class TimelinePreparationBoundary { sanitization, tokenLoad, localMediaLoad, storedRootResolution };

// The timer family of the preparation steps; a timer ends normally when the time is up. For the
// local steps (all but tokenLoad) it is the window between two reports of progress.
using TimelinePreparationTimeout =
    std::function<QCoro::Task<Cancellable<void>>(TimelinePreparationBoundary, std::stop_token)>;

// The one limit of every timeline step and of the current-materials fetch when the
// composition injects no timer of its own. A wait on the service or the keyring has it in all;
// local work that reports its progress has it between two reports (withTimelineIdleTimeout).
inline constexpr std::chrono::seconds defaultTimelineTimeLimit{30};

// Sleeps defaultTimelineTimeLimit; the default of `timelineOperationTimeout` and
// `audioCloudHydrationTimeout`.
TimeoutBody defaultTimelineOperationTimeout();
// The same sleep whatever the boundary.
TimelinePreparationTimeout defaultTimelinePreparationTimeout();
// The timer of one preparation step: the family called with that step's boundary.
TimeoutBody timelinePreparationTimer(TimelinePreparationTimeout timeout,
                                     TimelinePreparationBoundary boundary);

template<class T> using TimedOperation = std::function<QCoro::Task<T>(std::stop_token)>;

// Bounds one timeline step by `timeout` when given, else by the model's `modelTimeout`. An
// operation's own failure travels inside T unchanged; an exception from either closure is
// rethrown.
template<class T>
QCoro::Task<std::expected<T, TimelineOperationTimeoutError>>
withTimelineOperationTimeout(std::stop_token caller, TimeoutBody modelTimeout,
                             std::optional<TimeoutBody> timeout,
                             std::type_identity_t<TimedOperation<T>> operation)
{
    TimeoutBody chosen = timeout ? std::move(*timeout) : std::move(modelTimeout);
    co_return co_await raceTimeout<T>(std::move(caller), std::move(chosen), std::move(operation));
}

template<class T> using ProgressingOperation = std::function<QCoro::Task<T>(WorkProgress, std::stop_token)>;

// Bounds one step of local work by the time it goes without progress: `timer` begins anew at
// every report of the operation, which then goes on to `forward`. A step that stops reporting
// still ends with `exceeded` one timer after its last report, so a slow machine reading a large
// timeline gets there and a hung read does not keep its flow waiting.
template<class T>
QCoro::Task<std::expected<T, TimelineOperationTimeoutError>>
withTimelineIdleTimeout(std::stop_token caller, TimeoutBody timer,
                        std::type_identity_t<ProgressingOperation<T>> operation, WorkProgress forward = {})
{
    co_return co_await raceIdleTimeout<T>(std::move(caller), std::move(timer), std::move(forward),
                                          std::move(operation));
}

// Bounds the current-materials fetch by the model's hydration time-out; the fetch's own
// failure travels inside its outcome.
QCoro::Task<std::expected<APICallOutcome<ProjectCurrentMaterials>, TimelineOperationTimeoutError>>
withAudioCloudHydrationTimeout(std::stop_token caller, TimeoutBody audioCloudHydrationTimeout,
                               TimedOperation<APICallOutcome<ProjectCurrentMaterials>> operation);

} // namespace tavlin
