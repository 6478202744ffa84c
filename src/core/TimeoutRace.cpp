#include "core/TimeoutRace.h"

#include "core/Sleep.h"

namespace tavlin::detail {

namespace {

QCoro::Task<void> runOperation(std::shared_ptr<RaceCore> race, TaskBody operation, std::stop_token stop)
{
    try {
        co_await operation(std::move(stop));
    } catch (...) {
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
    if (isSettled())
        return;
    attach(launchTask("raceTimeout.operation",
                      [race = shared_from_this(), operation = std::move(operation)](std::stop_token stop) {
                          return runOperation(race, operation, stop);
                      }));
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
    if (!settle(store))
        return false;
    stopTasks();
    return true;
}

void RaceCore::attach(TaskHandle task)
{
    {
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
    m_callerWatch.reset();
    stopTasks();
}

void RaceCore::CallerStopped::operator()() const noexcept
{
    race->settleFailure(TimeoutRaceFailure::cancelled);
}

TimeoutBody sleepTimeout(std::chrono::milliseconds limit)
{
    return [limit](std::stop_token stop) { return sleepFor(limit, std::move(stop)); };
}

} // namespace tavlin::detail
