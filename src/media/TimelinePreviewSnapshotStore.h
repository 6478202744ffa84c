#pragma once

#include "media/TimelinePreviewSnapshot.h"

#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// Keeps one timeline preview snapshot per project. Calls are synchronous.
class TimelinePreviewSnapshotStore
{
public:
    template<class T> using Result = std::expected<T, TimelinePreviewSnapshotStoreError>;

    virtual ~TimelinePreviewSnapshotStore() = default;

    // Nothing when no snapshot was saved.
    virtual Result<std::optional<TimelinePreviewSnapshot>> loadSnapshot(QUuid projectID) const = 0;
    // Replaces the snapshot of snapshot.payload.projectID.
    virtual Result<void> saveSnapshot(const TimelinePreviewSnapshot &snapshot) = 0;
};

} // namespace tavlin
