/*
 * Loads and saves the connector lists, one private JSON file per list. Loading walks
 * connectorStateLoadOrder and stops at the first file it cannot take in, remembering that file and
 * the ones after it in unreadFiles. Saving consults the same list: a file named there is renamed
 * before its replacement is written, so the state passed to a save must be the one that came from
 * the load.
 */
#include "connectors/LocalConnectorState.h"

#include "connectors/ExchangeRecordCoding.h"
#include "media/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace tavlin {

namespace {

// The general private file rules with a size limit and a temporary name of their own. Reading and
// writing share them, so both sides work under the same limits.
PrivateFileRules stateFileRules()
{
    PrivateFileRules rules = PrivateFileRules::general();
    rules.largestReadableFile = connectorStateFileBytes;
    rules.temporaryPrefix = QStringLiteral(".connector-state-");
    return rules;
}

QString filePath(const QString &storage, ConnectorStateFile file)
{
    return QDir(storage).filePath(connectorStateFileName(file));
}

// Decodes into a separate value and moves it over only on success, so a damaged element anywhere
// in the array leaves the target list as it was.
template<typename T> std::optional<coding::CodingError> decodeInto(QList<T> &list, const QByteArray &bytes)
{
    coding::Result<QList<T>> decoded = coding::decodeJSON<QList<T>>(bytes);
    if (!decoded)
        return std::move(decoded.error());
    list = std::move(*decoded);
    return std::nullopt;
}

// Chooses the list by file, as encodeConnectorStateFile does in the other direction. The two
// switches must stay in step, or a list would be saved under one name and loaded into another.
std::optional<coding::CodingError> decodeFile(LocalConnectorState &state, ConnectorStateFile file,
                                              const QByteArray &bytes)
{
    switch (file) {
    case ConnectorStateFile::registrations:
        return decodeInto(state.registrations, bytes);
    case ConnectorStateFile::outgoing:
        return decodeInto(state.sent, bytes);
    case ConnectorStateFile::bindings:
        return decodeInto(state.bindings, bytes);
    case ConnectorStateFile::dismissedIncoming:
        return decodeInto(state.dismissedIncoming, bytes);
    }
    return std::nullopt;
}

template<typename T> QByteArray encodeList(const QList<T> &list)
{
    // The records hold texts, whole numbers, Booleans and bytes only, so encoding cannot fail.
    const coding::Result<JSONValue> value = coding::encode(list);
    // Empty bytes stand for a failure here. An empty list is still an array, "[]", so the two
    // cannot be confused.
    return value ? exchangeJSONText(*value) : QByteArray();
}

ConnectorStateFailure unwritable(ConnectorStateFile file, const QString &storage)
{
    // Only the last component of the storage path goes into the text the user sees.
    return {file, ConnectorStateFailure::Kind::unwritable,
            QStringLiteral("The file \"%1\" could not be saved in the folder \"%2\".")
                .arg(connectorStateFileName(file), QFileInfo(storage).fileName())};
}

// Moves a file the load did not take in out of the way of its replacement. Missing is fine.
bool setAside(const QString &path)
{
    // The random part gives every set-aside copy its own name, so earlier copies beside it are
    // kept.
    const QString aside =
        path + QStringLiteral(".unread-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // RENAME_NOREPLACE makes the rename fail when the target name is taken, instead of replacing
    // that file.
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                    QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0)
        return true;
    return errno == ENOENT;
}

} // namespace

QString connectorStateFileName(ConnectorStateFile file)
{
    switch (file) {
    case ConnectorStateFile::registrations:
        return QStringLiteral("registrations.json");
    case ConnectorStateFile::outgoing:
        return QStringLiteral("outgoing.json");
    case ConnectorStateFile::bindings:
        return QStringLiteral("bindings.json");
    case ConnectorStateFile::dismissedIncoming:
        return QStringLiteral("dismissed-incoming.json");
    }
    return {};
}

// Returns whatever loaded before a failure together with the failure itself, so the caller can go
// on with a partial state.
ConnectorStateLoad loadConnectorState(const QString &storage)
{
    ConnectorStateLoad load;
    const PrivateFileRules rules = stateFileRules();
    for (qsizetype index = 0; index < qsizetype(connectorStateLoadOrder.size()); ++index) {
        const ConnectorStateFile file = connectorStateLoadOrder[size_t(index)];
        const QString name = connectorStateFileName(file);
        PrivateFileResult<std::optional<QByteArray>> bytes =
            readPrivateFile(filePath(storage, file), std::nullopt, rules);
        // The outer result tells whether reading worked, the inner optional whether the file
        // exists. A missing file is therefore skipped without a failure, and the loop goes on to
        // the next one.
        if (bytes && !*bytes)
            continue;
        if (!bytes) {
            load.failure = ConnectorStateFailure{
                file, ConnectorStateFailure::Kind::unreadable,
                QStringLiteral("The file \"%1\" could not be opened because it is not a private file of "
                               "this user, is a link, or is too large.")
                    .arg(name)};
        } else if (std::optional<coding::CodingError> error = decodeFile(load.state, file, **bytes)) {
            load.failure = ConnectorStateFailure{
                file, ConnectorStateFailure::Kind::damaged,
                QStringLiteral(
                    "The file \"%1\" could not be read because it is not in the correct format (%2).")
                    .arg(name, error->description())};
        }
        if (load.failure) {
            // Starts at the failed file itself. If bindings fails at index 2, bindings and
            // dismissedIncoming are listed, while registrations and outgoing keep their loaded
            // lists.
            for (qsizetype unread = index; unread < qsizetype(connectorStateLoadOrder.size()); ++unread)
                load.state.unreadFiles.append(connectorStateLoadOrder[size_t(unread)]);
            break;
        }
    }
    return load;
}

QByteArray encodeConnectorStateFile(const LocalConnectorState &state, ConnectorStateFile file)
{
    switch (file) {
    case ConnectorStateFile::registrations:
        return encodeList(state.registrations);
    case ConnectorStateFile::outgoing:
        return encodeList(state.sent);
    case ConnectorStateFile::bindings:
        return encodeList(state.bindings);
    case ConnectorStateFile::dismissedIncoming:
        return encodeList(state.dismissedIncoming);
    }
    return {};
}

std::expected<void, ConnectorStateFailure>
writeConnectorStateFile(const QString &storage, ConnectorStateFile file, LocalConnectorState &state)
{
    const PrivateFileRules rules = stateFileRules();
    // The folder has to exist before a file can be set aside or written in it.
    if (!ensurePrivateDirectory(storage, std::nullopt, rules))
        return std::unexpected(unwritable(file, storage));
    // Encoding comes before setAside, so a failure here leaves the old file under its own name.
    const QByteArray bytes = encodeConnectorStateFile(state, file);
    if (bytes.isEmpty())
        return std::unexpected(unwritable(file, storage));
    const QString path = filePath(storage, file);
    // The list in memory does not hold what this file contains, so replacing it directly would
    // lose those records.
    if (state.unreadFiles.contains(file)) {
        if (!setAside(path))
            return std::unexpected(unwritable(file, storage));
        // Removed as soon as the old file is out of the way. If the write below then fails, a
        // retry has nothing left to set aside.
        state.unreadFiles.removeAll(file);
    }
    if (!writePrivateFileAtomically(bytes, path, QDir::cleanPath(storage), rules))
        return std::unexpected(unwritable(file, storage));
    return {};
}

std::expected<void, ConnectorStateFailure> persistConnectorState(const QString &storage,
                                                                 LocalConnectorState &state)
{
    // dismissedIncoming is not part of this round; it is saved by calling writeConnectorStateFile
    // for it. Files written before a failure keep their new content, so the set on disk can be
    // partly updated.
    for (const ConnectorStateFile file :
         {ConnectorStateFile::registrations, ConnectorStateFile::bindings, ConnectorStateFile::outgoing}) {
        if (auto written = writeConnectorStateFile(storage, file, state); !written)
            return written;
    }
    return {};
}

} // namespace tavlin
