/*
 * Serialises runs per project: a set marks the projects whose turn is held and a hash queues the
 * waiters, both under one mutex that is let go before any waiting or waking.
 */
#include "media/ProjectXMLUploadOperationGate.h"

namespace tavlin {

std::shared_ptr<ProjectXMLUploadOperationGate> ProjectXMLUploadOperationGate::shared()
{
    static const auto gate = std::make_shared<ProjectXMLUploadOperationGate>();
    return gate;
}

QCoro::Task<void> ProjectXMLUploadOperationGate::acquire(QUuid projectID)
{
    OneShot<bool> turn;
    {
        std::lock_guard lock(m_mutex);
        if (!m_ownedProjects.contains(projectID)) {
            m_ownedProjects.insert(projectID);
            co_return;
        }
        // Queued under the same lock as the ownership check, so a release cannot slip between the
        // two and leave this waiter asleep.
        m_waiters[projectID].append(turn);
    }
    // The project stays owned while the turn passes to this caller.
    co_await turn.wait();
}

void ProjectXMLUploadOperationGate::release(QUuid projectID)
{
    OneShot<bool> next;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_waiters.find(projectID);
        if (found == m_waiters.end()) {
            m_ownedProjects.remove(projectID);
            return;
        }
        next = found->takeFirst();
        // An emptied queue must go: release reads a missing entry as "nobody waits" and calls
        // takeFirst on any entry it finds.
        if (found->isEmpty())
            m_waiters.erase(found);
    }
    // Resumes the waiter through its own event loop, after this call has returned.
    next.set(true);
}

bool ProjectXMLUploadOperationGate::isHeld(QUuid projectID) const
{
    std::lock_guard lock(m_mutex);
    return m_ownedProjects.contains(projectID);
}

qsizetype ProjectXMLUploadOperationGate::waiterCount(QUuid projectID) const
{
    std::lock_guard lock(m_mutex);
    return m_waiters.value(projectID).size();
}

} // namespace tavlin
