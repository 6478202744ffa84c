/*
 * Keeps the held assets in a set and, for each contended asset, a queue of one-shot signals. One
 * mutex guards both and covers only the bookkeeping, never a suspension or a wake-up.
 */
#include "media/LocalMediaPublicationGate.h"

namespace tavlin {

QCoro::Task<void> LocalMediaPublicationGate::acquire(TimelineAssetID assetID)
{
    OneShot<bool> turn;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_lockedAssetIDs.contains(assetID)) {
            m_lockedAssetIDs.insert(assetID);
            co_return;
        }
        // Queued under the same lock as the check above, so no release can fall between the two
        // and leave this waiter asleep.
        m_waiters[assetID].push_back(turn);
    }
    co_await turn.wait();
}

void LocalMediaPublicationGate::release(const TimelineAssetID &assetID)
{
    std::optional<OneShot<bool>> next;
    {
        const std::lock_guard lock(m_mutex);
        const auto waiting = m_waiters.find(assetID);
        if (waiting != m_waiters.end() && !waiting->empty()) {
            // The asset stays in m_lockedAssetIDs during the handover, so an acquire arriving
            // before the waiter resumes still queues.
            next = waiting->front();
            waiting->pop_front();
            if (waiting->empty())
                m_waiters.erase(waiting);
        } else {
            m_lockedAssetIDs.remove(assetID);
            m_waiters.remove(assetID);
        }
    }
    // Signalled after the mutex is dropped, so a waiter resumed right here can call the gate again
    // without deadlock.
    if (next)
        next->set(true);
}

bool LocalMediaPublicationGate::isLocked(const TimelineAssetID &assetID) const
{
    const std::lock_guard lock(m_mutex);
    return m_lockedAssetIDs.contains(assetID);
}

qsizetype LocalMediaPublicationGate::waiterCount(const TimelineAssetID &assetID) const
{
    const std::lock_guard lock(m_mutex);
    const auto waiting = m_waiters.constFind(assetID);
    return waiting == m_waiters.cend() ? 0 : qsizetype(waiting->size());
}

} // namespace tavlin
