/*
 * Keeps one audio processing identity as compact JSON in a single keychain item. Load, save and
 * remove address that item through the same m_query, fixed at construction, and await the shared
 * KeychainItems for the actual access. Each sorts the keychain's status codes into outcomes the
 * caller can act on, and they differ in how they treat an unavailable keychain: load and remove
 * succeed, save fails.
 */
#include "media/KeychainAudioProcessingIdentityStore.h"

#include "platform/KeychainItems.h"

#include <QJsonDocument>

namespace tavlin {

namespace {

using IdentityStoreError = AudioProcessingIdentityStoreError;

} // namespace

KeychainAudioProcessingIdentityStore::KeychainAudioProcessingIdentityStore(
    std::shared_ptr<KeychainItems> items, QString service, QString account)
    : m_items(std::move(items)), m_query(keychainItemQuery(std::move(service), std::move(account)))
{
}

auto KeychainAudioProcessingIdentityStore::loadIdentity()
    -> QCoro::Task<Result<std::optional<AudioProcessingIdentity>>>
{
    const KeychainResult<QByteArray> data = co_await m_items->read(m_query.service, m_query.account);
    if (!data) {
        const std::int32_t status = data.error().status;
        // A missing item and an unavailable keychain give the same empty result, so an empty load
        // does not prove that no identity is stored.
        if (status == KeychainStatus::itemNotFound || KeychainStatus::isUnavailable(status))
            co_return std::optional<AudioProcessingIdentity>();
        co_return std::unexpected(IdentityStoreError::unexpectedStatus(status));
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        co_return std::unexpected(IdentityStoreError::invalidData());
    // Well-formed JSON is not enough: fromJSONObject may still refuse the object, and its own
    // error is passed on unchanged.
    std::expected<AudioProcessingIdentity, IdentityStoreError> identity =
        AudioProcessingIdentity::fromJSONObject(document.object());
    if (!identity)
        co_return std::unexpected(identity.error());
    co_return std::optional<AudioProcessingIdentity>(std::move(*identity));
}

auto KeychainAudioProcessingIdentityStore::saveIdentity(AudioProcessingIdentity identity)
    -> QCoro::Task<Result<void>>
{
    // QJsonObject keeps its keys sorted.
    const QByteArray json = QJsonDocument(identity.toJSONObject()).toJson(QJsonDocument::Compact);
    const KeychainResult<void> written = co_await m_items->write(m_query.service, m_query.account, json);
    if (!written) {
        const std::int32_t status = written.error().status;
        // Unlike load, save reports an unavailable keychain, since success here would tell the
        // caller that the identity had been kept.
        if (KeychainStatus::isUnavailable(status))
            co_return std::unexpected(IdentityStoreError::persistenceUnavailable());
        co_return std::unexpected(IdentityStoreError::unexpectedStatus(status));
    }
    co_return {};
}

auto KeychainAudioProcessingIdentityStore::removeIdentity() -> QCoro::Task<Result<void>>
{
    const KeychainResult<void> removed = co_await m_items->remove(m_query.service, m_query.account);
    if (!removed) {
        const std::int32_t status = removed.error().status;
        // Removing an item that is not there succeeds, so the call can be repeated. An unavailable
        // keychain also counts as success, although the item may still exist.
        if (status != KeychainStatus::itemNotFound && !KeychainStatus::isUnavailable(status))
            co_return std::unexpected(IdentityStoreError::unexpectedStatus(status));
    }
    co_return {};
}

} // namespace tavlin
