/*
 * Passes one lock from holder to holder: acquire takes it at once or queues a OneShot and awaits
 * it outside the mutex, and release wakes the waiter at the front.
 */
#include "media/LocalMediaRootMutationGate.h"

#include <optional>

namespace tavlin {

QCoro::Task<void> LocalMediaRootMutationGate::acquire()
{
    OneShot<bool> turn;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_isLocked) {
            m_isLocked = true;
            co_return;
        }
        m_waiters.push_back(turn);
    }
    co_await turn.wait();
}

void LocalMediaRootMutationGate::release()
{
    std::optional<OneShot<bool>> next;
    {
        const std::lock_guard lock(m_mutex);
        if (m_waiters.empty()) {
            m_isLocked = false;
        } else {
            // The lock stays marked as held during the handover, so a newcomer cannot overtake the
            // waiter.
            next = m_waiters.front();
            m_waiters.pop_front();
        }
    }
    // Woken after the mutex is free, because the waiter may use the gate again.
    if (next)
        next->set(true);
}

bool LocalMediaRootMutationGate::isLocked() const
{
    const std::lock_guard lock(m_mutex);
    return m_isLocked;
}

qsizetype LocalMediaRootMutationGate::waiterCount() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_waiters.size());
}

} // namespace tavlin
