#pragma once

#include "media/LocalMediaRootStore.h"

namespace tavlin {

// Stands in when a project's file stores cannot be built: every call fails.
class UnreadableLocalMediaRootStore final : public LocalMediaRootStore
{
public:
    QCoro::Task<Result<std::optional<QList<LocalMediaRootRecord>>>> loadRoots() override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
    QCoro::Task<Result<void>> saveRoots(std::optional<QList<LocalMediaRootRecord>>) override
    {
        co_return std::unexpected(LocalMediaResolutionError::persistenceFailed);
    }
};

} // namespace tavlin
