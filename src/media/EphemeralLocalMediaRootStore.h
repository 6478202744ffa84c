#pragma once

#include "media/LocalMediaRootStore.h"

#include <mutex>

namespace tavlin {

// The root list held for the life of the store; nothing is checked, persisted or refused.
class EphemeralLocalMediaRootStore final : public LocalMediaRootStore
{
public:
    QCoro::Task<Result<std::optional<QList<LocalMediaRootRecord>>>> loadRoots() override
    {
        const std::lock_guard lock(m_mutex);
        // A copy: GCC 12 moves from a member named in co_return.
        std::optional<QList<LocalMediaRootRecord>> value = m_value;
        co_return value;
    }
    QCoro::Task<Result<void>> saveRoots(std::optional<QList<LocalMediaRootRecord>> roots) override
    {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(roots);
        co_return Result<void>();
    }

private:
    std::mutex m_mutex;
    std::optional<QList<LocalMediaRootRecord>> m_value;
};

} // namespace tavlin
