/*
 * Stores audio artifact bindings in the keychain as JSON, each under an item for its file, plus
 * one item per project for the latest binding saved. The public binding operations first acquire a
 * turn and hold it to their end, then work through readBinding, writeBinding and deleteItem, which
 * take no turn themselves. Since an operation may touch both items, the turn keeps others on the
 * same store from seeing or changing a half-finished pair. The two items are still written
 * separately, so a failure can leave them different.
 */
#include "media/KeychainProjectAudioArtifactBindingStore.h"

#include "core/OneShot.h"
#include "platform/KeychainItems.h"

#include <QJsonDocument>
#include <QList>

#include <mutex>

namespace tavlin {

namespace {

using IdentityError = AudioProcessingIdentityStoreError;
using Binding = ProjectAudioArtifactBinding;

// Account names are built from this text, so changing its form would make existing items
// unreachable.
QString keychainLowerUUID(QUuid id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

ProjectAudioArtifactBindingStoreError invalidData()
{
    return IdentityError::invalidData();
}

ProjectAudioArtifactBindingStoreError unexpectedStatus(std::int32_t status)
{
    return IdentityError::unexpectedStatus(status);
}

} // namespace

// One operation at a time, in the order they asked: an operation's reads and writes are never
// interleaved with another's, though each awaits the keychain.
class KeychainProjectAudioArtifactBindingStore::Turns
{
public:
    // Takes the turn at once when nobody holds it, otherwise queues and waits. Each completed
    // acquire needs exactly one release, which Turn provides.
    QCoro::Task<void> acquire()
    {
        OneShot<bool> turn;
        {
            std::lock_guard lock(m_mutex);
            if (!m_busy) {
                m_busy = true;
                co_return;
            }
            m_waiters.append(turn);
        }
        // Awaited after the lock's scope has closed: release needs the same mutex to wake this
        // waiter.
        co_await turn.wait();
    }

    // Passes the turn to the longest waiter, or marks it free when nobody waits.
    void release()
    {
        OneShot<bool> next;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiters.isEmpty()) {
                m_busy = false;
                return;
            }
            // m_busy stays true during the handover, so an operation arriving now queues behind
            // the waiter instead of slipping in ahead of it.
            next = m_waiters.takeFirst();
        }
        // Set outside the lock, so that whatever resumes from it can take the mutex itself.
        next.set(true);
    }

private:
    std::mutex m_mutex;
    bool m_busy = false;
    QList<OneShot<bool>> m_waiters;
};

// Gives the turn back on destruction, which covers every early co_return. It must be built only
// after acquire has completed, and it cannot be copied because a second destructor would release a
// turn it does not own.
struct KeychainProjectAudioArtifactBindingStore::Turn
{
    std::shared_ptr<Turns> turns;
    explicit Turn(std::shared_ptr<Turns> held) : turns(std::move(held)) {}
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    ~Turn() { turns->release(); }
};

KeychainProjectAudioArtifactBindingStore::KeychainProjectAudioArtifactBindingStore(
    std::shared_ptr<KeychainItems> items, QString service, QString accountPrefix)
    : m_items(std::move(items)), m_service(std::move(service)), m_accountPrefix(std::move(accountPrefix)),
      m_turns(std::make_shared<Turns>())
{
}

QString KeychainProjectAudioArtifactBindingStore::latestAccount(QUuid projectID) const
{
    return m_accountPrefix + u':' + keychainLowerUUID(projectID);
}

QString KeychainProjectAudioArtifactBindingStore::fileAccount(QUuid projectID, QUuid fileID) const
{
    return latestAccount(projectID) + u':' + keychainLowerUUID(fileID);
}

// Expects the caller to hold the turn. Acquiring it here would wait for a release that comes only
// when the caller ends. An unavailable keychain reads as no binding.
auto KeychainProjectAudioArtifactBindingStore::readBinding(QString account, QUuid projectID)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    const KeychainResult<QByteArray> data = co_await m_items->read(m_service, account);
    if (!data) {
        const std::int32_t status = data.error().status;
        if (status == KeychainStatus::itemNotFound || KeychainStatus::isUnavailable(status))
            co_return std::optional<Binding>();
        co_return std::unexpected(unexpectedStatus(status));
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        co_return std::unexpected(invalidData());
    const std::expected<Binding, IdentityError> binding = Binding::fromJSONObject(document.object());
    // Another project's binding under this project's account is never handed out.
    if (!binding || binding->projectID != projectID)
        co_return std::unexpected(invalidData());
    co_return std::optional<Binding>(*binding);
}

// Success means the binding was written or the keychain was unavailable, so it does not prove that
// anything was stored.
auto KeychainProjectAudioArtifactBindingStore::writeBinding(Binding binding, QString account)
    -> QCoro::Task<Result<void>>
{
    const QByteArray json = QJsonDocument(binding.toJSONObject()).toJson(QJsonDocument::Compact);
    const KeychainResult<void> written = co_await m_items->write(m_service, account, json);
    // A keychain that cannot be used keeps nothing, and the binding store says nothing of it.
    if (!written && !KeychainStatus::isUnavailable(written.error().status))
        co_return std::unexpected(unexpectedStatus(written.error().status));
    co_return {};
}

auto KeychainProjectAudioArtifactBindingStore::deleteItem(QString account) -> QCoro::Task<Result<void>>
{
    const KeychainResult<void> removed = co_await m_items->remove(m_service, account);
    if (!removed) {
        const std::int32_t status = removed.error().status;
        if (status != KeychainStatus::itemNotFound && !KeychainStatus::isUnavailable(status))
            co_return std::unexpected(unexpectedStatus(status));
    }
    co_return {};
}

auto KeychainProjectAudioArtifactBindingStore::latestBinding(QUuid projectID)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    co_await m_turns->acquire();
    const Turn turn(m_turns);
    // Awaited here and not handed on as a task, so the turn lasts until the read has finished.
    co_return co_await readBinding(latestAccount(projectID), projectID);
}

auto KeychainProjectAudioArtifactBindingStore::binding(QUuid projectID, QUuid fileID)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    co_await m_turns->acquire();
    const Turn turn(m_turns);
    const QString account = fileAccount(projectID, fileID);
    Result<std::optional<Binding>> own = co_await readBinding(account, projectID);
    if (!own)
        co_return own;
    if (*own) {
        // The account name says which file the item belongs to; content naming another file is
        // treated as damaged data.
        if ((*own)->fileID != fileID)
            co_return std::unexpected(invalidData());
        co_return own;
    }
    // Older entries kept only the project's latest binding: give it its file's item as well.
    Result<std::optional<Binding>> latest = co_await readBinding(latestAccount(projectID), projectID);
    // A read error is passed on, while no latest binding, or one for another file, means this file
    // has none.
    if (!latest || !*latest || (*latest)->fileID != fileID)
        co_return latest ? Result<std::optional<Binding>>(std::nullopt) : latest;
    // A failed copy fails the whole lookup although the binding was read. An unavailable keychain
    // does not, because writeBinding counts it as success.
    const Result<void> written = co_await writeBinding(**latest, account);
    if (!written)
        co_return std::unexpected(written.error());
    co_return latest;
}

auto KeychainProjectAudioArtifactBindingStore::saveBinding(Binding binding) -> QCoro::Task<Result<void>>
{
    co_await m_turns->acquire();
    const Turn turn(m_turns);
    // The file's item goes first. If the second write fails, the caller gets an error, yet the
    // file already has the new binding and the project's latest item may still hold the previous
    // one.
    const Result<void> file = co_await writeBinding(binding, fileAccount(binding.projectID, binding.fileID));
    if (!file)
        co_return file;
    co_return co_await writeBinding(binding, latestAccount(binding.projectID));
}

auto KeychainProjectAudioArtifactBindingStore::removeBinding(QUuid projectID, QUuid fileID)
    -> QCoro::Task<Result<void>>
{
    co_await m_turns->acquire();
    const Turn turn(m_turns);
    const Result<void> removed = co_await deleteItem(fileAccount(projectID, fileID));
    if (!removed)
        co_return removed;
    // The latest item has to be checked too: if it still named this file, the next call to binding
    // would copy it back into the item just deleted.
    const Result<std::optional<Binding>> latest = co_await readBinding(latestAccount(projectID), projectID);
    if (!latest)
        co_return std::unexpected(latest.error());
    // A latest binding for another file stays. When this one is deleted, no other file's binding
    // takes its place.
    if (*latest && (*latest)->fileID == fileID)
        co_return co_await deleteItem(latestAccount(projectID));
    co_return {};
}

// Removes the binding only if the file's item still equals it in full, so a newer one saved for
// the same file survives. Holding the turn across comparison and deletion keeps a save on this
// store from coming between them.
auto KeychainProjectAudioArtifactBindingStore::removeBindingIfCurrent(Binding binding)
    -> QCoro::Task<Result<bool>>
{
    co_await m_turns->acquire();
    const Turn turn(m_turns);
    const QString account = fileAccount(binding.projectID, binding.fileID);
    const Result<std::optional<Binding>> stored = co_await readBinding(account, binding.projectID);
    if (!stored)
        co_return std::unexpected(stored.error());
    // Only the file's own item counts here: a binding found solely in the project's latest item
    // gives false, and nothing is deleted.
    if (!*stored || **stored != binding)
        co_return false;
    const Result<void> removed = co_await deleteItem(account);
    if (!removed)
        co_return std::unexpected(removed.error());
    const QString latestItem = latestAccount(binding.projectID);
    const Result<std::optional<Binding>> latest = co_await readBinding(latestItem, binding.projectID);
    if (!latest)
        co_return std::unexpected(latest.error());
    // Compared in full again, since the latest item may belong to another file or hold a different
    // binding for this one.
    if (*latest && **latest == binding) {
        const Result<void> removedLatest = co_await deleteItem(latestItem);
        if (!removedLatest)
            co_return std::unexpected(removedLatest.error());
    }
    co_return true;
}

QCoro::Task<ProjectAudioArtifactDeduplicationState>
KeychainProjectAudioArtifactBindingStore::deduplicateManagedArtifacts(std::stop_token)
{
    // Reads and changes no item, so it takes no turn and ignores the stop token.
    co_return ProjectAudioArtifactDeduplicationState::unchanged();
}

} // namespace tavlin
