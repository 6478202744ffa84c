#pragma once

#include "core/Cancellation.h"
#include "core/OneShot.h"
#include "core/TaskLauncher.h"
#include "core/WorkProgress.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tavlin {

enum class TimeoutRaceFailure { exceeded, cancelled };

// Ends normally when the time is up; fails with `cancelled` when stopped first.
using TimeoutBody = std::function<QCoro::Task<Cancellable<void>>(std::stop_token)>;

namespace detail {

// The part of a race that does not depend on the operation's result type.
class RaceCore : public OneShotCore, public std::enable_shared_from_this<RaceCore>
{
public:
    // Watches the caller, then starts the operation and the time-out, each as its own task;
    // whatever is settled first (also while starting) stops the rest.
    void start(std::stop_token caller, TaskBody operation, TimeoutBody timeout);
    bool settleValue(const std::function<void()> &store);
    bool settleFailure(TimeoutRaceFailure failure);
    bool settleException(std::exception_ptr error);
    // Once the outcome is taken: stops both tasks and the caller watch.
    void finish();

    // Written while settling; read only after the race has been awaited.
    std::optional<TimeoutRaceFailure> failure;
    std::exception_ptr exception;

private:
    struct CallerStopped
    {
        RaceCore *race;
        void operator()() const noexcept;
    };

    bool settleAndStop(const std::function<void()> &store);
    void attach(TaskHandle task);
    void stopTasks();

    std::mutex m_tasksMutex;
    std::vector<TaskHandle> m_tasks;
    // Last, so it is unregistered (waiting for a running callback) before the rest goes.
    std::unique_ptr<std::stop_callback<CallerStopped>> m_callerWatch;
};

template<class T> struct RaceState final : RaceCore
{
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

template<class T>
QCoro::Task<void> settleWithResult(std::shared_ptr<RaceState<T>> race,
                                   std::function<QCoro::Task<T>(std::stop_token)> operation,
                                   std::stop_token stop)
{
    if constexpr (std::is_void_v<T>) {
        co_await operation(std::move(stop));
        race->settleValue([&] { race->value.emplace(); });
    } else {
        auto result = co_await operation(std::move(stop));
        race->settleValue([&] { race->value.emplace(std::move(result)); });
    }
}

TimeoutBody sleepTimeout(std::chrono::milliseconds limit);

// Counts the progress reports of one piece of work and stops the time-out window that is open
// when one arrives. Reports come from any thread.
class ProgressWatch
{
public:
    void report();
    // Opens a window that the next report stops; returns the reports counted so far.
    std::uint64_t open(std::stop_source window);
    // Closes the open window; whether a report came since `seen`.
    bool close(std::uint64_t seen);

private:
    std::mutex m_mutex;
    std::uint64_t m_reports = 0;
    std::optional<std::stop_source> m_window;
};

// Runs `window` again and again while progress is reported during it: ends as `window` ends only
// once a whole window has passed without a report.
TimeoutBody idleTimeout(std::shared_ptr<ProgressWatch> watch, TimeoutBody window);

} // namespace detail

// Races operation against timeout. The first of: the operation's result, the time-out
// ending (`exceeded`, or `cancelled` if it failed with `cancelled`), the caller's stop
// (also one requested before the call) settles the outcome; the call returns with it at once
// and stops both tasks without waiting for the loser, whose later result is dropped. Both
// closures therefore own their state (capture by value). An exception from either closure,
// if it comes first, is rethrown to the awaiter.
template<class T>
QCoro::Task<std::expected<T, TimeoutRaceFailure>>
raceTimeout(std::stop_token caller, TimeoutBody timeout,
            std::type_identity_t<std::function<QCoro::Task<T>(std::stop_token)>> operation)
{
    auto race = std::make_shared<detail::RaceState<T>>();
    race->start(
        std::move(caller),
        [race, operation = std::move(operation)](std::stop_token stop) {
            return detail::settleWithResult<T>(race, operation, std::move(stop));
        },
        std::move(timeout));
    co_await detail::OneShotAwaiter(race);
    race->finish();

    if (race->exception)
        std::rethrow_exception(race->exception);
    if (race->failure)
        co_return std::unexpected(*race->failure);
    if constexpr (std::is_void_v<T>)
        co_return std::expected<void, TimeoutRaceFailure>();
    else
        co_return std::move(*race->value);
}

// The same with sleepFor(limit) as the time-out.
template<class T>
QCoro::Task<std::expected<T, TimeoutRaceFailure>>
raceTimeout(std::stop_token caller, std::chrono::milliseconds limit,
            std::type_identity_t<std::function<QCoro::Task<T>(std::stop_token)>> operation)
{
    return raceTimeout<T>(std::move(caller), detail::sleepTimeout(limit), std::move(operation));
}

// Races operation against the time it goes without progress: `window` begins anew at every report
// of the operation's progress, which then goes on to `forward`, so only a whole window without a
// report ends the race with `exceeded`. Otherwise as raceTimeout: a hung operation still ends, a
// slow one that keeps reporting does not.
template<class T>
QCoro::Task<std::expected<T, TimeoutRaceFailure>>
raceIdleTimeout(std::stop_token caller, TimeoutBody window, WorkProgress forward,
                std::type_identity_t<std::function<QCoro::Task<T>(WorkProgress, std::stop_token)>> operation)
{
    auto watch = std::make_shared<detail::ProgressWatch>();
    WorkProgress progress([watch, forward = std::move(forward)](WorkAmount amount) {
        watch->report();
        forward.report(amount);
    });
    return raceTimeout<T>(std::move(caller), detail::idleTimeout(watch, std::move(window)),
                          [operation = std::move(operation), progress](std::stop_token stop) {
                              return operation(progress, std::move(stop));
                          });
}

} // namespace tavlin
