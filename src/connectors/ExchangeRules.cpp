/*
 * Decides from their values alone whether requests, heartbeats and receipts are valid; nothing
 * here reads a file or the clock, so callers pass `now` in seconds. A request is held against its
 * connection, a heartbeat against the challenge it answers, and a receipt against its request.
 * isValidReceipt does not check the request itself, so it relies on one that isValidRequest has
 * accepted. Length limits count UTF-8 bytes, not characters.
 */
#include "connectors/ExchangeRules.h"

#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "core/SHA256Digest.h"

#include <QSet>

#include <limits>

namespace tavlin {

namespace {

constexpr std::int64_t largestTime = std::numeric_limits<std::int64_t>::max();

// Texts are equal when they are canonically equivalent; identifiers and digests are ASCII, for
// which that is plain equality.
bool sameText(const QString &a, const QString &b)
{
    // An "é" stored as one character equals "e" followed by a combining accent. The plain
    // comparison comes first and spares equal texts the normalization.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Two absent texts are equal; an absent one and an empty one are not.
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return !a && !b;
    return sameText(*a, *b);
}

qsizetype utf8Length(const QString &text)
{
    return text.toUtf8().size();
}

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Distinct under canonical equivalence.
bool hasNoRepeatedText(const QList<QString> &texts)
{
    // The set compares exact characters, so it has to hold the normalized forms.
    QSet<QString> seen;
    for (const QString &text : texts) {
        const QString normal = text.normalized(QString::NormalizationForm_C);
        if (seen.contains(normal))
            return false;
        seen.insert(normal);
    }
    return true;
}

bool containsText(const QList<QString> &texts, const QString &wanted)
{
    for (const QString &text : texts) {
        if (sameText(text, wanted))
            return true;
    }
    return false;
}

bool isEditorIdentifier(const std::optional<QString> &identifier)
{
    if (!identifier || identifier->contains(QChar(u'\0')))
        return false;
    const qsizetype length = utf8Length(*identifier);
    return length >= 1 && length <= ExchangeLimits::editorIdentifierBytes;
}

bool allowsPayloadFile(LocalConnectorHost host, const QString &payloadFile)
{
    const bool xml = payloadFile == ExchangeLayout::xmlPayloadFile;
    const bool fcpxml = payloadFile == ExchangeLayout::fcpxmlPayloadFile;
    switch (host) {
    case LocalConnectorHost::premiere:
        return xml;
    case LocalConnectorHost::finalCut:
        return fcpxml;
    case LocalConnectorHost::resolve:
        return xml || fcpxml;
    }
    return false;
}

bool checksRequest(const LocalConnectorRequest &request, const LocalConnectorConnection &connection,
                   std::int64_t now)
{
    if (request.protocolVersion != ExchangeLayout::protocolVersion ||
        connection.protocolVersion != ExchangeLayout::protocolVersion)
        return false;
    if (!sameText(request.instanceID, connection.instanceID) || request.host != connection.host)
        return false;
    if (!isCanonicalLowercaseUUID(request.instanceID) || !isCanonicalLowercaseUUID(request.jobID))
        return false;
    const bool receive = request.operation == ExchangeLayout::receiveTimeline;
    const bool answer = request.operation == ExchangeLayout::importNewTimeline;
    if (!receive && !answer)
        return false;

    // Stops at the largest value instead of overflowing. With now = 1,000 the latest creation time
    // accepted is 1,300.
    const std::int64_t latestCreation = now > largestTime - ExchangeLimits::senderClockLeadSeconds
                                            ? largestTime
                                            : now + ExchangeLimits::senderClockLeadSeconds;
    // With createdAt = 1,000 an expiresAt of 87,400 is the last one accepted, exactly 86,400
    // later; it must also still lie after now.
    if (request.createdAt < 0 || request.createdAt > latestCreation)
        return false;
    // createdAt >= 0 and expiresAt > createdAt, so the difference cannot overflow.
    if (request.expiresAt <= request.createdAt ||
        request.expiresAt - request.createdAt > ExchangeLimits::jobLifetimeSeconds ||
        request.expiresAt <= now)
        return false;

    // A finalCut request must carry neither identifier; the other hosts need both, each of 1 to
    // 512 bytes.
    if (request.host == LocalConnectorHost::finalCut) {
        if (request.hostProjectID || request.hostSequenceID)
            return false;
    } else if (!isEditorIdentifier(request.hostProjectID) || !isEditorIdentifier(request.hostSequenceID)) {
        return false;
    }

    if (!isExchangeDigestText(request.sourceDigest) || !isExchangeDigestText(request.payloadSHA256))
        return false;
    if (!allowsPayloadFile(request.host, request.payloadFile))
        return false;
    // A sent timeline has no source job and its payload is the source itself, so the two digests
    // must match. An answer must name the job it came from, and its digests may differ.
    if (receive)
        return !request.sourceJobID && request.sourceDigest == request.payloadSHA256;
    return request.sourceJobID && isCanonicalLowercaseUUID(*request.sourceJobID);
}

} // namespace

// Checks the shape only: 36 characters, dashes at indexes 8, 13, 18 and 23, lower-case hexadecimal
// digits elsewhere. The version and variant digits are not looked at.
bool isCanonicalLowercaseUUID(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
        if (dash ? text[index] != u'-' : !isLowerHexDigit(text[index]))
            return false;
    }
    return true;
}

bool isExchangeDigestText(QStringView text)
{
    return isLowerHexDigest(text.toString());
}

bool isValidHeartbeat(const LocalConnectorChallenge &challenge, std::int64_t now,
                      const LocalConnectorHeartbeat &heartbeat)
{
    // These bounds let the sums below go unchecked: now - 15 cannot fall below 0, and now + 30 and
    // now + 5 stay under the largest value because 300 seconds are kept free.
    if (now < ExchangeLimits::heartbeatPastSeconds ||
        now > largestTime - ExchangeLimits::senderClockLeadSeconds)
        return false;
    if (challenge.protocolVersion != ExchangeLayout::protocolVersion ||
        !isCanonicalLowercaseUUID(challenge.instanceID))
        return false;
    if (heartbeat.protocolVersion != ExchangeLayout::protocolVersion ||
        !sameText(heartbeat.instanceID, challenge.instanceID) || heartbeat.host != challenge.host)
        return false;
    if (!sameText(heartbeat.challengeID, challenge.challengeID) ||
        !isCanonicalLowercaseUUID(heartbeat.challengeID))
        return false;
    // With now = 1,000 the challenge must expire from 1,001 to 1,030, and the heartbeat must be
    // dated from 985 to 1,005.
    if (challenge.expiresAt <= now || challenge.expiresAt > now + ExchangeLimits::challengeLifetimeSeconds)
        return false;
    if (heartbeat.updatedAt < now - ExchangeLimits::heartbeatPastSeconds ||
        heartbeat.updatedAt > now + ExchangeLimits::heartbeatFutureSeconds)
        return false;
    const qsizetype versionLength = utf8Length(heartbeat.adapterVersion);
    if (versionLength < 1 || versionLength > ExchangeLimits::adapterVersionBytes)
        return false;
    // An empty list passes here; hasFullCapabilities is the check that asks for particular
    // entries.
    if (heartbeat.capabilities.size() > ExchangeLimits::capabilityCount ||
        !hasNoRepeatedText(heartbeat.capabilities))
        return false;
    const QList<QString> &allowed = allowedCapabilities(heartbeat.host);
    for (const QString &capability : heartbeat.capabilities) {
        if (!containsText(allowed, capability))
            return false;
    }
    return true;
}

// Looks at the capabilities alone, so it says nothing about whether the heartbeat is current or
// answers the challenge. finalCut has to offer needsUserAction where the other hosts offer
// importNewTimeline.
bool hasFullCapabilities(const LocalConnectorHeartbeat &heartbeat)
{
    const QString returned = heartbeat.host == LocalConnectorHost::finalCut
                                 ? ExchangeLayout::needsUserAction.toString()
                                 : ExchangeLayout::importNewTimeline.toString();
    return containsText(heartbeat.capabilities, ExchangeLayout::receiveTimeline.toString()) &&
           containsText(heartbeat.capabilities, returned);
}

// Each refusal gives the same invalidRequest, so the caller cannot tell which check failed.
std::expected<void, LocalConnectorError> isValidRequest(const LocalConnectorRequest &request,
                                                        const LocalConnectorConnection &connection,
                                                        std::int64_t now)
{
    if (!checksRequest(request, connection, now))
        return std::unexpected(LocalConnectorError::invalidRequest);
    return {};
}

bool isValidReceipt(const LocalConnectorRequest &request, const LocalConnectorReceipt &receipt)
{
    if (receipt.protocolVersion != ExchangeLayout::protocolVersion)
        return false;
    if (!sameText(receipt.instanceID, request.instanceID) || !sameText(receipt.jobID, request.jobID) ||
        receipt.host != request.host || !sameText(receipt.payloadSHA256, request.payloadSHA256))
        return false;
    // Absence has to match too: an accepted finalCut request has no project, so its receipt may
    // not name one.
    if (!sameText(receipt.hostProjectID, request.hostProjectID))
        return false;
    if (!ExchangeLayout::isReceiptState(receipt.state))
        return false;
    if (receipt.createdHostObjectIDs.size() > ExchangeLimits::createdHostObjectCount ||
        !hasNoRepeatedText(receipt.createdHostObjectIDs))
        return false;
    for (const QString &identifier : receipt.createdHostObjectIDs) {
        const qsizetype length = utf8Length(identifier);
        if (length < 1 || length > ExchangeLimits::editorIdentifierBytes)
            return false;
    }
    // "imported" needs at least one created object as evidence and is never valid for finalCut.
    // The other states pass with or without identifiers.
    if (receipt.state == ExchangeLayout::imported)
        return request.host != LocalConnectorHost::finalCut && !receipt.createdHostObjectIDs.isEmpty();
    return true;
}

} // namespace tavlin
