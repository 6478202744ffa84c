/*
 * Starts coroutine bodies on the main thread or the shared pool and hands back a handle for
 * cancelling, querying and awaiting them. The launch functions create one shared state, give it to
 * runTask() and return a handle to the same state, so a task goes on when its handles are dropped.
 * runTask() passes the body the state's stop token, contains its exceptions and marks the end,
 * which releases those awaiting waitForFinished().
 */
#include "core/TaskLauncher.h"

#include "core/CoreLog.h"
#include "core/OneShot.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <exception>

namespace tavlin {

struct TaskHandle::State
{
    State(const char *taskName, std::stop_source source)
        : name(taskName ? taskName : "task"), hasName(taskName != nullptr), stop(std::move(source))
    {
    }
    State(const std::optional<QString> &taskName, std::optional<TaskPriority> taskPriority, std::stop_source source)
        : name(taskName ? taskName->toUtf8() : QByteArrayLiteral("task")), hasName(taskName.has_value()),
          priority(taskPriority), stop(std::move(source))
    {
    }

    // The const fields are set before the task starts and do not change, so threads may read them
    // without a lock.
    const QByteArray name;
    const bool hasName;
    const std::optional<TaskPriority> priority;
    std::stop_source stop;
    std::atomic<bool> finished = false;
    OneShot<bool> done;
};

namespace {

// Both arguments are taken by value and so live in the coroutine frame: the body's captures stay
// valid across its suspensions, until it has ended.
QCoro::Task<void> runTask(std::shared_ptr<TaskHandle::State> state, TaskBody body, bool runsWhenCancelled = false)
{
    const std::stop_token token = state->stop.get_token();
    if (runsWhenCancelled || !token.stop_requested()) {
        try {
            co_await body(token);
        } catch (const std::exception &error) {
            // The warning names only the task; the exception's own text goes to the debug level.
            qCWarning(lcCore, "task %s ended with an exception", state->name.constData());
            qCDebug(lcCore, "task %s: %s", state->name.constData(), error.what());
        } catch (...) {
            qCWarning(lcCore, "task %s ended with an exception", state->name.constData());
        }
    }
    // Stored before done is set, so a waiter that resumes already sees isFinished() return true.
    state->finished.store(true);
    state->done.set(true);
}

QCoro::Task<void> waitUntilFinished(std::shared_ptr<TaskHandle::State> state)
{
    if (state)
        co_await state->done.wait();
}

} // namespace

void TaskHandle::cancel() const
{
    if (d)
        d->stop.request_stop();
}

bool TaskHandle::isCancelled() const
{
    return d && d->stop.stop_requested();
}

bool TaskHandle::isFinished() const
{
    return !d || d->finished.load();
}

std::stop_token TaskHandle::stopToken() const
{
    return d ? d->stop.get_token() : std::stop_token();
}

// The pointer lies in the shared state, so it stays valid only while a handle or the task itself
// keeps that state alive.
const char *TaskHandle::name() const
{
    return d ? d->name.constData() : "";
}

bool TaskHandle::hasName() const
{
    return d && d->hasName;
}

std::optional<TaskPriority> TaskHandle::priority() const
{
    return d ? d->priority : std::nullopt;
}

QCoro::Task<void> TaskHandle::waitForFinished() const
{
    // Passes the shared state rather than this, so the wait may outlast the handle it was called
    // on.
    return waitUntilFinished(d);
}

TaskHandle launchTask(const char *name, TaskBody body)
{
    return launchTask(name, std::move(body), std::stop_source());
}

TaskHandle launchTask(const char *name, TaskBody body, std::stop_source stop)
{
    auto state = std::make_shared<TaskHandle::State>(name, std::move(stop));
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to post to, so the body then starts on
    // the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        // The returned QCoro task is dropped on purpose: that detaches the coroutine, which runs
        // on and frees its frame at its end.
        runTask(state, std::move(body));
    } else {
        QMetaObject::invokeMethod(
            app, [state, body = std::move(body)]() mutable { runTask(state, std::move(body)); },
            Qt::QueuedConnection);
    }
    return TaskHandle(std::move(state));
}

TaskHandle startNamedTask(std::optional<QString> name, std::optional<TaskPriority> priority,
                          TaskIsolation isolation, TaskBody operation)
{
    auto state = std::make_shared<TaskHandle::State>(name, priority, std::stop_source());
    if (isolation == TaskIsolation::none) {
        // The pool orders its queue by priority; utility and background work also runs on a
        // lowered thread priority until its first suspension.
        const int queuePriority = priority ? int(*priority) : 0;
        // An unspecified priority queues as 0, behind background's 9.
        QThreadPool::globalInstance()->start(
            [state, operation = std::move(operation)]() mutable {
                QThread *thread = QThread::currentThread();
                const QThread::Priority previous = thread->priority();
                // On the numeric scale background (9) and utility (17) lower the thread; medium
                // (21), userInitiated (25) and no priority leave it alone.
                const bool lowers = state->priority && *state->priority <= TaskPriority::utility;
                if (lowers)
                    thread->setPriority(QThread::LowPriority);
                runTask(state, std::move(operation), true);
                // The thread belongs to the pool, so the next job on it must not inherit the
                // lowered priority.
                if (lowers)
                    thread->setPriority(previous);
            },
            queuePriority);
        return TaskHandle(std::move(state));
    }
    // Always through the event loop, even on the main thread: nothing of the operation runs
    // before the caller has returned.
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    QMetaObject::invokeMethod(
        app, [state, operation = std::move(operation)]() mutable { runTask(state, std::move(operation), true); },
        Qt::QueuedConnection);
    return TaskHandle(std::move(state));
}

} // namespace tavlin
