/*
 * Keeps a project's timeline summary as JSON in a keychain item of its own. Load, save and delete
 * build the item's name through account(), so they meet at the same item, and each awaits one call
 * on the shared KeychainItems. The keychain's status is then turned into an empty result, a
 * success or a store error, and the methods differ in how they treat an unavailable keychain.
 */
#include "media/KeychainProjectTimelineSummaryStore.h"

#include "platform/KeychainItems.h"

namespace tavlin {

namespace {

using SummaryStoreError = AudioProcessingIdentityStoreError;

} // namespace

KeychainProjectTimelineSummaryStore::KeychainProjectTimelineSummaryStore(std::shared_ptr<KeychainItems> items,
                                                                         QString service,
                                                                         QString accountPrefix)
    : m_items(std::move(items)), m_service(std::move(service)), m_accountPrefix(std::move(accountPrefix))
{
}

QString KeychainProjectTimelineSummaryStore::account(QUuid projectID) const
{
    return m_accountPrefix + u':' + projectID.toString(QUuid::WithoutBraces).toLower();
}

auto KeychainProjectTimelineSummaryStore::timelineSummary(QUuid projectID)
    -> QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
{
    const KeychainResult<QByteArray> data = co_await m_items->read(m_service, account(projectID));
    if (!data) {
        const std::int32_t status = data.error().status;
        // Both cases give an empty optional and no error, so a caller cannot tell a missing item
        // from an unavailable keychain.
        if (status == KeychainStatus::itemNotFound || KeychainStatus::isUnavailable(status))
            co_return std::optional<ProjectTimelineSummarySnapshot>();
        co_return std::unexpected(SummaryStoreError::unexpectedStatus(status));
    }
    std::optional<ProjectTimelineSummarySnapshot> snapshot = ProjectTimelineSummarySnapshot::fromJSON(*data);
    // Another project's summary under this account is never handed out as this project's.
    if (!snapshot || snapshot->projectID != projectID || !snapshot->isValid())
        co_return std::unexpected(SummaryStoreError::invalidData());
    co_return snapshot;
}

auto KeychainProjectTimelineSummaryStore::saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot)
    -> QCoro::Task<Result<void>>
{
    // Checked before anything is written, because timelineSummary refuses an invalid snapshot:
    // without this test a save could succeed and the next load fail with invalidData.
    if (!snapshot.isValid())
        co_return std::unexpected(SummaryStoreError::invalidData());
    coding::Result<QByteArray> json = snapshot.toJSON();
    if (!json)
        co_return std::unexpected(SummaryStoreError::invalidData());
    const KeychainResult<void> written =
        co_await m_items->write(m_service, account(snapshot.projectID), *json);
    if (!written) {
        const std::int32_t status = written.error().status;
        if (KeychainStatus::isUnavailable(status))
            co_return std::unexpected(SummaryStoreError::persistenceUnavailable());
        co_return std::unexpected(SummaryStoreError::unexpectedStatus(status));
    }
    co_return {};
}

auto KeychainProjectTimelineSummaryStore::deleteTimelineSummary(QUuid projectID) -> QCoro::Task<Result<void>>
{
    const KeychainResult<void> removed = co_await m_items->remove(m_service, account(projectID));
    if (!removed) {
        const std::int32_t status = removed.error().status;
        // An item that is already gone counts as deleted, so deleting twice succeeds. An
        // unavailable keychain ends in success too, so success does not prove that the item is
        // gone.
        if (status != KeychainStatus::itemNotFound && !KeychainStatus::isUnavailable(status))
            co_return std::unexpected(SummaryStoreError::unexpectedStatus(status));
    }
    co_return {};
}

} // namespace tavlin
