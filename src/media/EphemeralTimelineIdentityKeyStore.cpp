/*
 * Serves one key from memory, given by the caller or drawn at random, and reports success for a
 * store without keeping the argument.
 */
#include "media/EphemeralTimelineIdentityKeyStore.h"

#include <QRandomGenerator>

#include <array>

namespace tavlin {

EphemeralTimelineIdentityKeyStore::EphemeralTimelineIdentityKeyStore(QByteArray key) : m_key(std::move(key))
{
}

EphemeralTimelineIdentityKeyStore EphemeralTimelineIdentityKeyStore::withRandomKey()
{
    // 8 words of 4 bytes make 32 bytes: fillRange counts words, QByteArray counts bytes.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return EphemeralTimelineIdentityKeyStore(
        QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))));
}

std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError>
EphemeralTimelineIdentityKeyStore::loadKey() const
{
    return m_key;
}

std::expected<void, TimelineAssetIdentityKeyStoreError>
EphemeralTimelineIdentityKeyStore::storeKey(const QByteArray &) const
{
    return {};
}

} // namespace tavlin
