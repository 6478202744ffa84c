/*
 * Keeps one source bookmark in a small property list file. save checks the bookmark, then builds
 * and writes the document inside runSerialisedFileWork; load reads the file the same way and
 * passes its bytes to decode. Both work on the Shared block held by shared_ptr, so copies of a
 * store use one path and one anchor. Failures found here all come out as persistenceFailed, while
 * a read that yields no document is a success with an empty value.
 */
#include "media/FileTimelineSourceBookmarkStore.h"

#include "media/PrivateFiles.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"

#include <QDir>

namespace tavlin {

namespace {

using SourceBookmarkStore = TimelineSourceBookmarkStore;

constexpr auto sourceBookmarkStoreFailed = TimelineLocatorRederivationError::persistenceFailed;
const QString sourceBookmarkVersionKey = QStringLiteral("version");
const QString sourceBookmarkKey = QStringLiteral("bookmark");

// Used by save and by decode, so the two agree on the limits: an empty bookmark is refused, and
// one of exactly largestBookmark bytes still passes.
bool isStorableSourceBookmark(const QByteArray &bookmark)
{
    return !bookmark.isEmpty() && bookmark.size() <= SourceBookmarkStore::largestBookmark;
}

SourceBookmarkStore::Result<std::optional<QByteArray>> decode(const QByteArray &bytes)
{
    const PropertyList root = parsePropertyList(bytes);
    const auto items = dictionaryItems(root.get());
    // Two entries exactly, together with the refusal of unknown keys below, means a document with
    // an additional field fails instead of being read in part.
    if (!items || items->size() != 2)
        return std::unexpected(sourceBookmarkStoreFailed);
    std::optional<std::uint64_t> version;
    std::optional<QByteArray> bookmark;
    for (const auto &[key, node] : *items) {
        if (key == sourceBookmarkVersionKey)
            version = integerValue(node);
        else if (key == sourceBookmarkKey)
            bookmark = dataValue(node);
        else
            return std::unexpected(sourceBookmarkStoreFailed);
    }
    // An empty optional compares unequal to 1, so a version that was missing or gave no integer
    // fails here along with a wrong one.
    if (version != 1u || !bookmark || !isStorableSourceBookmark(*bookmark))
        return std::unexpected(sourceBookmarkStoreFailed);
    return bookmark;
}

} // namespace

FileTimelineSourceBookmarkStore::FileTimelineSourceBookmarkStore(
    QString fileURL, std::optional<QString> managedDirectoryAnchorURL)
    : m_shared(std::make_shared<Shared>(std::move(fileURL), std::move(managedDirectoryAnchorURL)))
{
}

auto FileTimelineSourceBookmarkStore::forProject(QUuid projectID) -> Result<FileTimelineSourceBookmarkStore>
{
    return projectStoreInApplicationSupport<FileTimelineSourceBookmarkStore>(projectID, sourceBookmarkStoreFailed);
}

FileTimelineSourceBookmarkStore FileTimelineSourceBookmarkStore::forProject(QUuid projectID,
                                                                            const QString &applicationSupport,
                                                                            std::optional<QString> anchor)
{
    return FileTimelineSourceBookmarkStore(
        projectFolderPath(applicationSupport, projectID) + u'/' + QString(fileName), std::move(anchor));
}

QCoro::Task<SourceBookmarkStore::Result<void>> FileTimelineSourceBookmarkStore::save(QByteArray bookmark)
{
    // Checked before any file work starts, so a refused bookmark leaves the stored file as it was.
    if (!isStorableSourceBookmark(bookmark))
        co_return std::unexpected(sourceBookmarkStoreFailed);
    auto work = runSerialisedFileWork(m_shared, [bookmark](const Shared &shared) -> Result<void> {
        // A relative path would depend on the process's current directory, so it is refused before
        // the file is touched.
        if (!QDir::isAbsolutePath(shared.fileURL))
            return std::unexpected(sourceBookmarkStoreFailed);
        const PropertyList root(plist_new_dict());
        if (!setDictionaryItem(root.get(), sourceBookmarkVersionKey, plist_new_uint(1)) ||
            !setDictionaryItem(root.get(), sourceBookmarkKey, newDataNode(bookmark)))
            return std::unexpected(sourceBookmarkStoreFailed);
        const auto bytes = binaryPropertyList(root.get());
        if (!bytes || bytes->isEmpty())
            return std::unexpected(sourceBookmarkStoreFailed);
        if (!writePrivateFileInItsFolder(*bytes, shared.fileURL, shared.anchor))
            return std::unexpected(sourceBookmarkStoreFailed);
        return {};
    });
    co_return co_await work;
}

QCoro::Task<SourceBookmarkStore::Result<std::optional<QByteArray>>> FileTimelineSourceBookmarkStore::load()
{
    auto work =
        runSerialisedFileWork(m_shared, [](const Shared &shared) -> Result<std::optional<QByteArray>> {
            if (!QDir::isAbsolutePath(shared.fileURL))
                return std::unexpected(sourceBookmarkStoreFailed);
            // The private-file read bounds the size before anything is parsed.
            const auto bytes = readPrivateFile(shared.fileURL, shared.anchor);
            if (!bytes)
                return std::unexpected(sourceBookmarkStoreFailed);
            // The outer result carries failure and the inner optional carries absence; callers can
            // tell "nothing saved" from "could not be read".
            if (!*bytes)
                return std::optional<QByteArray>();
            return decode(**bytes);
        });
    co_return co_await work;
}

} // namespace tavlin
