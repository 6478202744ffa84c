#include "core/TaskLauncher.h"

#include "core/CoreLog.h"
#include "core/OneShot.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>

namespace tavlin {

struct TaskHandle::State
{
    State(const char *taskName, std::stop_source source)
        : name(taskName ? taskName : "task"), stop(std::move(source))
    {
    }

    const QByteArray name;
    std::stop_source stop;
    std::atomic<bool> finished = false;
    OneShot<bool> done;
};

namespace {

QCoro::Task<void> runTask(std::shared_ptr<TaskHandle::State> state, TaskBody body)
{
    const std::stop_token token = state->stop.get_token();
    if (!token.stop_requested()) {
        try {
            co_await body(token);
        } catch (const std::exception &error) {
            qCWarning(lcCore, "task %s ended with an exception", state->name.constData());
            qCDebug(lcCore, "task %s: %s", state->name.constData(), error.what());
        } catch (...) {
            qCWarning(lcCore, "task %s ended with an exception", state->name.constData());
        }
    }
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

const char *TaskHandle::name() const
{
    return d ? d->name.constData() : "";
}

QCoro::Task<void> TaskHandle::waitForFinished() const
{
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
    if (!app || QThread::currentThread() == app->thread()) {
        runTask(state, std::move(body));
    } else {
        QMetaObject::invokeMethod(
            app, [state, body = std::move(body)]() mutable { runTask(state, std::move(body)); },
            Qt::QueuedConnection);
    }
    return TaskHandle(std::move(state));
}

} // namespace tavlin
