/*
 * Lists the jobs that came back through the exchange's "jobs" folder and prepares one of them for
 * return. Both paths read a job through readJobRecord; the listing skips a job that fails, while
 * preparing reports the error. Preparing goes on to match the job with the private copy of the job
 * it answers, checks the payload's digest and XML, and writes a receipt before it hands out the
 * payload.
 */
#include "extension/FinalCutExchange.h"

#include "extension/FinalCutExchangeFiles.h"
#include "extension/FinalCutRecordCoding.h"
#include "extension/FinalCutXMLValidator.h"

#include <QFile>

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tavlin::fcp {

namespace {

using Layout = FinalCutExchangeLayout;

// Closes the stream on every way out of the listing; closedir also closes the descriptor that the
// stream took over.
struct DirectoryStreamCloser
{
    void operator()(DIR *stream) const { ::closedir(stream); }
};

// The canonical job names in the open "jobs" folder, in reading order; invalidFolder when the
// folder cannot be read or yields more entries than the listing takes.
FinalCutResult<QList<QString>> jobFolderNames(int jobsFolder)
{
    // fdopendir takes over its descriptor, so it gets a duplicate and the caller's stays open.
    // Both share one read position: the folder must be freshly opened, as returnedJobs does, or
    // reading starts where the last one stopped.
    const int duplicate = ::fcntl(jobsFolder, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    const std::unique_ptr<DIR, DirectoryStreamCloser> stream(::fdopendir(duplicate));
    // A failed fdopendir has not taken the duplicate, which must then be closed by hand.
    if (!stream) {
        ::close(duplicate);
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    }
    QList<QString> names;
    qsizetype entries = 0;
    while (true) {
        // readdir returns null both at the end and on an error. Only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent *entry = ::readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(FinalCutExchangeError::invalidFolder);
            break;
        }
        // Every entry counts, not just job names, so a folder full of other files cannot prolong
        // the loop.
        if (++entries > Layout::jobsFolderEntryLimit)
            return std::unexpected(FinalCutExchangeError::invalidFolder);
        const QString name = QFile::decodeName(entry->d_name);
        if (isCanonicalLowercaseUUID(name))
            names.append(name);
    }
    return names;
}

// Does not know the folder's name: both callers must compare it with the jobID of the record.
FinalCutResult<FinalCutJob> readJobRecord(int jobFolder, const FinalCutConnection &connection,
                                          std::int64_t now)
{
    FinalCutResult<QByteArray> bytes = readBoundedFile(jobFolder, Layout::requestFile, Layout::recordLimit);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    FinalCutResult<FinalCutJob> job = decodeStrictRecord<FinalCutJob>(*bytes, FinalCutJob::recordKeys());
    if (!job)
        return job;
    if (FinalCutResult<void> valid = job->validate(connection, now); !valid)
        return std::unexpected(std::move(valid.error()));
    return job;
}

// Whether the private copy describes the receiveTimeline job that the returned job answers, sent
// by this panel under the current connection. Its own times play no part.
bool provesOrigin(const FinalCutJob &copy, const FinalCutJob &returned, const FinalCutConnection &connection)
{
    // The digests chain the records: the returned job's sourceDigest must equal the copy's
    // payloadSHA256, which must equal the copy's own sourceDigest. sourceJobID is tested before it
    // is dereferenced.
    return copy.operation == Layout::receiveTimeline && returned.sourceJobID &&
           copy.jobID == *returned.sourceJobID && copy.instanceID == connection.instanceID &&
           copy.host == Layout::host && !copy.hostProjectID && !copy.hostSequenceID &&
           copy.payloadSHA256 == returned.sourceDigest && copy.sourceDigest == copy.payloadSHA256;
}

} // namespace

// Fails as a whole only when the "jobs" folder itself cannot be opened or listed.
FinalCutResult<QList<FinalCutJob>> FinalCutExchange::returnedJobs(int folder, std::int64_t now) const
{
    FinalCutResult<UniqueFd> jobs = openExchangeDirectoryAt(folder, Layout::jobsFolder);
    if (!jobs)
        return std::unexpected(std::move(jobs.error()));
    FinalCutResult<QList<QString>> names = jobFolderNames(jobs->get());
    if (!names)
        return std::unexpected(std::move(names.error()));

    QList<FinalCutJob> returned;
    for (const QString &name : *names) {
        // A folder that is damaged, foreign or gone by now is left out.
        FinalCutResult<UniqueFd> jobFolder = openExchangeDirectoryAt(jobs->get(), name);
        if (!jobFolder)
            continue;
        FinalCutResult<FinalCutJob> job = readJobRecord(jobFolder->get(), connection, now);
        // The record must name the folder it lies in, so a job folder copied under another id is
        // not listed.
        if (job && job->jobID == name && job->operation == Layout::importNewTimeline)
            returned.append(std::move(*job));
    }
    sortNewestFirst(returned);
    return returned;
}

FinalCutResult<FinalCutJob> FinalCutExchange::loadJob(QStringView id, int jobsFolder, std::int64_t now) const
{
    // Checked before the id serves as a folder name, so text that is no plain entry never reaches
    // the open.
    if (!isCanonicalLowercaseUUID(id))
        return std::unexpected(FinalCutExchangeError::invalidJob);
    FinalCutResult<UniqueFd> jobFolder = openExchangeDirectoryAt(jobsFolder, id);
    if (!jobFolder)
        return std::unexpected(std::move(jobFolder.error()));
    FinalCutResult<FinalCutJob> job = readJobRecord(jobFolder->get(), connection, now);
    // A record that could not be read skips this test and is returned with its own error.
    if (job && job->jobID != id)
        return std::unexpected(FinalCutExchangeError::invalidJob);
    return job;
}

FinalCutResult<FinalCutPreparedReturn> FinalCutExchange::prepareReturn(QStringView jobID, int folder,
                                                                       std::int64_t now) const
{
    FinalCutResult<UniqueFd> jobs = openExchangeDirectoryAt(folder, Layout::jobsFolder);
    if (!jobs)
        return std::unexpected(std::move(jobs.error()));
    // The record is read and validated afresh, so a job that was listed earlier can still fail
    // here.
    FinalCutResult<FinalCutJob> job = loadJob(jobID, jobs->get(), now);
    if (!job)
        return std::unexpected(std::move(job.error()));
    if (job->operation != Layout::importNewTimeline || !job->sourceJobID)
        return std::unexpected(FinalCutExchangeError::invalidJob);

    FinalCutResult<UniqueFd> sources = openExchangeDirectory(privateFolder);
    if (!sources)
        return std::unexpected(std::move(sources.error()));
    // validate() proved sourceJobID canonical, so the copy's name is one plain entry.
    FinalCutResult<QByteArray> copyBytes =
        readBoundedFile(sources->get(), Layout::sourceCopyName(*job->sourceJobID), Layout::recordLimit);
    if (!copyBytes)
        return std::unexpected(std::move(copyBytes.error()));
    FinalCutResult<FinalCutJob> copy = decodeStrictRecord<FinalCutJob>(*copyBytes, FinalCutJob::recordKeys());
    if (!copy)
        return std::unexpected(std::move(copy.error()));
    // The origin is settled before the payload is read, so a job that answers nothing known here
    // costs no payload read.
    if (!provesOrigin(*copy, *job, connection))
        return std::unexpected(FinalCutExchangeError::unknownSource);

    FinalCutResult<UniqueFd> jobFolder = openExchangeDirectoryAt(jobs->get(), job->jobID);
    if (!jobFolder)
        return std::unexpected(std::move(jobFolder.error()));
    FinalCutResult<QByteArray> payload =
        readBoundedFile(jobFolder->get(), job->payloadFile, Layout::payloadLimit);
    if (!payload)
        return std::unexpected(std::move(payload.error()));
    // The same buffer is hashed, screened and finally returned. Reading the file again after these
    // checks would let its contents change in between.
    if (payloadDigest(*payload) != job->payloadSHA256)
        return std::unexpected(FinalCutExchangeError::invalidFile);
    if (FinalCutResult<void> screened = validateFinalCutXML(*payload); !screened)
        return std::unexpected(std::move(screened.error()));

    const FinalCutReceipt receipt{Layout::protocolVersion,
                                  connection.instanceID,
                                  job->jobID,
                                  Layout::host.toString(),
                                  job->payloadSHA256,
                                  Layout::needsUserAction.toString(),
                                  {},
                                  now,
                                  Layout::capabilityUnavailable.toString()};
    // Without a written receipt the payload is not handed out, though it passed every check.
    if (FinalCutResult<void> written =
            writeFileAtomically(jobFolder->get(), Layout::receiptFile, encodeRecord(receipt));
        !written)
        return std::unexpected(std::move(written.error()));
    // The job is moved only here, because the receipt and the folder name above still needed its
    // fields.
    return FinalCutPreparedReturn{std::move(*job), std::move(*payload)};
}

} // namespace tavlin::fcp
