#pragma once

#include "core/Expected.h"
#include "media/AudioProcessingIdentity.h"
#include "media/AudioProcessingIdentityStoreError.h"

#include <QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// Keeps the confirmed processing identity across restarts: which cloud file is being processed
// from which local artifact.
class AudioProcessingIdentityStore
{
public:
    using Error = AudioProcessingIdentityStoreError;
    template<class T> using Result = std::expected<T, Error>;

    virtual ~AudioProcessingIdentityStore() = default;

    virtual QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() = 0;
    virtual QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity identity) = 0;
    // Removing nothing is no failure.
    virtual QCoro::Task<Result<void>> removeIdentity() = 0;
};

} // namespace tavlin
