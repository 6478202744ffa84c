/*
 * Holds at most one identity in a member that the three coroutines copy, replace or empty under
 * one mutex.
 */
#include "media/VolatileAudioProcessingIdentityStore.h"

namespace tavlin {

auto VolatileAudioProcessingIdentityStore::loadIdentity()
    -> QCoro::Task<Result<std::optional<AudioProcessingIdentity>>>
{
    std::optional<AudioProcessingIdentity> copy;
    {
        // The inner scope limits the lock to the copy; what is returned is independent of later
        // saves or removals.
        const QMutexLocker lock(&m_lock);
        copy = m_identity;
    }
    co_return copy;
}

auto VolatileAudioProcessingIdentityStore::saveIdentity(AudioProcessingIdentity identity)
    -> QCoro::Task<Result<void>>
{
    {
        const QMutexLocker lock(&m_lock);
        m_identity = std::move(identity);
    }
    co_return {};
}

auto VolatileAudioProcessingIdentityStore::removeIdentity() -> QCoro::Task<Result<void>>
{
    {
        const QMutexLocker lock(&m_lock);
        m_identity.reset();
    }
    co_return {};
}

} // namespace tavlin
