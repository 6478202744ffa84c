#pragma once

#include "media/AudioProcessingIdentityStore.h"
#include "media/KeychainItemQuery.h"

#include <QLatin1StringView>

#include <memory>

namespace tavlin {

class KeychainItems;

// The identity as one generic-password item (service, "confirmed-audio-processing-identity"),
// its data the identity's JSON with sorted keys. A keychain that is locked, refuses access or
// was cancelled reads as holding nothing, but refuses a save with persistenceUnavailable.
class KeychainAudioProcessingIdentityStore final : public AudioProcessingIdentityStore
{
public:
    static constexpr QLatin1StringView defaultAccount{"confirmed-audio-processing-identity"};

    KeychainAudioProcessingIdentityStore(std::shared_ptr<KeychainItems> items, QString service,
                                         QString account = QString(defaultAccount));

    const KeychainItemQuery &query() const { return m_query; }

    QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() override;
    QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity identity) override;
    QCoro::Task<Result<void>> removeIdentity() override;

private:
    std::shared_ptr<KeychainItems> m_items;
    KeychainItemQuery m_query;
};

} // namespace tavlin
