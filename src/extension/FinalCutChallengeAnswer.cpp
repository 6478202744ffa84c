/*
 * Answers a challenge found in the exchange folder by writing a heartbeat that repeats its ID. The
 * challenge is read under a size limit, decoded strictly and compared with the connection held in
 * this value before anything is written. The folder descriptor is taken as given: the connection
 * record is not reread here, so callers obtain it through withVerifiedExchangeFolder or
 * openVerifiedFolder.
 */
#include "extension/FinalCutExchange.h"

#include "extension/FinalCutExchangeFiles.h"
#include "extension/FinalCutRecordCoding.h"

namespace tavlin::fcp {

namespace {

using Layout = FinalCutExchangeLayout;

// A challenge of this connection that has not expired and does not reach further ahead than
// the panel answers.
bool isAnswerable(const FinalCutChallenge &challenge, const FinalCutConnection &connection, std::int64_t now)
{
    if (challenge.protocolVersion != Layout::protocolVersion ||
        challenge.instanceID != connection.instanceID || challenge.host != Layout::host ||
        !isCanonicalLowercaseUUID(challenge.challengeID) || now < 0)
        return false;
    // With now not negative, expiresAt - now cannot overflow once expiresAt lies above now.
    return challenge.expiresAt > now && challenge.expiresAt - now <= Layout::challengeHorizonSeconds;
}

} // namespace

FinalCutResult<FinalCutHeartbeat> FinalCutExchange::answerChallenge(int folder, std::int64_t now) const
{
    FinalCutResult<QByteArray> bytes = readBoundedFile(folder, Layout::challengeFile, Layout::recordLimit);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    FinalCutResult<FinalCutChallenge> challenge = decodeStrictRecord<FinalCutChallenge>(*bytes);
    if (!challenge)
        return std::unexpected(std::move(challenge.error()));
    if (!isAnswerable(*challenge, connection, now))
        return std::unexpected(FinalCutExchangeError::invalidJob);

    // The values are positional and must follow the order in which FinalCutHeartbeat declares its
    // fields. The last one is the time of the answer, not the challenge's expiry.
    FinalCutHeartbeat heartbeat{Layout::protocolVersion,
                                connection.instanceID,
                                Layout::host.toString(),
                                challenge->challengeID,
                                Layout::adapterVersion.toString(),
                                {Layout::receiveTimeline.toString(), Layout::needsUserAction.toString()},
                                now};
    // The new heartbeat replaces an earlier one by a rename, so a reader finds the old record or
    // the new one, not a mixture.
    if (FinalCutResult<void> written =
            writeFileAtomically(folder, Layout::heartbeatFile, encodeRecord(heartbeat));
        !written)
        return std::unexpected(std::move(written.error()));
    return heartbeat;
}

} // namespace tavlin::fcp
