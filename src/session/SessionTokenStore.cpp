/*
 * Puts a memory copy of the token in front of an optional persistent store. Reads try memory first
 * and fill it from the persistent store; saves and removals go to memory first and then to the
 * persistent store. When that store reports an unavailable keychain, downgrade drops it for good
 * and the operation continues as if there had been none.
 */
#include "session/SessionTokenStore.h"

#include "platform/KeychainItems.h"

namespace tavlin {

SessionTokenStore::SessionTokenStore(std::shared_ptr<TokenStore> persistentStore)
    : m_persistentStore(std::move(persistentStore)),
      m_persistence(m_persistentStore ? SessionTokenPersistence::keychain
                                      : SessionTokenPersistence::memoryOnly)
{
}

bool SessionTokenStore::downgrade(const TokenStoreError &error)
{
    // The status is looked at only for this kind of error; other kinds never cause a downgrade.
    if (error.kind != TokenStoreError::Kind::unexpectedStatus)
        return false;
    if (!KeychainStatus::isUnavailable(error.status))
        return false;
    // Operations in progress hold their own shared_ptr, so the store stays alive until they have
    // finished with it.
    m_persistentStore.reset();
    m_persistence = SessionTokenPersistence::memoryOnly;
    m_lostKeychain = true;
    return true;
}

QCoro::Task<TokenStoreResult<std::optional<QString>>> SessionTokenStore::read()
{
    const auto cached = co_await m_volatileStore.read();
    // The first test is for success, the second for a token being there.
    if (cached && *cached)
        co_return cached;
    // Fields are read again after every suspension: another call may have changed them.
    const std::shared_ptr<TokenStore> persistent = m_persistentStore;
    if (!persistent)
        co_return std::optional<QString>{};
    const auto stored = co_await persistent->read();
    if (!stored) {
        if (downgrade(stored.error()))
            co_return std::optional<QString>{};
        co_return std::unexpected(stored.error());
    }
    if (!*stored)
        co_return std::optional<QString>{};
    // Kept in memory so that later reads do not go to the persistent store again.
    const auto kept = co_await m_volatileStore.save(**stored);
    if (!kept)
        co_return std::unexpected(kept.error());
    co_return stored;
}

QCoro::Task<TokenStoreResult<void>> SessionTokenStore::save(QString token)
{
    const auto kept = co_await m_volatileStore.save(token);
    if (!kept)
        co_return kept;
    const std::shared_ptr<TokenStore> persistent = m_persistentStore;
    if (!persistent)
        co_return {};
    const auto saved = co_await persistent->save(std::move(token));
    // downgrade runs only on failure, where error() is valid. After a downgrade the save counts as
    // done, as the token is already in memory.
    if (saved || downgrade(saved.error()))
        co_return {};
    co_await m_volatileStore.remove();
    co_return saved;
}

QCoro::Task<TokenStoreResult<void>> SessionTokenStore::remove()
{
    // Memory is cleared first, so that copy is gone even when the persistent removal fails.
    co_await m_volatileStore.remove();
    const std::shared_ptr<TokenStore> persistent = m_persistentStore;
    if (!persistent)
        co_return {};
    const auto removed = co_await persistent->remove();
    if (removed || downgrade(removed.error()))
        co_return {};
    co_return removed;
}

} // namespace tavlin
