/*
 * Answers reads from memory and takes changes to disk first. open() loads the named collections
 * and thereby fixes which names exist. After that get() and list() copy objects out of the maps,
 * while put() and remove() work on the file and change the map only once that has succeeded. One
 * mutex guards the maps and the sequence counter, and it is held across the file work so that disk
 * and memory change in the same order.
 */
#include "Documents.h"

#include "Store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace tavlin::devcloud {

namespace {

constexpr qint64 maxDocumentBytes = 64 * 1024 * 1024;
// Stored inside the object itself, so the order of first puts survives a restart. Callers see this
// member in what get() and list() return.
const QString sequenceKey = QStringLiteral("_seq");

bool isId(const QString &text)
{
    // The length rule leaves out the braced form of a UUID, and isNull() refuses unparsable text
    // as well as the all-zero UUID. Ids become file names, so put() and remove() must check them
    // before building a path.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

} // namespace

std::expected<std::unique_ptr<Documents>, QString> Documents::open(const QString &stateDir,
                                                                   const QStringList &collections)
{
    std::unique_ptr<Documents> documents(new Documents(stateDir));
    for (const auto &collection : collections) {
        QDir dir(stateDir + u'/' + collection);
        if (!dir.exists() && !QDir().mkpath(dir.path()))
            return std::unexpected(QStringLiteral("cannot create %1").arg(dir.path()));
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The entry is created even when the folder is empty: put() and remove() refuse a
        // collection that has no entry here.
        auto &objects = documents->collections_[collection];
        const auto names = dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks);
        for (const auto &name : names) {
            const auto id = name.chopped(5);
            // Other JSON files in the folder are passed over, whereas a file with a proper id that
            // cannot be read or parsed fails the whole open.
            if (!isId(id))
                continue;
            QFile file(dir.filePath(name));
            if (file.size() > maxDocumentBytes || !file.open(QIODevice::ReadOnly))
                return std::unexpected(QStringLiteral("cannot read %1").arg(file.fileName()));
            QJsonParseError error{};
            const auto document = QJsonDocument::fromJson(file.readAll(), &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return std::unexpected(QStringLiteral("%1 is not a JSON object").arg(file.fileName()));
            objects[id.toLower()] = document.object();
            // The counter resumes from the highest number in any collection. With 3 and 7 on disk,
            // the next new object gets 8.
            documents->sequence_ =
                std::max(documents->sequence_, document.object().value(sequenceKey).toInteger());
        }
    }
    return documents;
}

QString Documents::path(const QString &collection, const QString &id) const
{
    return dir_ + u'/' + collection + u'/' + id + QStringLiteral(".json");
}

std::optional<QJsonObject> Documents::get(const QString &collection, const QString &id) const
{
    // An unknown collection and an unknown id look the same to the caller: both give nullopt.
    std::lock_guard lock(mutex_);
    const auto objects = collections_.constFind(collection);
    if (objects == collections_.cend())
        return std::nullopt;
    const auto it = objects->find(id.toLower());
    if (it == objects->end())
        return std::nullopt;
    return it->second;
}

std::vector<QJsonObject> Documents::list(const QString &collection) const
{
    std::vector<QJsonObject> all;
    {
        std::lock_guard lock(mutex_);
        const auto objects = collections_.constFind(collection);
        if (objects == collections_.cend())
            return all;
        for (const auto &[id, object] : *objects)
            all.push_back(object);
    }
    // Sorting works on the copies, after the lock is released.
    std::ranges::sort(all, {},
                      [](const QJsonObject &object) { return object.value(sequenceKey).toInteger(); });
    return all;
}

std::expected<void, QString> Documents::put(const QString &collection, const QString &id,
                                            const QJsonObject &given)
{
    QJsonObject object = given;
    if (!isId(id))
        return std::unexpected(QStringLiteral("not an id: %1").arg(id));
    std::lock_guard lock(mutex_);
    const auto key = id.toLower();
    if (!collections_.contains(collection))
        return std::unexpected(QStringLiteral("no collection %1").arg(collection));
    const auto previous = collections_[collection].find(key);
    // A replaced object keeps its number and so its place in list(); a new one takes the next.
    // Whatever number the caller passed in is overwritten.
    const qint64 sequence = previous != collections_[collection].end()
                                ? previous->second.value(sequenceKey).toInteger()
                                : ++sequence_;
    object.insert(sequenceKey, sequence);
    // The file is written before the map changes, so a failed write leaves the old object
    // readable. A number already taken is then simply skipped.
    if (auto written =
            writeFileAtomically(path(collection, key), QJsonDocument(object).toJson(QJsonDocument::Compact));
        !written)
        return written;
    collections_[collection][key] = object;
    return {};
}

std::expected<void, QString> Documents::remove(const QString &collection, const QString &id)
{
    if (!isId(id))
        return std::unexpected(QStringLiteral("not an id: %1").arg(id));
    std::lock_guard lock(mutex_);
    const auto key = id.toLower();
    if (!collections_.contains(collection))
        return std::unexpected(QStringLiteral("no collection %1").arg(collection));
    // A file that is already gone counts as removed, so removing twice succeeds.
    if (std::remove(QFile::encodeName(path(collection, key)).constData()) != 0 && errno != ENOENT)
        return std::unexpected(QStringLiteral("cannot remove %1").arg(path(collection, key)));
    collections_[collection].erase(key);
    return {};
}

} // namespace tavlin::devcloud
