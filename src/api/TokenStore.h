#pragma once

#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

namespace tavlin {

struct TokenStoreError
{
    enum class Kind { unexpectedStatus, invalidData };
    Kind kind = Kind::invalidData;
    std::int32_t status = 0; // unexpectedStatus only

    static TokenStoreError unexpectedStatus(std::int32_t status) { return {Kind::unexpectedStatus, status}; }
    static const TokenStoreError invalidData;

    // For the logs; no screen shows a keyring failure's own text.
    QString errorDescription() const;

    friend bool operator==(const TokenStoreError &a, const TokenStoreError &b)
    {
        return a.kind == b.kind && (a.kind != Kind::unexpectedStatus || a.status == b.status);
    }
};

inline const TokenStoreError TokenStoreError::invalidData{TokenStoreError::Kind::invalidData, 0};

template<class T> using TokenStoreResult = std::expected<T, TokenStoreError>;

// Where the session token lives between requests and across launches.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    // The saved token, or none when nothing is stored.
    virtual QCoro::Task<TokenStoreResult<std::optional<QString>>> read() = 0;
    // Replaces the stored token; an empty token is invalidData.
    virtual QCoro::Task<TokenStoreResult<void>> save(QString token) = 0;
    // Deleting when nothing is stored succeeds.
    virtual QCoro::Task<TokenStoreResult<void>> remove() = 0;
};

} // namespace tavlin
