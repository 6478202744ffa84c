#pragma once

#include "media/TimelineSourceBookmarkStore.h"

namespace tavlin {

// Stands in when a project's file store cannot be built: every call fails.
class UnreadableTimelineSourceBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    QCoro::Task<Result<void>> save(QByteArray) override
    {
        co_return std::unexpected(TimelineLocatorRederivationError::persistenceFailed);
    }
    QCoro::Task<Result<std::optional<QByteArray>>> load() override
    {
        co_return std::unexpected(TimelineLocatorRederivationError::persistenceFailed);
    }
};

} // namespace tavlin
