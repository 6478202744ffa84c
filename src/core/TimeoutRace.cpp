/*
 * Lets an operation, a time-out and the caller's stop compete to settle one outcome.
 * RaceCore::start() registers the caller watch, then launches the two sides as tasks; their
 * results and exceptions meet in settleAndStop(), where the winner cancels the tasks. For an idle
 * time-out, ProgressWatch stops the open window at a report, and idleWindows() opens another until
 * one passes without a report or the caller stops.
 */
#include "core/TimeoutRace.h"

#include "core/Sleep.h"

namespace tavlin::detail {

namespace {

QCoro::Task<void> runOperation(std::shared_ptr<RaceCore> race, TaskBody operation, std::stop_token stop)
{
    try {
        co_await operation(std::move(stop));
    } catch (...) {
        // Caught here so that the exception becomes the race's outcome; left to the launcher it
        // would only be logged and the awaiter would not learn of it.
        race->settleException(std::current_exception());
    }
}

QCoro::Task<void> runTimeout(std::shared_ptr<RaceCore> race, TimeoutBody timeout, std::stop_token stop)
{
    try {
        const Cancellable<void> ended = co_await timeout(std::move(stop));
        race->settleFailure(ended ? TimeoutRaceFailure::exceeded : TimeoutRaceFailure::cancelled);
    } catch (...) {
        race->settleException(std::current_exception());
    }
}

} // namespace

void RaceCore::start(std::stop_token caller, TaskBody operation, TimeoutBody timeout)
{
    m_callerWatch =
        std::make_unique<std::stop_callback<CallerStopped>>(std::move(caller), CallerStopped{this});
    // A caller token already stopped runs CallerStopped during the registration above, so the race
    // can be over before either task exists.
    if (isSettled())
        return;
    attach(launchTask("raceTimeout.operation",
                      [race = shared_from_this(), operation = std::move(operation)](std::stop_token stop) {
                          return runOperation(race, operation, stop);
                      }));
    // On the main thread launchTask runs the operation up to its first suspension, so a quick one
    // has already settled the race and needs no time-out.
    if (isSettled())
        return;
    attach(launchTask("raceTimeout.timeout",
                      [race = shared_from_this(), timeout = std::move(timeout)](std::stop_token stop) {
                          return runTimeout(race, timeout, stop);
                      }));
}

bool RaceCore::settleValue(const std::function<void()> &store)
{
    return settleAndStop(store);
}

bool RaceCore::settleFailure(TimeoutRaceFailure outcome)
{
    return settleAndStop([&] { failure = outcome; });
}

bool RaceCore::settleException(std::exception_ptr error)
{
    return settleAndStop([&] { exception = std::move(error); });
}

bool RaceCore::settleAndStop(const std::function<void()> &store)
{
    // A late outcome ends here; only the call that settled the race stops the tasks.
    if (!settle(store))
        return false;
    stopTasks();
    return true;
}

void RaceCore::attach(TaskHandle task)
{
    {
        // Added before the check below: a race settled later finds the task in the list, and one
        // settled earlier is seen by the check.
        std::lock_guard lock(m_tasksMutex);
        m_tasks.push_back(task);
    }
    // A task attached after the outcome was settled missed stopTasks().
    if (isSettled())
        task.cancel();
}

void RaceCore::stopTasks()
{
    std::vector<TaskHandle> tasks;
    {
        std::lock_guard lock(m_tasksMutex);
        tasks = m_tasks;
    }
    // Outside the lock: stop callbacks run inside cancel().
    for (const TaskHandle &task : tasks)
        task.cancel();
}

void RaceCore::finish()
{
    // Destroying the watch waits for a CallerStopped running on another thread, which uses a plain
    // pointer to this race.
    m_callerWatch.reset();
    stopTasks();
}

void RaceCore::CallerStopped::operator()() const noexcept
{
    race->settleFailure(TimeoutRaceFailure::cancelled);
}

void ProgressWatch::report()
{
    std::optional<std::stop_source> window;
    {
        std::lock_guard lock(m_mutex);
        ++m_reports;
        // Taking the window out makes a burst of reports stop it once; the later ones only raise
        // the count.
        window = std::exchange(m_window, std::nullopt);
    }
    // Outside the lock: the window's stop callbacks run inside request_stop().
    if (window)
        window->request_stop();
}

std::uint64_t ProgressWatch::open(std::stop_source window)
{
    // One lock covers both steps, so a report is either in the returned count or stops this
    // window.
    std::lock_guard lock(m_mutex);
    m_window = std::move(window);
    return m_reports;
}

bool ProgressWatch::close(std::uint64_t seen)
{
    std::lock_guard lock(m_mutex);
    m_window.reset();
    return m_reports != seen;
}

namespace {

QCoro::Task<Cancellable<void>> idleWindows(std::shared_ptr<ProgressWatch> watch, TimeoutBody window,
                                           std::stop_token stop)
{
    for (;;) {
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
        // A stopped source cannot be reset, so each window gets its own.
        std::stop_source current;
        const std::stop_callback forward(stop, [current]() mutable { current.request_stop(); });
        // If open() returns 4 and a report comes, the count is 5, close(4) is true and the loop
        // goes round. Without a report close(4) is false and the window's own ending is passed on.
        const std::uint64_t seen = watch->open(current);
        const Cancellable<void> ended = co_await window(current.get_token());
        // A report during the window, even one that came as it ended, begins the next one.
        const bool moved = watch->close(seen);
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
        if (!moved)
            co_return ended;
    }
}

} // namespace

TimeoutBody idleTimeout(std::shared_ptr<ProgressWatch> watch, TimeoutBody window)
{
    return [watch = std::move(watch), window = std::move(window)](std::stop_token stop) {
        return idleWindows(watch, window, std::move(stop));
    };
}

TimeoutBody sleepTimeout(std::chrono::milliseconds limit)
{
    return [limit](std::stop_token stop) { return sleepFor(limit, std::move(stop)); };
}

} // namespace tavlin::detail
