#pragma once

#include "api/TavlinRuntimeIdentity.h"
#include "session/VolatileTokenStore.h"

#include <memory>

namespace tavlin {

// The store the live model uses: the token in memory, backed by a persistent store (the
// keychain) when the build keeps tokens across launches. A keychain that is locked, refuses
// access or is cancelled turns the store memory-only for the rest of the process.
class SessionTokenStore final : public TokenStore
{
public:
    explicit SessionTokenStore(std::shared_ptr<TokenStore> persistentStore);

    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override;
    // A failed persistent save that is not a downgrade also clears the memory copy, so a
    // session that could not be kept never leaves a usable token behind.
    QCoro::Task<TokenStoreResult<void>> save(QString token) override;
    QCoro::Task<TokenStoreResult<void>> remove() override;

    SessionTokenPersistence persistence() const { return m_persistence; }
    // True once a keychain that could not be used turned the store memory-only.
    bool lostKeychain() const { return m_lostKeychain; }
    const std::shared_ptr<TokenStore> &persistentStore() const { return m_persistentStore; }

private:
    // True when the failure turned the store memory-only.
    bool downgrade(const TokenStoreError &error);

    VolatileTokenStore m_volatileStore;
    std::shared_ptr<TokenStore> m_persistentStore;
    SessionTokenPersistence m_persistence;
    bool m_lostKeychain = false;
};

} // namespace tavlin
