#pragma once

#include <cstdint>

namespace tavlin {

// Failures of the keychain-backed stores. No texts: callers word them.
struct AudioProcessingIdentityStoreError
{
    enum class Kind {
        unexpectedStatus,       // the keychain answered with a status the store does not expect
        persistenceUnavailable, // the keychain refuses to keep items for now (locked, denied)
        invalidData,            // the record breaks a rule or cannot be decoded
    };

    Kind kind = Kind::invalidData;
    std::int32_t status = 0; // unexpectedStatus only

    static AudioProcessingIdentityStoreError unexpectedStatus(std::int32_t status)
    {
        return {Kind::unexpectedStatus, status};
    }
    static AudioProcessingIdentityStoreError persistenceUnavailable()
    {
        return {Kind::persistenceUnavailable, 0};
    }
    static AudioProcessingIdentityStoreError invalidData() { return {Kind::invalidData, 0}; }

    friend bool operator==(const AudioProcessingIdentityStoreError &a,
                           const AudioProcessingIdentityStoreError &b)
    {
        return a.kind == b.kind && (a.kind != Kind::unexpectedStatus || a.status == b.status);
    }
};

} // namespace tavlin
