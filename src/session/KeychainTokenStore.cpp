/*
 * Maps the token store's three operations onto one keychain item, identified by service and
 * account. Tokens are converted to UTF-8 on the way in and checked on the way out, and keychain
 * status codes are translated into token store errors.
 */
#include "session/KeychainTokenStore.h"

#include "platform/KeychainItems.h"

#include <QStringDecoder>

namespace tavlin {

namespace {

// Statuses that a read reports as "no token" rather than as an error.
bool readsAsNothing(std::int32_t status)
{
    return status == KeychainStatus::itemNotFound || KeychainStatus::isUnavailable(status);
}

} // namespace

KeychainTokenStore::KeychainTokenStore(std::shared_ptr<KeychainItems> items, QString service, QString account)
    : m_items(std::move(items)), m_service(std::move(service)), m_account(std::move(account))
{
}

QCoro::Task<TokenStoreResult<std::optional<QString>>> KeychainTokenStore::read()
{
    const KeychainResult<QByteArray> data = co_await m_items->read(m_service, m_account);
    if (!data) {
        if (readsAsNothing(data.error().status))
            co_return std::optional<QString>{};
        co_return std::unexpected(TokenStoreError::unexpectedStatus(data.error().status));
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString performs the conversion, so hasError must be asked after this line.
    const QString token = utf8.decode(*data);
    // An empty item is damage, not absence, because save refuses empty tokens.
    if (data->isEmpty() || utf8.hasError())
        co_return std::unexpected(TokenStoreError::invalidData);
    co_return std::optional<QString>(token);
}

QCoro::Task<TokenStoreResult<void>> KeychainTokenStore::save(QString token)
{
    if (token.isEmpty())
        co_return std::unexpected(TokenStoreError::invalidData);
    const KeychainResult<void> written = co_await m_items->write(m_service, m_account, token.toUtf8());
    if (!written)
        co_return std::unexpected(TokenStoreError::unexpectedStatus(written.error().status));
    co_return {};
}

QCoro::Task<TokenStoreResult<void>> KeychainTokenStore::remove()
{
    const KeychainResult<void> removed = co_await m_items->remove(m_service, m_account);
    // An item that is already gone counts as removed. Unlike in read, an unavailable keychain is
    // an error here.
    if (!removed && removed.error().status != KeychainStatus::itemNotFound)
        co_return std::unexpected(TokenStoreError::unexpectedStatus(removed.error().status));
    co_return {};
}

} // namespace tavlin
