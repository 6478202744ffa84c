#pragma once

#include "api/TokenStore.h"

#include <memory>

namespace tavlin {

class KeychainItems;

// The session token as the generic-password item (service, "api-access-token"), its data the
// token's UTF-8 bytes. A keychain that is locked, refuses access or was cancelled reads as empty.
class KeychainTokenStore final : public TokenStore
{
public:
    static constexpr const char *sessionTokenAccount = "api-access-token";

    KeychainTokenStore(std::shared_ptr<KeychainItems> items, QString service,
                       QString account = QString::fromLatin1(sessionTokenAccount));

    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override;
    QCoro::Task<TokenStoreResult<void>> save(QString token) override;
    QCoro::Task<TokenStoreResult<void>> remove() override;

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

private:
    std::shared_ptr<KeychainItems> m_items;
    QString m_service;
    QString m_account;
};

} // namespace tavlin
