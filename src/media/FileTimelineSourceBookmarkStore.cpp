#include "media/FileTimelineSourceBookmarkStore.h"

#include "media/PrivateFiles.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"

#include <QDir>

namespace tavlin {

namespace {

using Store = TimelineSourceBookmarkStore;

constexpr auto failed = TimelineLocatorRederivationError::persistenceFailed;
const QString versionKey = QStringLiteral("version");
const QString bookmarkKey = QStringLiteral("bookmark");

bool isStorableBookmark(const QByteArray &bookmark)
{
    return !bookmark.isEmpty() && bookmark.size() <= Store::largestBookmark;
}

Store::Result<std::optional<QByteArray>> decode(const QByteArray &bytes)
{
    const PropertyList root = parsePropertyList(bytes);
    const auto items = dictionaryItems(root.get());
    if (!items || items->size() != 2)
        return std::unexpected(failed);
    std::optional<std::uint64_t> version;
    std::optional<QByteArray> bookmark;
    for (const auto &[key, node] : *items) {
        if (key == versionKey)
            version = integerValue(node);
        else if (key == bookmarkKey)
            bookmark = dataValue(node);
        else
            return std::unexpected(failed);
    }
    if (version != 1u || !bookmark || !isStorableBookmark(*bookmark))
        return std::unexpected(failed);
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
    return projectStoreInApplicationSupport<FileTimelineSourceBookmarkStore>(projectID, failed);
}

FileTimelineSourceBookmarkStore FileTimelineSourceBookmarkStore::forProject(QUuid projectID,
                                                                            const QString &applicationSupport,
                                                                            std::optional<QString> anchor)
{
    return FileTimelineSourceBookmarkStore(
        projectFolderPath(applicationSupport, projectID) + u'/' + QString(fileName), std::move(anchor));
}

QCoro::Task<Store::Result<void>> FileTimelineSourceBookmarkStore::save(QByteArray bookmark)
{
    if (!isStorableBookmark(bookmark))
        co_return std::unexpected(failed);
    auto work = runSerialisedFileWork(m_shared, [bookmark](const Shared &shared) -> Result<void> {
        if (!QDir::isAbsolutePath(shared.fileURL))
            return std::unexpected(failed);
        const PropertyList root(plist_new_dict());
        if (!setDictionaryItem(root.get(), versionKey, plist_new_uint(1)) ||
            !setDictionaryItem(root.get(), bookmarkKey, newDataNode(bookmark)))
            return std::unexpected(failed);
        const auto bytes = binaryPropertyList(root.get());
        if (!bytes || bytes->isEmpty())
            return std::unexpected(failed);
        if (!writePrivateFileInItsFolder(*bytes, shared.fileURL, shared.anchor))
            return std::unexpected(failed);
        return {};
    });
    co_return co_await work;
}

QCoro::Task<Store::Result<std::optional<QByteArray>>> FileTimelineSourceBookmarkStore::load()
{
    auto work =
        runSerialisedFileWork(m_shared, [](const Shared &shared) -> Result<std::optional<QByteArray>> {
            if (!QDir::isAbsolutePath(shared.fileURL))
                return std::unexpected(failed);
            // The private-file read bounds the size before anything is parsed.
            const auto bytes = readPrivateFile(shared.fileURL, shared.anchor);
            if (!bytes)
                return std::unexpected(failed);
            if (!*bytes)
                return std::optional<QByteArray>();
            return decode(**bytes);
        });
    co_return co_await work;
}

} // namespace tavlin
