/*
 * Keeps, per project, a table from asset ID text to the size, file system identifiers and quick
 * fingerprint of a media file. Each asynchronous operation queues a lambda that runs load(),
 * searches or changes the map, and for a change ends in write(). Reading goes through
 * decodeEnvelope(), which checks shape, and then checkEnvelope(), which checks values; writing
 * runs checkEnvelope() before encodeEnvelope(). The path and the mutex sit in one Shared object,
 * so copies of a store are serialised together.
 */
#include "media/FileLocalMediaFileIdentityStore.h"

#include "media/PrivateFiles.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"
#include "media/TimelineAssetKeyRule.h"

#include <QDir>

namespace tavlin {

namespace {

using Store = FileLocalMediaFileIdentityStore;
constexpr auto identityStoreFailed = LocalMediaResolutionError::persistenceFailed;
const QString identitiesFileName = QStringLiteral("media-identities.plist");

// Both bounds are inclusive and upper case is refused: with bounds 1 and 128, "0af" passes while
// "0aF" and the empty text do not.
bool isLowerHex(const QString &text, qsizetype shortest, qsizetype longest)
{
    if (text.size() < shortest || text.size() > longest)
        return false;
    for (const QChar character : text) {
        if (!((character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f')))
            return false;
    }
    return true;
}

// An absent identifier passes, but a present one needs 1 to 128 digits, so an empty text cannot
// stand for absence.
bool isValidIdentifier(const std::optional<QString> &identifier)
{
    return !identifier || isLowerHex(*identifier, 1, 128);
}

// Either identifier may be missing, but not both. A size of 0 is refused, and the fingerprint must
// have exactly 64 digits.
bool isValidEntry(const Store::Entry &entry)
{
    return entry.sizeBytes >= 1 && isValidIdentifier(entry.volumeIdentifier) &&
           isValidIdentifier(entry.fileResourceIdentifier) && isLowerHex(entry.quickFingerprint, 64, 64) &&
           (entry.volumeIdentifier || entry.fileResourceIdentifier);
}

// Run on both reading and writing, so the same limits hold for the file and for what replaces it.
// A key that breaks the asset rule gets its own error, which reaches callers through load();
// write() turns it into persistenceFailed.
Store::Result<void> checkEnvelope(const Store::Envelope &envelope)
{
    if (envelope.schemaVersion != 1 || envelope.digestPolicy != QLatin1String(Store::digestPolicyName) ||
        envelope.digestWindowByteCount != mediaFingerprintWindowByteCount ||
        envelope.entries.size() > Store::largestEntryCount)
        return std::unexpected(identityStoreFailed);
    for (auto entry = envelope.entries.cbegin(); entry != envelope.entries.cend(); ++entry) {
        if (!followsTimelineAssetKeyRule(entry.key()))
            return std::unexpected(LocalMediaResolutionError::invalidAssetID);
        if (!isValidEntry(entry.value()))
            return std::unexpected(identityStoreFailed);
    }
    return {};
}

// Keyed decoding: required keys must be there with their types, optional ones may be absent,
// unknown ones are ignored.
struct Fields
{
    std::vector<std::pair<QString, plist_t>> items;

    plist_t find(const QString &key) const
    {
        for (const auto &[name, value] : items) {
            if (name == key)
                return value;
        }
        return nullptr;
    }
    // The unsigned value wraps on the cast: a sizeBytes of 2^64 - 1 becomes -1, which
    // isValidEntry() refuses.
    std::optional<std::int64_t> integer(const QString &key) const
    {
        const auto value = integerValue(find(key));
        return value ? std::optional(std::int64_t(*value)) : std::nullopt;
    }
    // Absent: nothing inside; present with another type: nothing at all.
    std::optional<std::optional<QString>> optionalString(const QString &key) const
    {
        const plist_t node = find(key);
        if (!node)
            return std::optional<QString>();
        const auto value = stringValue(node);
        return value ? std::optional(value) : std::nullopt;
    }
};

std::optional<Fields> fieldsOf(plist_t node)
{
    auto items = dictionaryItems(node);
    if (!items)
        return std::nullopt;
    return Fields{std::move(*items)};
}

std::optional<Store::Entry> decodeEntry(plist_t node)
{
    const auto fields = fieldsOf(node);
    if (!fields)
        return std::nullopt;
    const auto size = fields->integer(QStringLiteral("sizeBytes"));
    const auto volume = fields->optionalString(QStringLiteral("volumeIdentifier"));
    const auto resource = fields->optionalString(QStringLiteral("fileResourceIdentifier"));
    const auto fingerprint = stringValue(fields->find(QStringLiteral("quickFingerprint")));
    if (!size || !volume || !resource || !fingerprint)
        return std::nullopt;
    return Store::Entry{*size, *volume, *resource, *fingerprint};
}

// One entry that cannot be decoded fails the whole envelope, so no caller gets a partial table
// that a later write would make permanent.
std::optional<Store::Envelope> decodeEnvelope(plist_t root)
{
    const auto fields = fieldsOf(root);
    if (!fields)
        return std::nullopt;
    const auto schema = fields->integer(QStringLiteral("schemaVersion"));
    const auto policy = stringValue(fields->find(QStringLiteral("digestPolicy")));
    const auto window = fields->integer(QStringLiteral("digestWindowByteCount"));
    const auto entries = dictionaryItems(fields->find(QStringLiteral("entries")));
    if (!schema || !policy || !window || !entries)
        return std::nullopt;
    // The header values come from the file, not from Envelope's defaults; otherwise
    // checkEnvelope() would compare the defaults with themselves.
    Store::Envelope envelope{*schema, *policy, *window, {}};
    for (const auto &[key, node] : *entries) {
        auto entry = decodeEntry(node);
        if (!entry)
            return std::nullopt;
        envelope.entries.insert(key, std::move(*entry));
    }
    return envelope;
}

// Absence is written by leaving the key out and counts as success, which is how optionalString()
// reads it back.
bool setOptionalString(plist_t dictionary, const QString &key, const std::optional<QString> &value)
{
    return !value || setDictionaryItem(dictionary, key, newStringNode(*value));
}

// Expects an envelope that passed checkEnvelope(): the casts to unsigned would turn a negative
// number into a huge one.
std::optional<QByteArray> encodeEnvelope(const Store::Envelope &envelope)
{
    const PropertyList root(plist_new_dict());
    plist_t entries = plist_new_dict();
    setDictionaryItem(root.get(), QStringLiteral("schemaVersion"),
                      plist_new_uint(std::uint64_t(envelope.schemaVersion)));
    setDictionaryItem(root.get(), QStringLiteral("digestPolicy"), newStringNode(envelope.digestPolicy));
    setDictionaryItem(root.get(), QStringLiteral("digestWindowByteCount"),
                      plist_new_uint(std::uint64_t(envelope.digestWindowByteCount)));
    // entries joins root while still empty, and each node below joins entries before it is filled,
    // so a failure while filling a node needs no cleanup of its own.
    setDictionaryItem(root.get(), QStringLiteral("entries"), entries);
    for (auto item = envelope.entries.cbegin(); item != envelope.entries.cend(); ++item) {
        const Store::Entry &entry = item.value();
        plist_t node = plist_new_dict();
        if (!setDictionaryItem(entries, item.key(), node))
            return std::nullopt;
        if (!setDictionaryItem(node, QStringLiteral("sizeBytes"),
                               plist_new_uint(std::uint64_t(entry.sizeBytes))) ||
            !setOptionalString(node, QStringLiteral("volumeIdentifier"), entry.volumeIdentifier) ||
            !setOptionalString(node, QStringLiteral("fileResourceIdentifier"),
                               entry.fileResourceIdentifier) ||
            !setDictionaryItem(node, QStringLiteral("quickFingerprint"),
                               newStringNode(entry.quickFingerprint)))
            return std::nullopt;
    }
    return binaryPropertyList(root.get());
}

} // namespace

FileLocalMediaFileIdentityStore::FileLocalMediaFileIdentityStore(
    QString fileURL, std::optional<QString> managedDirectoryAnchorURL)
    : m_shared(std::make_shared<Shared>(std::move(fileURL), std::move(managedDirectoryAnchorURL)))
{
}

Store::Result<Store> FileLocalMediaFileIdentityStore::forProject(QUuid projectID)
{
    return projectStoreInApplicationSupport<FileLocalMediaFileIdentityStore>(projectID, identityStoreFailed);
}

Store Store::forProject(QUuid projectID, const QString &applicationSupport, std::optional<QString> anchor)
{
    return Store(projectFolderPath(applicationSupport, projectID) + u'/' + identitiesFileName,
                 std::move(anchor));
}

// The identity is copied into the lambda, which runs later on another thread. Loading comes first,
// so a damaged file is reported even when the identity itself would be refused.
QCoro::Task<Store::Result<void>>
FileLocalMediaFileIdentityStore::saveIdentity(LocalMediaFileIdentity identity)
{
    auto work = runSerialisedFileWork(m_shared, [identity](const Shared &shared) -> Result<void> {
        auto envelope = load(shared);
        if (!envelope)
            return std::unexpected(envelope.error());
        if (!identity.quickFingerprint)
            return std::unexpected(identityStoreFailed);
        const Entry entry{identity.sizeBytes, identity.volumeIdentifier, identity.fileResourceIdentifier,
                          *identity.quickFingerprint};
        if (!isValidEntry(entry))
            return std::unexpected(identityStoreFailed);
        // insert() replaces an entry under the same ID. With 10,000 entries stored, replacing one
        // still passes, while a new ID makes 10,001 and write() refuses it, leaving the file as it
        // was.
        envelope->entries.insert(identity.assetID.rawValue, entry);
        return write(shared, *envelope);
    });
    co_return co_await work;
}

// An unknown asset is a success holding an empty optional; errors are kept for a file that cannot
// be read or accepted.
QCoro::Task<Store::Result<std::optional<LocalMediaFileIdentity>>>
FileLocalMediaFileIdentityStore::identity(TimelineAssetID assetID)
{
    auto work = runSerialisedFileWork(
        m_shared, [assetID](const Shared &shared) -> Result<std::optional<LocalMediaFileIdentity>> {
            const auto envelope = load(shared);
            if (!envelope)
                return std::unexpected(envelope.error());
            const auto found = envelope->entries.constFind(assetID.rawValue);
            if (found == envelope->entries.cend())
                return std::optional<LocalMediaFileIdentity>();
            return std::optional(LocalMediaFileIdentity{assetID, found->sizeBytes, found->volumeIdentifier,
                                                        found->fileResourceIdentifier,
                                                        found->quickFingerprint});
        });
    co_return co_await work;
}

// Removing an ID that is not there succeeds and still rewrites the file, so with no file yet this
// creates one with an empty table.
QCoro::Task<Store::Result<void>> FileLocalMediaFileIdentityStore::removeIdentity(TimelineAssetID assetID)
{
    auto work = runSerialisedFileWork(m_shared, [assetID](const Shared &shared) -> Result<void> {
        auto envelope = load(shared);
        if (!envelope)
            return std::unexpected(envelope.error());
        envelope->entries.remove(assetID.rawValue);
        return write(shared, *envelope);
    });
    co_return co_await work;
}

// Takes the lock itself, as load() does not. std::mutex is not recursive, so code already holding
// serial must call load() directly.
Store::Result<Store::Envelope> FileLocalMediaFileIdentityStore::loadEnvelope() const
{
    const std::lock_guard lock(m_shared->serial);
    return load(*m_shared);
}

// Replaces the table without reading the old file, unlike saveIdentity(). The lock is released
// between loadEnvelope() and this call, so a change made in between is lost.
Store::Result<void> FileLocalMediaFileIdentityStore::writeEnvelope(const Envelope &envelope) const
{
    const std::lock_guard lock(m_shared->serial);
    return write(*m_shared, envelope);
}

Store::Result<Store::Envelope> FileLocalMediaFileIdentityStore::load(const Shared &shared)
{
    if (!QDir::isAbsolutePath(shared.fileURL))
        return std::unexpected(identityStoreFailed);
    const auto bytes = readPrivateFile(shared.fileURL, shared.anchor, PrivateFileRules::mediaIdentities());
    if (!bytes)
        return std::unexpected(bytes.error());
    // The outer result tells of a failed read, the inner optional of a missing file. Only the
    // latter counts as an empty store; treating a failed read that way would let the next save
    // wipe the table.
    if (!*bytes)
        return Envelope{};
    const PropertyList root = parsePropertyList(**bytes);
    auto envelope = decodeEnvelope(root.get());
    if (!envelope)
        return std::unexpected(identityStoreFailed);
    if (const auto checked = checkEnvelope(*envelope); !checked)
        return std::unexpected(checked.error());
    return std::move(*envelope);
}

Store::Result<void> FileLocalMediaFileIdentityStore::write(const Shared &shared, const Envelope &envelope)
{
    if (!QDir::isAbsolutePath(shared.fileURL) || !checkEnvelope(envelope))
        return std::unexpected(identityStoreFailed);
    const auto bytes = encodeEnvelope(envelope);
    // The entry limit does not imply this one: 2 MiB over 10,000 entries is about 209 bytes each,
    // while two 128-digit identifiers and a fingerprint alone take 320.
    if (!bytes || bytes->isEmpty() || bytes->size() > largestFile)
        return std::unexpected(identityStoreFailed);
    if (!writePrivateFileInItsFolder(*bytes, shared.fileURL, shared.anchor, PrivateFileRules::mediaIdentities()))
        return std::unexpected(identityStoreFailed);
    return {};
}

} // namespace tavlin
