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

// The timer family of the preparation steps; a timer ends normally when the time is up.
using TimelinePreparationTimeout =
    std::function<QCoro::Task<Cancellable<void>>(TimelinePreparationBoundary, std::stop_token)>;

// The one limit of every timeline step and of the current-materials fetch when the
// composition injects no timer of its own.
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

// Bounds the current-materials fetch by the model's hydration time-out; the fetch's own
// failure travels inside its outcome.
QCoro::Task<std::expected<APICallOutcome<ProjectCurrentMaterials>, TimelineOperationTimeoutError>>
withAudioCloudHydrationTimeout(std::stop_token caller, TimeoutBody audioCloudHydrationTimeout,
                               TimedOperation<APICallOutcome<ProjectCurrentMaterials>> operation);

} // namespace tavlin
