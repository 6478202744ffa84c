#pragma once

#include "media/LocalMediaFileIdentityStore.h"

namespace tavlin {

// Stands in when a project's file stores cannot be built: every call fails.
class UnreadableLocalMediaFileIdentityStore final : public LocalMediaFileIdentityStore
{
public:
    QCoro::Task<Result<void>> saveIdentity(LocalMediaFileIdentity) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
    QCoro::Task<Result<std::optional<LocalMediaFileIdentity>>> identity(TimelineAssetID) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
    QCoro::Task<Result<void>> removeIdentity(TimelineAssetID) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
};

} // namespace tavlin
