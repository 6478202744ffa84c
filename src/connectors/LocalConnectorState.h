#pragma once

#include "connectors/LocalConnectorBinding.h"
#include "connectors/LocalConnectorRegistration.h"
#include "connectors/LocalConnectorRequest.h"

#include <QList>
#include <QString>

#include <array>
#include <expected>
#include <optional>

// What the application remembers about the editor connectors across launches: one JSON array
// per file in the connector storage folder. The folder is owner-only; the files are read whole
// (never through a symbolic link, at most connectorStateFileBytes) and replaced atomically.
namespace tavlin {

enum class ConnectorStateFile {
    registrations,    // "registrations.json": LocalConnectorRegistration
    outgoing,         // "outgoing.json": LocalConnectorRequest, the timelines sent to an editor
    bindings,         // "bindings.json": LocalConnectorBinding
    dismissedIncoming // "dismissed-incoming.json": LocalConnectorRequest
};

// The order in which the files are loaded.
inline constexpr std::array<ConnectorStateFile, 4> connectorStateLoadOrder{
    ConnectorStateFile::registrations, ConnectorStateFile::outgoing, ConnectorStateFile::bindings,
    ConnectorStateFile::dismissedIncoming};

inline constexpr qint64 connectorStateFileBytes = 16 * 1024 * 1024;

QString connectorStateFileName(ConnectorStateFile file);

struct LocalConnectorState
{
    QList<LocalConnectorRegistration> registrations;
    QList<LocalConnectorRequest> sent;
    QList<LocalConnectorBinding> bindings;
    QList<LocalConnectorRequest> dismissedIncoming;
    // Files the load did not take in: the one that failed and every file after it. Their lists
    // above are empty, so before one of them is replaced its old content is moved aside
    // ("<name>.unread-<uuid>") instead of being lost.
    QList<ConnectorStateFile> unreadFiles;

    bool operator==(const LocalConnectorState &) const = default;
};

struct ConnectorStateFailure
{
    enum class Kind {
        unreadable, // the file exists but cannot be read (a link, not a private file, too large)
        damaged,    // not a JSON array of the file's records
        unwritable  // the folder cannot be made or the file cannot be replaced
    };

    ConnectorStateFile file = ConnectorStateFile::registrations;
    Kind kind = Kind::unreadable;
    QString description; // English, shown to the user

    bool operator==(const ConnectorStateFailure &) const = default;
};

struct ConnectorStateLoad
{
    LocalConnectorState state;
    std::optional<ConnectorStateFailure> failure; // the first file that failed; later ones are unread

    bool operator==(const ConnectorStateLoad &) const = default;
};

// Reads the four files in load order. A missing file leaves its list empty; the first file that
// cannot be read or decoded as a whole stops the load: none of its elements are taken and no
// later file is read.
ConnectorStateLoad loadConnectorState(const QString &storage);

// The file's bytes: a compact JSON array of the file's list.
QByteArray encodeConnectorStateFile(const LocalConnectorState &state, ConnectorStateFile file);

// Creates the storage folder (and missing parents) owner-only and atomically replaces the file
// with its list; a file the load did not take in is moved aside first and leaves unreadFiles.
std::expected<void, ConnectorStateFailure>
writeConnectorStateFile(const QString &storage, ConnectorStateFile file, LocalConnectorState &state);

// Writes "registrations.json", "bindings.json" and "outgoing.json" in that order and stops at
// the first failure; the files after it keep their content.
std::expected<void, ConnectorStateFailure> persistConnectorState(const QString &storage,
                                                                 LocalConnectorState &state);

} // namespace tavlin
