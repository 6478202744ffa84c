#pragma once

#include "media/TimelinePreviewSnapshotStore.h"

namespace tavlin {

// Stands in when a project's file store cannot be built: every call fails.
class UnreadableTimelinePreviewSnapshotStore final : public TimelinePreviewSnapshotStore
{
public:
    Result<std::optional<TimelinePreviewSnapshot>> loadSnapshot(QUuid) const override
    {
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    }
    Result<void> saveSnapshot(const TimelinePreviewSnapshot &) override
    {
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    }
};

} // namespace tavlin
