#pragma once

#include "media/TimelineAssetIdentityKeyStore.h"

namespace tavlin {

// Stands in for a project key store that could not be set up: every call fails.
class UnreadableTimelineIdentityKeyStore final : public TimelineAssetIdentityKeyStore
{
public:
    std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError> loadKey() const override
    {
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    }
    std::expected<void, TimelineAssetIdentityKeyStoreError> storeKey(const QByteArray &) const override
    {
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    }
};

} // namespace tavlin
