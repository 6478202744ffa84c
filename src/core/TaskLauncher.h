#pragma once

// How a model flow uses the async core:
//
//   void SearchModel::search(QString text)
//   {
//       // Cancels the previous search; its late results are no longer current.
//       m_searchSlot.start("search", [this, text](std::stop_token stop, FlowGeneration::Value g) {
//           return runSearch(text, stop, g);
//       });
//   }
//
//   QCoro::Task<void> SearchModel::runSearch(QString text, std::stop_token stop,
//                                            FlowGeneration::Value g)
//   {
//       if (!co_await sleepFor(300ms, stop)) // typing pause; fails with `cancelled`
//           co_return;
//       auto find = [api = m_api, text](std::stop_token s) { return api->find(text, s); };
//       auto found = co_await raceTimeout<Cancellable<Results>>(stop, 10s, find); // named first
//       // The slot cancels on destruction, so a stopped token is tested before `this`.
//       if (stop.stop_requested() || !m_searchSlot.isCurrent(g))
//           co_return;
//       if (!found)
//           setSearchFailure(found.error()); // TimeoutRaceFailure::exceeded
//       else if (*found)
//           setResults(**found);
//   }

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// A small priority scale; a higher value runs first on the shared pool.
enum class TaskPriority : std::uint8_t { background = 9, utility = 17, medium = 21, userInitiated = 25 };

// The executor a task's operation must start and run on.
enum class TaskIsolation {
    mainThread, // the main thread's event loop (model flows and other main-thread owners)
    none,       // the shared thread pool
};

// A started task: copies share it. Cancelling requests a stop through the task's token;
// the body ends when it next tests that token or its wait ends with `cancelled`.
// A default-constructed handle is an already finished task.
class TaskHandle
{
public:
    TaskHandle() = default;

    void cancel() const;
    bool isCancelled() const;
    bool isFinished() const;
    std::stop_token stopToken() const;
    // The diagnostic name; "task" when none was given.
    const char *name() const;
    bool hasName() const;
    // The priority the task was started with; none: unspecified, the scheduler's own.
    std::optional<TaskPriority> priority() const;

    // Completes (on the awaiting thread) once the body has ended, however it ended.
    QCoro::Task<void> waitForFinished() const;

    struct State;

private:
    friend TaskHandle launchTask(const char *, std::function<QCoro::Task<void>(std::stop_token)>,
                                 std::stop_source);
    friend TaskHandle startNamedTask(std::optional<QString>, std::optional<TaskPriority>, TaskIsolation,
                                     std::function<QCoro::Task<void>(std::stop_token)>);
    explicit TaskHandle(std::shared_ptr<State> state) : d(std::move(state)) {}

    std::shared_ptr<State> d;
};

using TaskBody = std::function<QCoro::Task<void>(std::stop_token)>;

// Starts body on the main thread: at once when called there (the body runs up to its first
// suspension before this returns), otherwise through the main thread's event loop. A body
// cancelled before it started never runs. The launcher keeps the body's closure alive until
// the body ends, so a coroutine lambda may capture, always by value; no exception leaves
// the task: it is logged and the task counts as finished.
TaskHandle launchTask(const char *name, TaskBody body);
// The same with a given stop source (for one linked to a parent flow); the handle cancels it.
TaskHandle launchTask(const char *name, TaskBody body, std::stop_source stop);

// Starts operation on its isolation's executor and returns before any of it runs: a main-thread
// operation starts from the main event loop once the caller has returned to it, one without
// isolation on the shared thread pool (at the given priority; it must not await anything that
// needs an event loop). Unlike launchTask, an operation cancelled before it started still
// runs and sees the stopped token at its first check. The generation counters of the caller,
// not this routine, decide whether a result is applied. Callable from any thread.
TaskHandle startNamedTask(std::optional<QString> name, std::optional<TaskPriority> priority,
                          TaskIsolation isolation, TaskBody operation);
// Main-thread isolation, the usual case for model flows.
inline TaskHandle startNamedTask(std::optional<QString> name, std::optional<TaskPriority> priority,
                                 TaskBody operation)
{
    return startNamedTask(std::move(name), priority, TaskIsolation::mainThread, std::move(operation));
}

} // namespace tavlin
