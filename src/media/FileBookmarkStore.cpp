/*
 * Keeps a project's bookmarks in one property list file, going through load and write for every
 * operation. A change loads the whole map, alters it and writes it back within a single serialised
 * job. load and write take no lock themselves, so their callers must already be serialised. Both
 * check the entries, so a file that fails to load stops a save or removal before anything is
 * written over it.
 */
#include "media/FileBookmarkStore.h"

#include "media/PrivateFiles.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"
#include "media/TimelineAssetKeyRule.h"

#include <QDir>

namespace tavlin {

namespace {

constexpr auto bookmarkStoreFailed = LocalMediaResolutionError::persistenceFailed;
const QString bookmarkFileName = QStringLiteral("media-bookmarks.plist");

// One bad entry fails the whole map. The limit is inclusive: 10,000 entries pass, 10,001 fail.
LocalBookmarkStore::Result<void> checkEntries(const QMap<QString, QByteArray> &entries)
{
    if (entries.size() > FileBookmarkStore::largestEntryCount)
        return std::unexpected(bookmarkStoreFailed);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        // load hands this error on as it is, while write turns it into persistenceFailed.
        if (!followsTimelineAssetKeyRule(entry.key()))
            return std::unexpected(LocalMediaResolutionError::invalidAssetID);
        if (entry.value().isEmpty())
            return std::unexpected(bookmarkStoreFailed);
    }
    return {};
}

} // namespace

// Copies of a store share this block and its mutex. Use copies of one store for one file, as a
// second block brings a mutex of its own.
FileBookmarkStore::FileBookmarkStore(QString fileURL, std::optional<QString> managedDirectoryAnchorURL)
    : m_shared(std::make_shared<Shared>(std::move(fileURL), std::move(managedDirectoryAnchorURL)))
{
}

LocalBookmarkStore::Result<FileBookmarkStore> FileBookmarkStore::forProject(QUuid projectID)
{
    return projectStoreInApplicationSupport<FileBookmarkStore>(projectID, bookmarkStoreFailed);
}

FileBookmarkStore FileBookmarkStore::forProject(QUuid projectID, const QString &applicationSupport,
                                                std::optional<QString> anchor)
{
    return FileBookmarkStore(projectFolderPath(applicationSupport, projectID) + u'/' + bookmarkFileName,
                             std::move(anchor));
}

QCoro::Task<LocalBookmarkStore::Result<void>> FileBookmarkStore::saveBookmark(QByteArray bookmark,
                                                                              TimelineAssetID assetID)
{
    // checkEntries would refuse this too, but only after the file had been read.
    if (bookmark.isEmpty())
        co_return std::unexpected(bookmarkStoreFailed);
    // Load, insert and write stay in one job; split in two, a change landing between them would be
    // lost. The lambda captures copies and gets the shared state as an argument, so it doesn't
    // depend on this.
    auto work = runSerialisedFileWork(m_shared, [bookmark, assetID](const Shared &shared) -> Result<void> {
        auto entries = load(shared);
        if (!entries)
            return std::unexpected(entries.error());
        // Replaces the value of a known key, so a store with 10,000 entries still accepts updates;
        // a new key makes 10,001 and write refuses it.
        entries->insert(assetID.rawValue, bookmark);
        return write(shared, *entries);
    });
    co_return co_await work;
}

QCoro::Task<LocalBookmarkStore::Result<std::optional<QByteArray>>>
FileBookmarkStore::bookmark(TimelineAssetID assetID)
{
    auto work =
        runSerialisedFileWork(m_shared, [assetID](const Shared &shared) -> Result<std::optional<QByteArray>> {
            const auto entries = load(shared);
            if (!entries)
                return std::unexpected(entries.error());
            const auto found = entries->constFind(assetID.rawValue);
            // An unknown asset is a success without a value; errors are kept for a file that can't
            // be used.
            if (found == entries->cend())
                return std::optional<QByteArray>();
            return std::optional<QByteArray>(*found);
        });
    co_return co_await work;
}

QCoro::Task<LocalBookmarkStore::Result<void>> FileBookmarkStore::removeBookmark(TimelineAssetID assetID)
{
    auto work = runSerialisedFileWork(m_shared, [assetID](const Shared &shared) -> Result<void> {
        auto entries = load(shared);
        if (!entries)
            return std::unexpected(entries.error());
        // An absent key is no error, and the file is written all the same.
        entries->remove(assetID.rawValue);
        return write(shared, *entries);
    });
    co_return co_await work;
}

LocalBookmarkStore::Result<QMap<QString, QByteArray>> FileBookmarkStore::loadEntries() const
{
    // Takes the mutex directly and blocks. Don't call this from a job that already holds it,
    // because std::mutex isn't recursive.
    const std::lock_guard lock(m_shared->serial);
    return load(*m_shared);
}

LocalBookmarkStore::Result<void>
FileBookmarkStore::writeEntries(const QMap<QString, QByteArray> &entries) const
{
    const std::lock_guard lock(m_shared->serial);
    return write(*m_shared, entries);
}

LocalBookmarkStore::Result<QMap<QString, QByteArray>> FileBookmarkStore::load(const Shared &shared)
{
    // A relative path would depend on the process's working directory.
    if (!QDir::isAbsolutePath(shared.fileURL))
        return std::unexpected(bookmarkStoreFailed);
    const auto bytes = readPrivateFile(shared.fileURL, shared.anchor);
    if (!bytes)
        return std::unexpected(bytes.error());
    QMap<QString, QByteArray> entries;
    // Nothing to read gives an empty map, which lets the first save start from it.
    if (!*bytes)
        return entries;
    // Keep root alive through the loop, which reads nodes belonging to it.
    const PropertyList root = parsePropertyList(**bytes);
    const auto items = dictionaryItems(root.get());
    if (!items)
        return std::unexpected(bookmarkStoreFailed);
    for (const auto &[key, node] : *items) {
        auto value = dataValue(node);
        // Skipping a value of the wrong type instead would make the next save drop it from the
        // file for good.
        if (!value)
            return std::unexpected(bookmarkStoreFailed);
        entries.insert(key, std::move(*value));
    }
    if (const auto checked = checkEntries(entries); !checked)
        return std::unexpected(checked.error());
    return entries;
}

LocalBookmarkStore::Result<void> FileBookmarkStore::write(const Shared &shared,
                                                          const QMap<QString, QByteArray> &entries)
{
    if (!QDir::isAbsolutePath(shared.fileURL) || !checkEntries(entries))
        return std::unexpected(bookmarkStoreFailed);
    const PropertyList root(plist_new_dict());
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (!setDictionaryItem(root.get(), entry.key(), newDataNode(entry.value())))
            return std::unexpected(bookmarkStoreFailed);
    }
    const auto bytes = binaryPropertyList(root.get());
    // Measured on the encoded bytes, before the file is touched. Up to 16,777,216 pass, so with
    // 10,000 entries about 1,677 bytes are left for each, key and overhead included.
    if (!bytes || bytes->isEmpty() || bytes->size() > largestFile)
        return std::unexpected(bookmarkStoreFailed);
    if (!writePrivateFileInItsFolder(*bytes, shared.fileURL, shared.anchor))
        return std::unexpected(bookmarkStoreFailed);
    return {};
}

} // namespace tavlin
