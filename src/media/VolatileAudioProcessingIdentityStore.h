#pragma once

#include "media/AudioProcessingIdentityStore.h"

#include <QMutex>

namespace tavlin {

// The identity in memory only, for a session whose token is not kept either. Never fails.
class VolatileAudioProcessingIdentityStore final : public AudioProcessingIdentityStore
{
public:
    QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() override;
    QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity identity) override;
    QCoro::Task<Result<void>> removeIdentity() override;

private:
    QMutex m_lock;
    std::optional<AudioProcessingIdentity> m_identity;
};

} // namespace tavlin
