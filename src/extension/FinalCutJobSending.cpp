/*
 * Turns an XML payload into a receiveTimeline job and places it in the exchange folder. send
 * screens the payload, fills in the record and validates it before anything is written, then
 * passes writeReceiveJob the folder descriptor it gets through withVerifiedExchangeFolder.
 * writeReceiveJob stops at the first failure, so a failure before its last write leaves a job
 * folder without "request.json".
 */
#include "extension/FinalCutExchange.h"

#include "extension/FinalCutExchangeFiles.h"
#include "extension/FinalCutRecordCoding.h"
#include "extension/FinalCutXMLValidator.h"

#include <limits>

namespace tavlin::fcp {

namespace {

using Layout = FinalCutExchangeLayout;

} // namespace

FinalCutResult<FinalCutJob> FinalCutExchange::send(const QByteArray &payload, std::int64_t now) const
{
    if (FinalCutResult<void> screened = validateFinalCutXML(payload); !screened)
        return std::unexpected(std::move(screened.error()));
    // A clock so far off that the expiry would not fit makes no valid job either.
    if (now < 0 || now > std::numeric_limits<std::int64_t>::max() - Layout::jobLifetimeSeconds)
        return std::unexpected(FinalCutExchangeError::invalidJob);
    // One digest fills both sourceDigest and payloadSHA256, because validate demands that they
    // match for this operation.
    const QString digest = payloadDigest(payload);
    FinalCutJob job;
    job.protocolVersion = Layout::protocolVersion;
    job.instanceID = connection.instanceID;
    job.jobID = newLowercaseUUID();
    job.host = Layout::host.toString();
    job.operation = Layout::receiveTimeline.toString();
    job.createdAt = now;
    // The range check on now rules out overflow here. The lifetime is exactly the longest that
    // validate accepts, so a larger value would make every sent job invalid.
    job.expiresAt = now + Layout::jobLifetimeSeconds;
    job.sourceDigest = digest;
    job.payloadFile = Layout::payloadFile.toString();
    job.payloadSHA256 = digest;
    if (FinalCutResult<void> valid = job.validate(connection, now); !valid)
        return std::unexpected(std::move(valid.error()));

    FinalCutResult<void> written =
        withVerifiedExchangeFolder([&](int folder) { return writeReceiveJob(job, payload, folder); });
    if (!written)
        return std::unexpected(std::move(written.error()));
    return job;
}

FinalCutResult<void> FinalCutExchange::writeReceiveJob(const FinalCutJob &job, const QByteArray &payload,
                                                       int folder) const
{
    FinalCutResult<UniqueFd> jobs = openExchangeDirectoryAt(folder, Layout::jobsFolder);
    if (!jobs)
        return std::unexpected(std::move(jobs.error()));
    if (FinalCutResult<void> created = createExchangeDirectoryAt(jobs->get(), job.jobID); !created)
        return created;
    // Later writes go through this descriptor and not through a path, so they stay in the folder
    // opened here even if its name is replaced meanwhile.
    FinalCutResult<UniqueFd> jobFolder = openExchangeDirectoryAt(jobs->get(), job.jobID);
    if (!jobFolder)
        return std::unexpected(std::move(jobFolder.error()));
    if (FinalCutResult<void> written = writeFileAtomically(jobFolder->get(), Layout::payloadFile, payload);
        !written)
        return written;

    // Encoded once, so the private copy and "request.json" hold identical bytes.
    const QByteArray record = encodeRecord(job);
    FinalCutResult<UniqueFd> sources = openExchangeDirectory(privateFolder);
    if (!sources)
        return std::unexpected(std::move(sources.error()));
    // The private copy comes before the request, so a job that the main application can see
    // already has its source record on this side.
    if (FinalCutResult<void> copied =
            writeFileAtomically(sources->get(), Layout::sourceCopyName(job.jobID), record);
        !copied)
        return copied;
    // Last: the main application takes a folder for a job only once "request.json" is there.
    return writeFileAtomically(jobFolder->get(), Layout::requestFile, record);
}

} // namespace tavlin::fcp
