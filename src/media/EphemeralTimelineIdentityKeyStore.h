#pragma once

#include "media/TimelineAssetIdentityKeyStore.h"

namespace tavlin {

// One key in memory; storing is a no-op, so the key handed in is the only one ever loaded.
class EphemeralTimelineIdentityKeyStore final : public TimelineAssetIdentityKeyStore
{
public:
    explicit EphemeralTimelineIdentityKeyStore(QByteArray key);
    // 32 bytes from the system's cryptographic random source.
    static EphemeralTimelineIdentityKeyStore withRandomKey();

    std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError> loadKey() const override;
    std::expected<void, TimelineAssetIdentityKeyStoreError> storeKey(const QByteArray &key) const override;

private:
    QByteArray m_key;
};

} // namespace tavlin
