/*
 * Reads, writes and lists the job folders of one exchange folder through directory descriptors, so
 * later steps stay with the folder that was opened even if its path changes. Reading or writing a
 * job starts at openVerifiedFolder, which compares the stored connection with the held one;
 * listJobNames only collects names and skips that comparison. An incoming job passes its record
 * checks, then the exchange rules, then the payload checks. An outgoing job takes two calls in
 * order: writeOutgoingJob creates the folder and payload, then writeOutgoingRequest adds the
 * request record that readers look for first.
 */
#include "connectors/LocalConnectorExchange.h"

#include "connectors/ExchangeDigest.h"
#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/ExchangeRules.h"
#include "content/FCPXMLDeliveryPayload.h"
#include "content/TimelineDeliveryTarget.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr LocalConnectorError invalidExchangeFile = LocalConnectorError::invalidFile;
constexpr LocalConnectorError invalidRequest = LocalConnectorError::invalidRequest;
constexpr LocalConnectorError replay = LocalConnectorError::replay;
// O_NOFOLLOW makes the open fail when the last path component is a symbolic link, and O_DIRECTORY
// when it is not a folder.
constexpr int exchangeFolderFlags = O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;

// The callers pass names that were checked to be single entries (job identifiers, the fixed
// names of the job format).
QByteArray exchangeEntryName(QStringView name)
{
    // The result owns its bytes and ends with a null, which a QStringView does not promise.
    // Callers that use constData() on the temporary rely on it living until the end of the full
    // expression, so the pointer must not be stored.
    return QFile::encodeName(name.toString());
}

// Looks at the entry itself: a symbolic link is reported as a link, and a dangling one still
// counts as present. `error` is 0 on success and the errno value otherwise, which lets callers
// tell a missing entry (ENOENT) from a failed lookup.
std::optional<struct stat> statEntry(int directory, QStringView name, int &error)
{
    struct stat status
    {
    };
    if (::fstatat(directory, exchangeEntryName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return status;
}

// Goes from bytes to JSON value to record and stops at the first failure, keeping that step's own
// error. The key check has to run on the JSON value, because the decoded record has no place for
// an unexpected key.
template<coding::Record T> LocalConnectorJobResult<T> readRecordStrictly(int directory, QStringView name)
{
    const ExchangeFileResult<QByteArray> bytes =
        readBoundedFile(directory, name, ExchangeLimits::recordBytes);
    if (!bytes)
        return std::unexpected(bytes.error());
    coding::Result<JSONValue> value = coding::parse(*bytes);
    if (!value)
        return std::unexpected(std::move(value.error()));
    // Also refuses a top level that is not an object.
    if (!hasOnlyRecordKeys<T>(*value))
        return std::unexpected(invalidRequest);
    coding::Result<T> record = coding::decode<T>(*value);
    if (!record)
        return std::unexpected(std::move(record.error()));
    return std::move(*record);
}

// The payload matches the request's digest and is a timeline the request's direction allows: an
// editor's own timeline for "receiveTimeline", a deliverable timeline of the editor otherwise.
LocalConnectorJobResult<void> checkPayload(const LocalConnectorRequest &request, const QByteArray &payload)
{
    // The digest is compared before any parsing, so the XML checks below see only the bytes that
    // the request names.
    if (exchangeDigestText(payload) != request.payloadSHA256)
        return std::unexpected(invalidExchangeFile);
    if (request.operation == ExchangeLayout::receiveTimeline) {
        std::expected<void, PayloadScreenFailure> screened = screenPayloadXML(payload, request.host);
        if (!screened)
            return std::unexpected(LocalConnectorJobError(std::move(screened.error())));
        return {};
    }
    // Any operation other than "receiveTimeline" ends up here, so a new operation would get the
    // delivery check unless it has its own branch.
    const auto delivery =
        FCPXMLDeliveryPayload::make(payload, request.payloadFile, deliveryTarget(request.host));
    if (!delivery)
        return std::unexpected(delivery.error());
    return {};
}

// Carries the result of isValidRequest over into the job error type, so that reading and writing
// apply the same rules.
LocalConnectorJobResult<void> checkRequest(const LocalConnectorRequest &request,
                                           const LocalConnectorConnection &connection, std::int64_t now)
{
    const std::expected<void, LocalConnectorError> valid = isValidRequest(request, connection, now);
    if (!valid)
        return std::unexpected(valid.error());
    return {};
}

// The accepted request of the job folder at `now`, named like the folder.
LocalConnectorJobResult<LocalConnectorRequest>
readJobRequest(int job, QStringView jobID, const LocalConnectorConnection &connection, std::int64_t now)
{
    LocalConnectorJobResult<LocalConnectorRequest> request =
        readRecordStrictly<LocalConnectorRequest>(job, ExchangeLayout::requestFile);
    if (!request)
        return request;
    if (LocalConnectorJobResult<void> valid = checkRequest(*request, connection, now); !valid)
        return std::unexpected(std::move(valid.error()));
    // Ties the record to its folder: a valid request copied from job A into the folder of job B
    // still names A and is refused.
    if (request->jobID != jobID)
        return std::unexpected(invalidRequest);
    return request;
}

// closedir also closes the descriptor that was handed to fdopendir, so the descriptor must not be
// closed a second time.
struct ExchangeDirectoryCloser
{
    void operator()(DIR *stream) const { ::closedir(stream); }
};

std::error_code systemError(int error)
{
    return std::error_code(error, std::generic_category());
}

} // namespace

// Unwraps the variant and moves the alternative it holds into `cause`, so a caller sees the
// original error and not a nested variant. Each alternative of PayloadScreenFailure must therefore
// be able to construct a Cause.
LocalConnectorJobError::LocalConnectorJobError(PayloadScreenFailure failure)
    : cause(std::visit([](auto &&error) { return Cause(std::move(error)); }, std::move(failure)))
{
}

// Empty for JSON, XML, delivery and file system causes, so an empty result does not mean that the
// operation succeeded.
std::optional<LocalConnectorError> LocalConnectorJobError::connectorError() const
{
    if (const auto *error = std::get_if<LocalConnectorError>(&cause))
        return *error;
    return std::nullopt;
}

std::int64_t localConnectorNow()
{
    using namespace std::chrono;
    // duration_cast truncates toward zero.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The connection record is read through the same descriptor that is returned. Reopening the folder
// by path after the check could reach a different folder than the one that was compared.
LocalConnectorJobResult<UniqueFd> LocalConnectorExchange::openVerifiedFolder() const
{
    if (!folder.isLocalFile())
        return std::unexpected(invalidExchangeFile);
    ExchangeFileResult<UniqueFd> opened = openExchangeFolder(folder.toLocalFile());
    if (!opened)
        return std::unexpected(opened.error());
    LocalConnectorJobResult<LocalConnectorConnection> found =
        readRecordStrictly<LocalConnectorConnection>(opened->get(), ExchangeLayout::connectionFile);
    if (!found)
        return std::unexpected(std::move(found.error()));
    // A readable record with another version, instance or host gives wrongConnection, whereas an
    // unreadable or malformed one has already returned its own error above.
    if (found->protocolVersion != connection.protocolVersion || found->instanceID != connection.instanceID ||
        found->host != connection.host)
        return std::unexpected(LocalConnectorError::wrongConnection);
    return std::move(*opened);
}

// Descends one level at a time, each folder opened relative to the descriptor of its parent. Only
// the job's descriptor leaves the function, and it stays usable after the two parents are closed.
LocalConnectorJobResult<UniqueFd> LocalConnectorExchange::openJobDirectory(QStringView jobID) const
{
    LocalConnectorJobResult<UniqueFd> exchange = openVerifiedFolder();
    if (!exchange)
        return exchange;
    ExchangeFileResult<UniqueFd> jobs = openExchangeFolderAt(exchange->get(), ExchangeLayout::jobsFolder);
    if (!jobs)
        return std::unexpected(jobs.error());
    ExchangeFileResult<UniqueFd> job = openExchangeFolderAt(jobs->get(), jobID);
    if (!job)
        return std::unexpected(job.error());
    return std::move(*job);
}

// Checks the names alone: neither the connection record nor the type or content of an entry is
// looked at. A returned name can therefore still fail when the job is read.
LocalConnectorJobResult<QList<QString>> LocalConnectorExchange::listJobNames() const
{
    if (!folder.isLocalFile())
        return std::unexpected(invalidExchangeFile);
    // Listed without following a link on the way, like every other entry of the exchange.
    ExchangeFileResult<UniqueFd> exchange = openExchangeFolder(folder.toLocalFile());
    if (!exchange)
        return std::unexpected(exchange.error());
    // Opened directly so that errno reaches the caller as a std::error_code; a "jobs" folder that
    // does not exist yet shows up as ENOENT.
    const int jobs =
        ::openat(exchange->get(), exchangeEntryName(ExchangeLayout::jobsFolder).constData(), exchangeFolderFlags);
    if (jobs < 0)
        return std::unexpected(systemError(errno));
    // The stream owns the descriptor from here on.
    const std::unique_ptr<DIR, ExchangeDirectoryCloser> stream(::fdopendir(jobs));
    if (!stream) {
        // A failed fdopendir leaves the descriptor with this function, which has to close it.
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(jobs);
        return std::unexpected(systemError(error));
    }

    QList<QString> names;
    qsizetype entries = 0;
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno untouched at the
        // end. Clearing it before each call is what separates the two, since an old value would
        // turn a normal end into an error.
        errno = 0;
        const dirent *entry = ::readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(systemError(errno));
            break;
        }
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Counts every entry except "." and "..", including names that are filtered out below.
        // With the limit of 4096, the 4096th entry is still accepted and the 4097th fails the
        // whole listing instead of shortening it.
        if (++entries > maximumJobEntries)
            return std::unexpected(invalidExchangeFile);
        const QString text = QFile::decodeName(entry->d_name);
        if (isCanonicalLowercaseUUID(text))
            names.append(text);
    }
    // readdir promises no order; sorting gives callers the same sequence for the same set of
    // names.
    std::sort(names.begin(), names.end());
    return names;
}

// Applies the same request checks as readIncomingJob but only looks up the payload's metadata. A
// matching stamp says that the file appears unchanged, not that its digest was checked.
LocalConnectorJobResult<LocalConnectorExchange::IncomingStamp>
LocalConnectorExchange::readIncomingStamp(QStringView jobID, std::int64_t now) const
{
    return withJobDirectory(jobID, [&](int job) -> LocalConnectorJobResult<IncomingStamp> {
        LocalConnectorJobResult<LocalConnectorRequest> request = readJobRequest(job, jobID, connection, now);
        if (!request)
            return std::unexpected(std::move(request.error()));
        if (request->operation != ExchangeLayout::receiveTimeline)
            return std::unexpected(invalidRequest);

        int error = 0;
        const std::optional<struct stat> payload = statEntry(job, request->payloadFile, error);
        // The payload must be a regular file with exactly one hard link and a size from 1 up to
        // the payload limit. A symbolic link fails S_ISREG because statEntry does not follow it.
        if (!payload || !S_ISREG(payload->st_mode) || payload->st_nlink != 1 || payload->st_size < 1 ||
            payload->st_size > ExchangeLimits::payloadBytes)
            return std::unexpected(invalidExchangeFile);
        // Inode, size and both times are kept together so that changes of different kinds show. A
        // file replaced by another of equal size normally differs in inode, and an edit in place
        // normally moves the times.
        return IncomingStamp{std::move(*request),
                             std::uint64_t(payload->st_ino),
                             std::int64_t(payload->st_size),
                             std::int64_t(payload->st_mtim.tv_sec),
                             std::int64_t(payload->st_mtim.tv_nsec),
                             std::int64_t(payload->st_ctim.tv_sec),
                             std::int64_t(payload->st_ctim.tv_nsec)};
    });
}

LocalConnectorJobResult<LocalConnectorExchange::IncomingJob>
LocalConnectorExchange::readIncomingJob(QStringView jobID, std::int64_t now,
                                        const std::optional<QString> &operation) const
{
    // Done before the identifier serves as a folder name, so text such as "../x" does not reach
    // the file system.
    if (!isCanonicalLowercaseUUID(jobID))
        return std::unexpected(invalidRequest);
    return withJobDirectory(jobID, [&](int job) -> LocalConnectorJobResult<IncomingJob> {
        LocalConnectorJobResult<LocalConnectorRequest> request = readJobRequest(job, jobID, connection, now);
        if (!request)
            return std::unexpected(std::move(request.error()));
        // An empty optional accepts either direction; checkPayload then picks the content check
        // from the request itself.
        if (operation && request->operation != *operation)
            return std::unexpected(invalidRequest);
        ExchangeFileResult<QByteArray> payload =
            readBoundedFile(job, request->payloadFile, ExchangeLimits::payloadBytes);
        if (!payload)
            return std::unexpected(payload.error());
        if (LocalConnectorJobResult<void> checked = checkPayload(*request, *payload); !checked)
            return std::unexpected(std::move(checked.error()));
        return IncomingJob{std::move(*request), std::move(*payload)};
    });
}

// The receipt is matched against the request passed in, not the one stored in the folder. No time
// is involved, so a receipt can still be read after the request has expired.
LocalConnectorJobResult<LocalConnectorReceipt>
LocalConnectorExchange::readReceipt(QStringView jobID, const LocalConnectorRequest &request) const
{
    return withJobDirectory(jobID, [&](int job) -> LocalConnectorJobResult<LocalConnectorReceipt> {
        LocalConnectorJobResult<LocalConnectorReceipt> receipt =
            readRecordStrictly<LocalConnectorReceipt>(job, ExchangeLayout::receiptFile);
        if (receipt && !isValidReceipt(request, *receipt))
            return std::unexpected(invalidRequest);
        return receipt;
    });
}

LocalConnectorJobResult<void> LocalConnectorExchange::writeOutgoingJob(const LocalConnectorRequest &request,
                                                                       const QByteArray &payload) const
{
    return writeOutgoingJob(request, payload, localConnectorNow());
}

// Both checks run before the folder is touched, so a refused request or payload leaves nothing
// behind on disk.
LocalConnectorJobResult<void> LocalConnectorExchange::writeOutgoingJob(const LocalConnectorRequest &request,
                                                                       const QByteArray &payload,
                                                                       std::int64_t now) const
{
    if (LocalConnectorJobResult<void> valid = checkRequest(request, connection, now); !valid)
        return valid;
    if (LocalConnectorJobResult<void> checked = checkPayload(request, payload); !checked)
        return checked;

    return withVerifiedFolder([&](int exchange) -> LocalConnectorJobResult<void> {
        const QByteArray jobsName = exchangeEntryName(ExchangeLayout::jobsFolder);
        // EEXIST is the usual case after the first job and is not a failure; the open that follows
        // decides whether the existing entry can be used.
        if (::mkdirat(exchange, jobsName.constData(), ExchangeLayout::folderMode) != 0 && errno != EEXIST)
            return std::unexpected(invalidExchangeFile);
        ExchangeFileResult<UniqueFd> jobs = openExchangeFolderAt(exchange, ExchangeLayout::jobsFolder);
        if (!jobs)
            return std::unexpected(jobs.error());
        // The exclusive creation of the job folder is what keeps two senders of one job apart.
        if (::mkdirat(jobs->get(), exchangeEntryName(request.jobID).constData(), ExchangeLayout::folderMode) != 0)
            return std::unexpected(replay);
        ExchangeFileResult<UniqueFd> job = openExchangeFolderAt(jobs->get(), request.jobID);
        if (!job)
            return std::unexpected(job.error());
        ExchangeFileResult<void> written = writeFileAtomically(job->get(), request.payloadFile, payload);
        if (!written)
            return std::unexpected(written.error());
        return {};
    });
}

LocalConnectorJobResult<void>
LocalConnectorExchange::writeOutgoingRequest(const LocalConnectorRequest &request) const
{
    return writeOutgoingRequest(request, localConnectorNow());
}

// Call this after writeOutgoingJob, since it opens the job folder and does not create it. The
// request is checked again at the new `now`, because it may have expired between the two steps.
LocalConnectorJobResult<void>
LocalConnectorExchange::writeOutgoingRequest(const LocalConnectorRequest &request, std::int64_t now) const
{
    if (LocalConnectorJobResult<void> valid = checkRequest(request, connection, now); !valid)
        return valid;
    if (!isCanonicalLowercaseUUID(request.jobID))
        return std::unexpected(invalidRequest);
    return withJobDirectory(request.jobID, [&](int job) -> LocalConnectorJobResult<void> {
        int error = 0;
        // Writing goes ahead only when the lookup fails with ENOENT. An existing entry of any
        // kind, or a lookup that fails for another reason such as EACCES, counts as replay, so an
        // earlier request is not overwritten.
        if (statEntry(job, ExchangeLayout::requestFile, error) || error != ENOENT)
            return std::unexpected(replay);
        ExchangeFileResult<void> written =
            writeFileAtomically(job, ExchangeLayout::requestFile, encodeExchangeRecord(request));
        if (!written)
            return std::unexpected(written.error());
        return {};
    });
}

// O_CREAT with O_EXCL makes the check and the creation one step: of two callers marking the same
// job, one creates the file and the other gets replay. Calling isAccepted first would not give
// that guarantee.
LocalConnectorJobResult<void> LocalConnectorExchange::markAccepted(QStringView jobID) const
{
    return withJobDirectory(jobID, [&](int job) -> LocalConnectorJobResult<void> {
        UniqueFd marker(::openat(job, exchangeEntryName(ExchangeLayout::acceptedMarkerFile).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 mode_t(ExchangeLayout::fileMode)));
        if (!marker.isOpen())
            return std::unexpected(replay);
        // Success is reported only once fsync has returned without an error.
        if (::fsync(marker.get()) != 0)
            return std::unexpected(invalidExchangeFile);
        return {};
    });
}

LocalConnectorJobResult<bool> LocalConnectorExchange::isAccepted(QStringView jobID) const
{
    return withJobDirectory(jobID, [&](int job) -> LocalConnectorJobResult<bool> {
        int error = 0;
        if (statEntry(job, ExchangeLayout::acceptedMarkerFile, error))
            return true;
        if (error == ENOENT)
            return false;
        // A lookup that failed for another reason is passed on as an error, because answering
        // false could let an accepted job be taken again.
        return std::unexpected(invalidExchangeFile);
    });
}

} // namespace tavlin
