#pragma once

#include "core/OneShot.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <memory>
#include <mutex>

namespace tavlin {

// At most one project XML upload run per project; turns are handed on in the order they were
// asked for. Not re-entrant, no time limit, and a waiting caller is not woken by cancellation.
class ProjectXMLUploadOperationGate
{
public:
    // The one gate of the process.
    static std::shared_ptr<ProjectXMLUploadOperationGate> shared();

    // Completes once the caller holds the project's turn.
    QCoro::Task<void> acquire(QUuid projectID);
    // Hands the turn straight to the oldest waiter, or frees the project.
    void release(QUuid projectID);

    bool isHeld(QUuid projectID) const;
    qsizetype waiterCount(QUuid projectID) const;

private:
    mutable std::mutex m_mutex;
    QSet<QUuid> m_ownedProjects;
    QHash<QUuid, QList<OneShot<bool>>> m_waiters;
};

} // namespace tavlin
