/*
 * settle() stores the value and queues the resumptions under the same mutex that addWaiter()
 * takes, so a coroutine either registers in time or learns that the value is set and goes on
 * without suspending.
 */
#include "core/OneShot.h"

#include <QMetaObject>
#include <QObject>

namespace tavlin::detail {

bool OneShotCore::isSettled() const
{
    std::lock_guard lock(m_mutex);
    return m_settled;
}

bool OneShotCore::settle(const std::function<void()> &store)
{
    std::lock_guard lock(m_mutex);
    if (m_settled)
        return false;
    store();
    m_settled = true;
    // Posting under the lock keeps each context alive until its event is queued; a waiter
    // destroyed afterwards takes the event with it.
    for (const Waiter &waiter : m_waiters) {
        QMetaObject::invokeMethod(
            waiter.context, [handle = waiter.handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    m_waiters.clear();
    return true;
}

bool OneShotCore::addWaiter(std::coroutine_handle<> handle, QObject *context)
{
    std::lock_guard lock(m_mutex);
    if (m_settled)
        return false;
    m_waiters.push_back({handle, context});
    return true;
}

void OneShotCore::removeWaiter(QObject *context)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_waiters, [context](const Waiter &waiter) { return waiter.context == context; });
}

OneShotAwaiter::OneShotAwaiter(std::shared_ptr<OneShotCore> core) : m_core(std::move(core))
{
}

OneShotAwaiter::~OneShotAwaiter()
{
    // A coroutine destroyed while suspended must leave the list, or settle() would post to a
    // deleted context.
    if (m_context)
        m_core->removeWaiter(m_context.get());
}

bool OneShotAwaiter::await_ready() const
{
    return m_core->isSettled();
}

bool OneShotAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    // Created on the waiting thread, so the queued resumption runs in that thread's event loop.
    m_context = std::make_unique<QObject>();
    if (m_core->addWaiter(handle, m_context.get()))
        return true;
    // The value was set after await_ready() looked; returning false continues at once.
    m_context.reset();
    return false;
}

} // namespace tavlin::detail
