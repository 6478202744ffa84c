/*
 * Judges whether a job record may be exchanged over a given connection, and puts lists of jobs in
 * order of age. The checks run as one chain that stops at the first broken rule, and validate
 * turns every refusal into the same invalidJob, so a caller cannot tell which rule failed. The
 * time comes in as an argument, which keeps the result independent of the system clock.
 */
#include "extension/FinalCutJob.h"

#include "connectors/ExchangeRecordCoding.h"
#include "extension/FinalCutRecordCoding.h"

#include <algorithm>
#include <limits>

namespace tavlin::fcp {

namespace {

using Layout = FinalCutExchangeLayout;

// now + seconds, held at the largest time instead of overflowing.
std::int64_t laterBy(std::int64_t now, std::int64_t seconds)
{
    // Subtracting from the maximum keeps the test itself from overflowing, as long as seconds is
    // not negative.
    return now > std::numeric_limits<std::int64_t>::max() - seconds ? std::numeric_limits<std::int64_t>::max()
                                                                    : now + seconds;
}

bool isValidJob(const FinalCutJob &job, const FinalCutConnection &connection, std::int64_t now)
{
    if (job.protocolVersion != Layout::protocolVersion ||
        connection.protocolVersion != Layout::protocolVersion)
        return false;
    if (job.host != Layout::host || job.host != connection.host)
        return false;
    if (job.instanceID != connection.instanceID || !isCanonicalLowercaseUUID(job.instanceID) ||
        !isCanonicalLowercaseUUID(job.jobID))
        return false;
    if (job.hostProjectID || job.hostSequenceID)
        return false;
    const bool receive = job.operation == Layout::receiveTimeline;
    if (!receive && job.operation != Layout::importNewTimeline)
        return false;
    // The other process may run on a slightly faster clock. With now = 1000 a createdAt of 1300
    // passes and 1301 is refused.
    if (job.createdAt < 0 || job.createdAt > laterBy(now, Layout::creationSkewSeconds))
        return false;
    // createdAt is not negative and expiresAt lies above it, so the difference cannot overflow.
    if (job.expiresAt <= job.createdAt || job.expiresAt - job.createdAt > Layout::jobLifetimeSeconds ||
        job.expiresAt <= now)
        return false;
    if (job.payloadFile != Layout::payloadFile)
        return false;
    if (!isDigestText(job.payloadSHA256) || !isDigestText(job.sourceDigest))
        return false;
    // A sent timeline is its own source, so both digests match and no source job is named. An
    // answer must name the job it belongs to.
    if (receive)
        return !job.sourceJobID && job.sourceDigest == job.payloadSHA256;
    return job.sourceJobID && isCanonicalLowercaseUUID(*job.sourceJobID);
}

} // namespace

const QList<QString> &FinalCutJob::recordKeys()
{
    static const QList<QString> keys = exchangeRecordKeys<FinalCutJob>();
    return keys;
}

FinalCutResult<void> FinalCutJob::validate(const FinalCutConnection &connection, std::int64_t now) const
{
    if (!isValidJob(*this, connection, now))
        return std::unexpected(FinalCutExchangeError::invalidJob);
    return {};
}

void sortNewestFirst(QList<FinalCutJob> &jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(), [](const FinalCutJob &left, const FinalCutJob &right) {
        return left.createdAt > right.createdAt;
    });
}

} // namespace tavlin::fcp
