#pragma once

#include "media/TimelineAssetIdentityError.h"

#include <QByteArray>

#include <expected>
#include <optional>
#include <variant>

namespace tavlin {

// The file store lost the race to create the key file; the generator then reads the winner's.
enum class FileTimelineAssetIdentityKeyStoreError { keyAlreadyExists };

using TimelineAssetIdentityKeyStoreError =
    std::variant<TimelineAssetIdentityError, FileTimelineAssetIdentityKeyStoreError>;

// Where a project's asset identity key is kept. Implementations hold no mutable state that
// needs a lock and may be called from any thread.
class TimelineAssetIdentityKeyStore
{
public:
    virtual ~TimelineAssetIdentityKeyStore() = default;
    // The stored key bytes, or nothing when no key exists yet.
    virtual std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError> loadKey() const = 0;
    virtual std::expected<void, TimelineAssetIdentityKeyStoreError> storeKey(const QByteArray &key) const = 0;
};

} // namespace tavlin
