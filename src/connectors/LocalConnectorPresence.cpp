/*
 * Keeps the application's side of a connector folder up to date: it writes the presentation and
 * the challenge, and reads the heartbeat that answers the challenge. Both public functions open
 * the folder once, do their file work through that descriptor, and go on only when the stored
 * connection equals the caller's. No state is kept between calls, so the caller holds the current
 * challenge and passes it back next time.
 */
#include "connectors/LocalConnectorPresence.h"

#include "connectors/ExchangeFiles.h"
#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/ExchangeRules.h"

#include <QUuid>

#include <limits>

namespace tavlin {

namespace {

// Bounds on the clock value: from earliestNow on, subtracting heartbeatPastSeconds can't go below
// zero, and up to latestNow, adding senderClockLeadSeconds can't overflow 64 bits.
constexpr std::int64_t earliestNow = ExchangeLimits::heartbeatPastSeconds;
constexpr std::int64_t latestNow =
    std::numeric_limits<std::int64_t>::max() - ExchangeLimits::senderClockLeadSeconds;

// The folder's "connection.json" when it decodes (keys outside the record are ignored).
std::optional<LocalConnectorConnection> readConnection(int directory)
{
    const std::optional<QByteArray> bytes = readRecordIfPresent(directory, ExchangeLayout::connectionFile);
    if (!bytes)
        return std::nullopt;
    coding::Result<LocalConnectorConnection> connection =
        decodeExchangeRecord<LocalConnectorConnection>(*bytes);
    if (!connection)
        return std::nullopt;
    return std::move(*connection);
}

// A challenge is kept while it belongs to this connection and its expiry lies in a window ahead of
// now. Were the lifetime 60 and the renewal margin 20, one made at 1000 would expire at 1060, be
// kept at 1039 and be replaced at 1040. The upper bound matters when the clock moves back: at 999
// the expiry is 61 seconds away, more than a full lifetime, so it is replaced.
bool isChallengeInForce(const LocalConnectorChallenge &challenge, const LocalConnectorConnection &connection,
                        std::int64_t now)
{
    return challenge.protocolVersion == ExchangeLayout::protocolVersion &&
           challenge.instanceID == connection.instanceID && challenge.host == connection.host &&
           isCanonicalLowercaseUUID(challenge.challengeID) &&
           now + ExchangeLimits::challengeRenewalSeconds < challenge.expiresAt &&
           challenge.expiresAt <= now + ExchangeLimits::challengeLifetimeSeconds;
}

// Lower case is required: isChallengeInForce() rejects other spellings, and such a challenge would
// be replaced on every call.
QString newLowercaseUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// An absent, undecodable or invalid heartbeat gives none, so a silent connector is not reported as
// an error.
std::optional<LocalConnectorHeartbeat>
readAnsweringHeartbeat(int directory, const LocalConnectorChallenge &challenge, std::int64_t now)
{
    const std::optional<QByteArray> bytes = readRecordIfPresent(directory, ExchangeLayout::heartbeatFile);
    if (!bytes)
        return std::nullopt;
    coding::Result<LocalConnectorHeartbeat> heartbeat = decodeExchangeRecord<LocalConnectorHeartbeat>(*bytes);
    if (!heartbeat || !isValidHeartbeat(challenge, now, *heartbeat))
        return std::nullopt;
    return std::move(*heartbeat);
}

} // namespace

ConnectorPresentation makeConnectorPresentation(const LocalConnectorConnection &connection, Locale locale)
{
    // Any locale other than Russian is presented as English.
    return {ExchangeLayout::protocolVersion, connection.instanceID,
            locale == Locale::russian ? QStringLiteral("ru") : QStringLiteral("en")};
}

std::expected<void, LocalConnectorError>
writePresentation(const QString &folder, const LocalConnectorConnection &connection, Locale locale)
{
    ExchangeFileResult<UniqueFd> directory = openExchangeFolder(folder);
    if (!directory)
        return std::unexpected(directory.error());

    // A missing or undecodable connection file gives an empty optional, which differs from any
    // connection, so it fails here as well.
    if (readConnection(directory->get()) != connection)
        return std::unexpected(LocalConnectorError::wrongConnection);

    const QByteArray bytes = encodeExchangeRecord(makeConnectorPresentation(connection, locale));
    // Identical bytes are not written again, so repeated calls leave the file untouched. A missing
    // file compares unequal and is written.
    if (readRecordIfPresent(directory->get(), ExchangeLayout::presentationFile) == bytes)
        return {};
    return writePresenceFileAtomically(directory->get(), ExchangeLayout::presentationFile,
                                       ExchangeLayout::presentationTemporaryPrefix, bytes);
}

// Callers should pass the returned challenge back as currentChallenge. Without it each call issues
// a new identifier, and heartbeats are then checked against a challenge the connector has not yet
// seen.
std::expected<LocalConnectorPresenceReading, LocalConnectorError>
renewChallengeAndReadHeartbeat(const QString &folder, const LocalConnectorConnection &connection,
                               const std::optional<LocalConnectorChallenge> &currentChallenge,
                               std::int64_t now)
{
    ExchangeFileResult<UniqueFd> directory = openExchangeFolder(folder);
    if (!directory)
        return std::unexpected(directory.error());

    // Tested before now enters any sum; a clock value out of range is reported as wrongConnection
    // too.
    if (now < earliestNow || now > latestNow)
        return std::unexpected(LocalConnectorError::wrongConnection);

    const std::optional<LocalConnectorConnection> stored = readConnection(directory->get());
    // Equality alone is not enough: a caller may hold the same record with another protocol
    // version or a malformed instance identifier, and both are refused.
    if (!stored || *stored != connection || stored->protocolVersion != ExchangeLayout::protocolVersion ||
        !isCanonicalLowercaseUUID(stored->instanceID))
        return std::unexpected(LocalConnectorError::wrongConnection);

    LocalConnectorChallenge challenge;
    if (currentChallenge && isChallengeInForce(*currentChallenge, connection, now)) {
        // A challenge still in force is reused from memory; its file is neither read nor
        // rewritten.
        challenge = *currentChallenge;
    } else {
        challenge = {ExchangeLayout::protocolVersion, connection.instanceID, connection.host,
                     newLowercaseUUID(), now + ExchangeLimits::challengeLifetimeSeconds};
        const std::expected<void, LocalConnectorError> written = writePresenceFileAtomically(
            directory->get(), ExchangeLayout::challengeFile, ExchangeLayout::challengeTemporaryPrefix,
            encodeExchangeRecord(challenge));
        // On failure the new challenge is not handed out, so the caller can't go on with one that
        // was not successfully written.
        if (!written)
            return std::unexpected(written.error());
    }

    // Read after the challenge is settled. Right after a renewal the file may still answer the
    // previous challenge, so having no heartbeat here is an ordinary, successful reading.
    std::optional<LocalConnectorHeartbeat> heartbeat =
        readAnsweringHeartbeat(directory->get(), challenge, now);
    return LocalConnectorPresenceReading{std::move(challenge), std::move(heartbeat)};
}

} // namespace tavlin
