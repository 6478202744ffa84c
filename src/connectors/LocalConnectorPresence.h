#pragma once

#include "api/Locale.h"
#include "connectors/ConnectorPresentation.h"
#include "connectors/LocalConnectorChallenge.h"
#include "connectors/LocalConnectorConnection.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorHeartbeat.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

// The presence files of an exchange folder: the application keeps a short-lived challenge in
// "challenge.json", the panel answers it in "heartbeat.json", and the application writes the
// user's language into "ui.json". Blocking calls without shared state; the connector workspace
// calls them for one editor at a time.
namespace tavlin {

// The challenge in force after a renewal and the heartbeat that answers it, when there is one.
struct LocalConnectorPresenceReading
{
    LocalConnectorChallenge challenge;
    std::optional<LocalConnectorHeartbeat> heartbeat;

    bool operator==(const LocalConnectorPresenceReading &) const = default;
};

// What "ui.json" says for the connection and the chosen language.
ConnectorPresentation makeConnectorPresentation(const LocalConnectorConnection &connection, Locale locale);

// Writes "ui.json" for the connection in the folder unless it already holds exactly those bytes.
// wrongConnection when the folder's "connection.json" is missing, unreadable or another
// connection; invalidFile when the folder cannot be opened or the file cannot be written (the
// previous "ui.json" then stays as it was).
std::expected<void, LocalConnectorError>
writePresentation(const QString &folder, const LocalConnectorConnection &connection, Locale locale);

// Keeps the current challenge while more than 10 s of it remain, otherwise writes a new one to
// "challenge.json", then reads the panel's "heartbeat.json" and returns it when it answers the
// challenge in force at `now` (whole seconds since 1970). A missing, unreadable or invalid
// heartbeat is no answer, not an error. wrongConnection when `now` is out of range or
// "connection.json" is not this connection; invalidFile when the folder cannot be opened or the
// new challenge cannot be written (the previous "challenge.json" then stays as it was).
std::expected<LocalConnectorPresenceReading, LocalConnectorError>
renewChallengeAndReadHeartbeat(const QString &folder, const LocalConnectorConnection &connection,
                               const std::optional<LocalConnectorChallenge> &currentChallenge,
                               std::int64_t now);

} // namespace tavlin
