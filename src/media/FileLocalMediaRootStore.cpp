/*
 * Saves and restores a project's ordered list of media roots, each an ID with a bookmark, as one
 * property list. loadRoots() and saveRoots() hand load() and save() to the serialised worker
 * together with the shared path and mutex. Loading is strict: a dictionary with a missing, extra
 * or repeated key, a repeated ID or a value beyond its limit fails the whole list. A missing file
 * and an empty list stay distinct, the first being an empty optional, and saving an empty optional
 * deletes the file.
 */
#include "media/FileLocalMediaRootStore.h"

#include "media/PrivateFiles.h"
#include "media/PropertyList.h"
#include "media/StoreWork.h"

#include <QDir>
#include <QSet>

namespace tavlin {

namespace {

constexpr auto rootStoreFailed = LocalMediaResolutionError::persistenceFailed;
const QString rootsFileName = QStringLiteral("media-roots.plist");
const QString versionKey = QStringLiteral("version");
const QString rootsKey = QStringLiteral("roots");
const QString idKey = QStringLiteral("id");
const QString bookmarkKey = QStringLiteral("bookmark");

// The value under each of exactly these keys; nothing when the dictionary has any other shape.
std::optional<std::pair<plist_t, plist_t>> exactPair(plist_t node, const QString &first,
                                                     const QString &second)
{
    const auto items = dictionaryItems(node);
    // With exactly two items, each has to fill a different slot. A repeated first key finds its
    // slot taken and ends in the last branch, so after the loop both slots are filled.
    if (!items || items->size() != 2)
        return std::nullopt;
    plist_t firstValue = nullptr;
    plist_t secondValue = nullptr;
    for (const auto &[key, value] : *items) {
        if (key == first && !firstValue)
            firstValue = value;
        else if (key == second && !secondValue)
            secondValue = value;
        else
            return std::nullopt;
    }
    return std::pair(firstValue, secondValue);
}

} // namespace

FileLocalMediaRootStore::FileLocalMediaRootStore(QString fileURL,
                                                 std::optional<QString> managedDirectoryAnchorURL)
    : m_shared(std::make_shared<Shared>(std::move(fileURL), std::move(managedDirectoryAnchorURL)))
{
}

LocalMediaRootStore::Result<FileLocalMediaRootStore> FileLocalMediaRootStore::forProject(QUuid projectID)
{
    return projectStoreInApplicationSupport<FileLocalMediaRootStore>(projectID, rootStoreFailed);
}

FileLocalMediaRootStore FileLocalMediaRootStore::forProject(QUuid projectID,
                                                            const QString &applicationSupport,
                                                            std::optional<QString> anchor)
{
    return FileLocalMediaRootStore(projectFolderPath(applicationSupport, projectID) + u'/' + rootsFileName,
                                   std::move(anchor));
}

QCoro::Task<LocalMediaRootStore::Result<std::optional<QList<LocalMediaRootRecord>>>>
FileLocalMediaRootStore::loadRoots()
{
    auto work = runSerialisedFileWork(m_shared, [](const Shared &shared) { return load(shared); });
    co_return co_await work;
}

QCoro::Task<LocalMediaRootStore::Result<void>>
FileLocalMediaRootStore::saveRoots(std::optional<QList<LocalMediaRootRecord>> roots)
{
    auto work =
        runSerialisedFileWork(m_shared, [roots](const Shared &shared) { return save(shared, roots); });
    co_return co_await work;
}

LocalMediaRootStore::Result<std::optional<QList<LocalMediaRootRecord>>>
FileLocalMediaRootStore::load(const Shared &shared)
{
    if (!QDir::isAbsolutePath(shared.fileURL))
        return std::unexpected(rootStoreFailed);
    const auto bytes = readPrivateFile(shared.fileURL, shared.anchor);
    if (!bytes)
        return std::unexpected(rootStoreFailed);
    // No file gives an empty optional, while a file whose array has no elements gives an empty
    // list.
    if (!*bytes)
        return std::optional<QList<LocalMediaRootRecord>>();
    const PropertyList root = parsePropertyList(**bytes);
    const auto top = exactPair(root.get(), versionKey, rootsKey);
    // Comparing the optional directly also refuses a version that is not an integer, since an
    // empty optional differs from 1.
    if (!top || integerValue(top->first) != 1u || plist_get_node_type(top->second) != PLIST_ARRAY)
        return std::unexpected(rootStoreFailed);
    const std::uint32_t count = plist_array_get_size(top->second);
    // Tested before reserve() and the loop, so a count from a damaged file cannot cause a huge
    // allocation.
    if (count > largestLocalMediaRootCount)
        return std::unexpected(rootStoreFailed);
    QList<LocalMediaRootRecord> records;
    records.reserve(count);
    QSet<QString> seen;
    for (std::uint32_t index = 0; index < count; ++index) {
        const auto element = exactPair(plist_array_get_item(top->second, index), idKey, bookmarkKey);
        if (!element)
            return std::unexpected(rootStoreFailed);
        const auto id = stringValue(element->first);
        auto bookmark = dataValue(element->second);
        if (!id || !bookmark || bookmark->isEmpty() || bookmark->size() > largestLocalMediaRootBookmark)
            return std::unexpected(rootStoreFailed);
        const auto rootID = validatedLocalMediaRootID(*id);
        // IDs must be unique, compared by their exact text. Refusing the whole list, rather than
        // dropping the second record, means a later save cannot silently lose a root.
        if (!rootID || seen.contains(*id))
            return std::unexpected(rootStoreFailed);
        seen.insert(*id);
        records.append({*rootID, std::move(*bookmark)});
    }
    return std::optional(std::move(records));
}

LocalMediaRootStore::Result<void>
FileLocalMediaRootStore::save(const Shared &shared, const std::optional<QList<LocalMediaRootRecord>> &roots)
{
    if (!QDir::isAbsolutePath(shared.fileURL))
        return std::unexpected(rootStoreFailed);
    // An empty optional means no stored list at all, so the file is removed instead of being
    // written without elements.
    if (!roots) {
        if (!removePrivateFile(shared.fileURL))
            return std::unexpected(rootStoreFailed);
        return {};
    }
    if (!validateRootRecords(*roots))
        return std::unexpected(rootStoreFailed);
    const PropertyList top(plist_new_dict());
    // list belongs to nothing until it is set under rootsKey, so a failure in the loop has to free
    // it. Each element is appended before it is filled, so freeing list frees the unfinished
    // element too.
    plist_t list = plist_new_array();
    for (const auto &record : *roots) {
        plist_t element = plist_new_dict();
        plist_array_append_item(list, element);
        if (!setDictionaryItem(element, idKey, newStringNode(record.id.rawValue)) ||
            !setDictionaryItem(element, bookmarkKey, newDataNode(record.bookmark))) {
            plist_free(list);
            return std::unexpected(rootStoreFailed);
        }
    }
    setDictionaryItem(top.get(), versionKey, plist_new_uint(1));
    // From here top owns list; freeing list as well would release it twice.
    setDictionaryItem(top.get(), rootsKey, list);
    const auto bytes = binaryPropertyList(top.get());
    // Bounds the encoded file as a whole at 16 MiB, or 16,777,216 bytes; a file of exactly that
    // size is still accepted.
    if (!bytes || bytes->isEmpty() || bytes->size() > largestFile)
        return std::unexpected(rootStoreFailed);
    if (!writePrivateFileInItsFolder(*bytes, shared.fileURL, shared.anchor))
        return std::unexpected(rootStoreFailed);
    return {};
}

} // namespace tavlin
