#pragma once

#include "api/TokenStore.h"

#include <QMutex>

namespace tavlin {

// The token in memory only; nothing survives the process.
class VolatileTokenStore final : public TokenStore
{
public:
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override;
    QCoro::Task<TokenStoreResult<void>> save(QString token) override;
    QCoro::Task<TokenStoreResult<void>> remove() override;

private:
    QMutex m_mutex;
    std::optional<QString> m_token;
};

// The token store of the synthetic test host: holds nothing, never fails, touches no keychain.
class TavlinSyntheticXCTestHostTokenStore final : public TokenStore
{
public:
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override;
    QCoro::Task<TokenStoreResult<void>> save(QString token) override;
    QCoro::Task<TokenStoreResult<void>> remove() override;
};

} // namespace tavlin
