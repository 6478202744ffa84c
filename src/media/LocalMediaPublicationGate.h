#pragma once

#include "core/OneShot.h"
#include "media/TimelineAssetID.h"

#include <QHash>
#include <QSet>

#include <QCoro/QCoroTask>

#include <deque>
#include <mutex>

namespace tavlin {

// An asynchronous lock per timeline asset around every read and replacement of the asset's
// binding. Waiters are served first in, first out; a released gate passes straight to the
// oldest waiter, so a newcomer never overtakes. Not reentrant, no owner, no cancellation: every
// acquire is paired with exactly one release by its holder, on every path.
class LocalMediaPublicationGate
{
public:
    LocalMediaPublicationGate() = default;
    LocalMediaPublicationGate(const LocalMediaPublicationGate &) = delete;
    LocalMediaPublicationGate &operator=(const LocalMediaPublicationGate &) = delete;

    // Completes once the caller holds the asset's gate; at once when it was free.
    QCoro::Task<void> acquire(TimelineAssetID assetID);
    // Hands the gate to the oldest waiter or frees it; an asset not held is left alone.
    void release(const TimelineAssetID &assetID);

    bool isLocked(const TimelineAssetID &assetID) const;
    qsizetype waiterCount(const TimelineAssetID &assetID) const;

private:
    mutable std::mutex m_mutex;
    QSet<TimelineAssetID> m_lockedAssetIDs;
    QHash<TimelineAssetID, std::deque<OneShot<bool>>> m_waiters; // only assets with waiters
};

} // namespace tavlin
