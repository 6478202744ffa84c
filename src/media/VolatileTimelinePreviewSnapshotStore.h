/*
 * Keeps the latest snapshot of each project in a mutex-guarded hash, filed under the project ID
 * carried in the snapshot's own payload.
 */
#pragma once

#include "media/TimelinePreviewSnapshotStore.h"

#include <QHash>

#include <mutex>

namespace tavlin {

// Keeps snapshots for this run only; checks nothing and never fails.
class VolatileTimelinePreviewSnapshotStore final : public TimelinePreviewSnapshotStore
{
public:
    Result<std::optional<TimelinePreviewSnapshot>> loadSnapshot(QUuid projectID) const override
    {
        std::lock_guard lock(m_lock);
        const auto it = m_snapshots.constFind(projectID);
        // An unknown project gives a successful result without a snapshot, not an error.
        if (it == m_snapshots.cend())
            return std::nullopt;
        return std::optional(*it);
    }

    Result<void> saveSnapshot(const TimelinePreviewSnapshot &snapshot) override
    {
        std::lock_guard lock(m_lock);
        m_snapshots.insert(snapshot.payload.projectID, snapshot);
        return {};
    }

private:
    // Mutable because the const loadSnapshot has to lock it too.
    mutable std::mutex m_lock;
    QHash<QUuid, TimelinePreviewSnapshot> m_snapshots;
};

} // namespace tavlin
