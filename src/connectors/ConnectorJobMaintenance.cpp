/*
 * Clears job folders and leftover temporaries out of an exchange. maintainExchangeJobs sweeps the
 * temporaries and then runs maintainJobs, which works in two passes: examine turns a job folder
 * that may go into a Candidate, and after sorting, removeCandidate deletes those that are not
 * kept. Because writers may be at work between the passes, the second one opens the folder again
 * and compares its identity and request with what the candidate recorded. Folders are reached
 * through descriptors below the open exchange folder, and doubtful ones are left in place.
 */
#include "connectors/ConnectorJobMaintenance.h"

#include "connectors/ExchangeFiles.h"
#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/ExchangeRules.h"
#include "core/UniqueFd.h"
#include "media/StaleTemporaries.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr LocalConnectorError invalidJobFile = LocalConnectorError::invalidFile;

// What examine saw of a folder, kept without its descriptor; device, inode and request are what
// removeCandidate compares before it deletes.
struct Candidate
{
    QString name;
    std::int64_t time = 0; // createdAt, or the folder's modification time when it has no request
    // An expired candidate is removed without taking a place among the kept jobs; abandoned
    // folders count as expired too.
    bool expired = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<LocalConnectorRequest> request;
};

struct OpenedJob
{
    UniqueFd descriptor;
    struct stat status;
};

QByteArray jobEntryName(QStringView name)
{
    return QFile::encodeName(name.toString());
}

// The status comes from the open descriptor, so its device and inode identify the same folder
// whose files are then read through it.
std::optional<OpenedJob> openJob(int jobs, QStringView name)
{
    ExchangeFileResult<UniqueFd> job = openExchangeFolderAt(jobs, name);
    if (!job)
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(job->get(), &status) != 0)
        return std::nullopt;
    return OpenedJob{std::move(*job), status};
}

// Maintenance reads the records without the key check: it only needs to know what a job is.
template<coding::Record T> std::optional<T> readRecord(int job, QStringView name)
{
    // A missing, an oversized and an undecodable record come out alike as none, so callers cannot
    // tell them apart.
    const ExchangeFileResult<QByteArray> bytes = readBoundedFile(job, name, ExchangeLimits::recordBytes);
    if (!bytes)
        return std::nullopt;
    coding::Result<T> record = decodeExchangeRecord<T>(*bytes);
    if (!record)
        return std::nullopt;
    return std::move(*record);
}

bool isImporting(const LocalConnectorRequest &request, const std::optional<LocalConnectorReceipt> &receipt)
{
    return receipt && isValidReceipt(request, *receipt) && receipt->state == ExchangeLayout::importing;
}

bool isJobFormatName(QStringView name)
{
    return name == ExchangeLayout::requestFile || name == ExchangeLayout::receiptFile ||
           name == ExchangeLayout::acceptedMarkerFile || name == ExchangeLayout::xmlPayloadFile ||
           name == ExchangeLayout::fcpxmlPayloadFile || ExchangeLayout::isHiddenTemporaryName(name) ||
           ExchangeLayout::isPanelTemporaryName(name);
}

// The candidate this job folder is, if any.
std::optional<Candidate> examine(int jobs, const QString &name, std::int64_t now, std::int64_t staleLimit,
                                 const LocalConnectorConnection &connection)
{
    const std::optional<OpenedJob> job = openJob(jobs, name);
    if (!job)
        return std::nullopt;
    Candidate candidate{name, 0, true, job->status.st_dev, job->status.st_ino, std::nullopt};

    const std::optional<LocalConnectorRequest> request =
        readRecord<LocalConnectorRequest>(job->descriptor.get(), ExchangeLayout::requestFile);
    if (!request) {
        // Abandoned: a sender that never finished, or a folder emptied by an earlier run.
        candidate.time = std::int64_t(job->status.st_mtim.tv_sec);
        // Strictly older: if the lifetime were 100 and now 1000, the limit would be 900, so a
        // folder changed at 899 goes and one changed at 900 stays.
        if (candidate.time < staleLimit)
            return candidate;
        return std::nullopt;
    }
    // A request that names another job or a time in the future cannot be judged by its dates, so
    // its folder is left alone.
    if (request->jobID != name || request->createdAt < 0 || request->createdAt > now)
        return std::nullopt;
    // At the job's own creation time: the form of the request counts here, not its age.
    if (!isValidRequest(*request, connection, request->createdAt))
        return std::nullopt;

    candidate.time = request->createdAt;
    candidate.request = request;
    const std::optional<LocalConnectorReceipt> receipt =
        readRecord<LocalConnectorReceipt>(job->descriptor.get(), ExchangeLayout::receiptFile);
    // Without a readable receipt the job may still be waiting, so it is left until expiresAt; that
    // second itself already counts as expired.
    if (!receipt) {
        if (now < request->expiresAt)
            return std::nullopt;
        return candidate;
    }
    // Checked before the expiry, so a running import keeps its folder even after expiresAt.
    if (isImporting(*request, receipt))
        return std::nullopt;
    candidate.expired = now >= request->expiresAt;
    const bool finished = isValidReceipt(*request, *receipt) && (receipt->state == ExchangeLayout::imported ||
                                                                 receipt->state == ExchangeLayout::failed);
    if (candidate.expired || finished)
        return candidate;
    return std::nullopt;
}

// With left, the folder was passed over on purpose and the run goes on; a failure is returned as
// an error instead and ends the run.
enum class Removal { removed, left };

// Removes the candidate's folder when it is still the folder that was examined and holds
// nothing but the job's own files.
std::expected<Removal, LocalConnectorError> removeCandidate(int jobs, const Candidate &candidate)
{
    const std::optional<OpenedJob> job = openJob(jobs, candidate.name);
    if (!job || job->status.st_dev != candidate.device || job->status.st_ino != candidate.inode)
        return Removal::left;
    const int descriptor = job->descriptor.get();

    const std::optional<LocalConnectorRequest> request =
        readRecord<LocalConnectorRequest>(descriptor, ExchangeLayout::requestFile);
    // A request that appeared, vanished or changed since the examination means the earlier verdict
    // no longer applies.
    if (request != candidate.request)
        return Removal::left;
    // The receipt is read anew because an import may have begun after the examination.
    if (request &&
        isImporting(*request, readRecord<LocalConnectorReceipt>(descriptor, ExchangeLayout::receiptFile)))
        return Removal::left;

    const ExchangeFileResult<QList<QString>> entries = listDirectoryNames(descriptor);
    if (!entries)
        return std::unexpected(entries.error());
    // The whole list is checked before the first unlink, so one foreign entry, subfolder, symbolic
    // link or file with a second hard link leaves the folder complete.
    for (const QString &entry : *entries) {
        struct stat status
        {
        };
        if (!isJobFormatName(entry) ||
            ::fstatat(descriptor, jobEntryName(entry).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_nlink != 1)
            return Removal::left;
    }
    for (const QString &entry : *entries) {
        if (::unlinkat(descriptor, jobEntryName(entry).constData(), 0) != 0)
            return std::unexpected(invalidJobFile);
    }

    // The folder is removed by name, so the name must still lead to the folder just emptied;
    // otherwise another one put in its place could be removed.
    const QByteArray name = jobEntryName(candidate.name);
    struct stat emptied
    {
    };
    if (::fstatat(jobs, name.constData(), &emptied, AT_SYMLINK_NOFOLLOW) != 0 ||
        emptied.st_dev != candidate.device || emptied.st_ino != candidate.inode)
        return std::unexpected(invalidJobFile);
    // AT_REMOVEDIR fails on a folder that is not empty, so a file that arrived after the listing
    // survives and the run ends with an error.
    if (::unlinkat(jobs, name.constData(), AT_REMOVEDIR) != 0)
        return std::unexpected(invalidJobFile);
    return Removal::removed;
}

} // namespace

std::expected<QSet<QString>, LocalConnectorError> maintainJobs(int folder, const QSet<QString> &protectedJobs,
                                                               std::int64_t now,
                                                               const LocalConnectorExchange &exchange,
                                                               int keep)
{
    ExchangeFileResult<UniqueFd> jobs = openExchangeFolderAt(folder, ExchangeLayout::jobsFolder);
    if (!jobs)
        return std::unexpected(jobs.error());
    const ExchangeFileResult<QList<QString>> names = listDirectoryNames(jobs->get());
    if (!names)
        return std::unexpected(names.error());

    constexpr std::int64_t earliest =
        std::numeric_limits<std::int64_t>::min() + ExchangeLimits::jobLifetimeSeconds;
    // Below earliest the subtraction would overflow; the limit is then the smallest value, and no
    // folder can be older than that.
    const std::int64_t staleLimit =
        now < earliest ? std::numeric_limits<std::int64_t>::min() : now - ExchangeLimits::jobLifetimeSeconds;
    QList<Candidate> candidates;
    for (const QString &name : *names) {
        if (!isCanonicalLowercaseUUID(name) || protectedJobs.contains(name))
            continue;
        if (std::optional<Candidate> candidate =
                examine(jobs->get(), name, now, staleLimit, exchange.connection))
            candidates.append(std::move(*candidate));
    }

    // Newest first; jobs of the same time keep the order in which they were met.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.time > b.time; });
    QSet<QString> removed;
    int kept = 0;
    for (const Candidate &candidate : candidates) {
        // With keep 1 and candidates at 40 (expired), 30 and 20 (both finished), 40 is removed
        // without using the place, 30 stays and 20 is removed. A keep of 0 or less keeps none.
        if (!candidate.expired && kept < keep) {
            ++kept;
            continue;
        }
        const std::expected<Removal, LocalConnectorError> removal = removeCandidate(jobs->get(), candidate);
        if (!removal)
            return std::unexpected(removal.error());
        if (*removal == Removal::removed)
            removed.insert(candidate.name);
    }
    return removed;
}

int sweepExchangeTemporaries(int folder, std::int64_t now)
{
    const auto pattern = [](QStringView prefix) {
        return TemporaryNamePattern{prefix.toString(), ExchangeLayout::temporarySuffix.toString()};
    };
    // The panel's presence writer (its heartbeat) leaves "." + UUID + ".part" in the root.
    const TemporaryNamePattern panelPresence{ExchangeLayout::temporaryPrefix.toString(),
                                             ExchangeLayout::panelTemporarySuffix.toString()};
    int removed = sweepStaleTemporaries(folder, pattern(ExchangeLayout::presentationTemporaryPrefix), now) +
                  sweepStaleTemporaries(folder, pattern(ExchangeLayout::challengeTemporaryPrefix), now) +
                  sweepStaleTemporaries(folder, panelPresence, now);
    // A jobs folder that cannot be opened or listed just ends the sweep with the count so far.
    ExchangeFileResult<UniqueFd> jobs = openExchangeFolderAt(folder, ExchangeLayout::jobsFolder);
    if (!jobs)
        return removed;
    const ExchangeFileResult<QList<QString>> names = listDirectoryNames(jobs->get());
    if (!names)
        return removed;
    for (const QString &name : *names) {
        if (!isCanonicalLowercaseUUID(name))
            continue;
        if (const std::optional<OpenedJob> job = openJob(jobs->get(), name))
            removed +=
                sweepStaleTemporaries(job->descriptor.get(), pattern(ExchangeLayout::temporaryPrefix), now);
    }
    return removed;
}

LocalConnectorJobResult<QSet<QString>> maintainExchangeJobs(const LocalConnectorExchange &exchange,
                                                            const QSet<QString> &protectedJobs,
                                                            std::int64_t now)
{
    return exchange.withVerifiedFolder([&](int folder) {
        // The count is dropped, and a sweep that could not reach the jobs folder does not by
        // itself stop the maintenance.
        sweepExchangeTemporaries(folder, now);
        return maintainJobs(folder, protectedJobs, now, exchange, keptFinishedConnectorJobs);
    });
}

} // namespace tavlin
