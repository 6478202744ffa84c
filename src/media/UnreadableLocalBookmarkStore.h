#pragma once

#include "media/LocalBookmarkStore.h"

namespace tavlin {

// Stands in when a project's file stores cannot be built: every call fails.
class UnreadableLocalBookmarkStore final : public LocalBookmarkStore
{
public:
    QCoro::Task<Result<void>> saveBookmark(QByteArray, TimelineAssetID) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
    QCoro::Task<Result<std::optional<QByteArray>>> bookmark(TimelineAssetID) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
    QCoro::Task<Result<void>> removeBookmark(TimelineAssetID) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
};

} // namespace tavlin
