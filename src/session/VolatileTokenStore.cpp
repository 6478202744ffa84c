/*
 * Offers two stores without persistence: one keeps a token in memory under a mutex, the other
 * keeps nothing. No co_await happens while the mutex is held, so the lock never spans a
 * suspension.
 */
#include "session/VolatileTokenStore.h"

namespace tavlin {

QCoro::Task<TokenStoreResult<std::optional<QString>>> VolatileTokenStore::read()
{
    QMutexLocker lock(&m_mutex);
    // A copy: GCC 12 moves from a member named in co_return.
    std::optional<QString> token = m_token;
    co_return token;
}

QCoro::Task<TokenStoreResult<void>> VolatileTokenStore::save(QString token)
{
    // Refusing the empty token keeps "no token" expressed by nullopt alone; a token held before
    // stays.
    if (token.isEmpty())
        co_return std::unexpected(TokenStoreError::invalidData);
    QMutexLocker lock(&m_mutex);
    m_token = std::move(token);
    co_return {};
}

QCoro::Task<TokenStoreResult<void>> VolatileTokenStore::remove()
{
    QMutexLocker lock(&m_mutex);
    m_token.reset();
    co_return {};
}

// Reads as empty even after a save, because save succeeds and discards its argument.
QCoro::Task<TokenStoreResult<std::optional<QString>>> TavlinSyntheticXCTestHostTokenStore::read()
{
    co_return std::optional<QString>();
}

QCoro::Task<TokenStoreResult<void>> TavlinSyntheticXCTestHostTokenStore::save(QString)
{
    co_return TokenStoreResult<void>();
}

QCoro::Task<TokenStoreResult<void>> TavlinSyntheticXCTestHostTokenStore::remove()
{
    co_return TokenStoreResult<void>();
}

} // namespace tavlin
