/*
 * Finds the timelines that panels have left in an exchange folder, copies a chosen one into
 * private storage, and records dismissals. A scan returns stamps, which a later scan takes back as
 * previous to avoid reading unchanged payloads again. Accepting does not rely on the scan: it
 * reads the job afresh and compares it with the offered request before writing. The copy is made
 * through folder descriptors, one level at a time, and published under its name only when
 * complete. Dismissing changes the offer only after the state file has been written.
 */
#include "connectors/LocalConnectorIncoming.h"

#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeRules.h"
#include "core/UniqueFd.h"
#include "media/PrivateFiles.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// With O_NOFOLLOW and O_DIRECTORY an open fails when the last path component is a symbolic link or
// not a folder.
constexpr int folderFlags = O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t privateFolderMode = 0700;
constexpr mode_t privateFileMode = 0600;

// Takes the errno value as an argument, so callers can save it before a later call overwrites it.
std::unexpected<LocalConnectorJobError> systemFailure(int error)
{
    return std::unexpected(LocalConnectorJobError(std::error_code(error, std::generic_category())));
}

// Guards names that become path components: a slash or ".." would lead out of the folder, and a
// NUL would cut the name short when it is passed as a C string.
bool isSingleEntryName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

// Creates the folder and its missing parents (new ones with mode 0700); an existing folder is
// taken as it is.
std::optional<int> createFolderPath(const QString &path)
{
    // Only absolute paths are accepted, as a relative one would depend on the process's working
    // directory.
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return EINVAL;
    QString partial;
    const QStringList components = clean.split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components) {
        // For "/a/b/c" this tries "/a", "/a/b" and "/a/b/c" in turn. EEXIST is also reported for a
        // plain file, which the caller's open with O_DIRECTORY then refuses.
        partial += u'/' + component;
        if (::mkdir(QFile::encodeName(partial).constData(), privateFolderMode) != 0 && errno != EEXIST)
            return errno;
    }
    return std::nullopt;
}

// The folder `name` inside `parent`, created with mode 0700 when missing, never through a link.
LocalConnectorJobResult<UniqueFd> descend(int parent, const QString &name)
{
    const QByteArray entry = QFile::encodeName(name);
    // Creating first and accepting EEXIST avoids a gap between a check and the creation; the open
    // below then decides whether the entry really is a folder.
    if (::mkdirat(parent, entry.constData(), privateFolderMode) != 0 && errno != EEXIST)
        return systemFailure(errno);
    UniqueFd folder(::openat(parent, entry.constData(), folderFlags));
    if (!folder.isOpen())
        return systemFailure(errno);
    return folder;
}

// Publishes the bytes under `name` in the folder: they go to an exclusive temporary first and
// the name is then linked to it, which fails when the name exists.
LocalConnectorJobResult<void> createFileExclusively(int folder, const QString &name, const QByteArray &bytes)
{
    const QByteArray temporary = QFile::encodeName(ExchangeLayout::newTemporaryName());
    UniqueFd file(::openat(folder, temporary.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
    if (!file.isOpen())
        return systemFailure(errno);
    // Holds the first failure, because the unlinkat below runs on success and failure alike and
    // may change errno.
    int error = 0;
    // Cleared so that a failure which sets no errno is reported as EIO instead of some older,
    // unrelated error.
    errno = 0;
    // The order matters: the bytes are flushed and the file closed before linkat gives it the
    // final name, so a partly written file never appears under that name. A rename would replace
    // an existing file, whereas linkat fails with EEXIST. Removing the temporary name afterwards
    // leaves the linked file intact.
    if (!writeAllBytes(file.get(), bytes) || ::fsync(file.get()) != 0)
        error = errno != 0 ? errno : EIO;
    else if (!file.close())
        error = errno;
    else if (::linkat(folder, temporary.constData(), folder, QFile::encodeName(name).constData(), 0) != 0)
        error = errno;
    ::unlinkat(folder, temporary.constData(), 0);
    if (error != 0)
        return systemFailure(error);
    // The new name is an entry of the folder, so the folder needs its own flush to make it last
    // through a crash.
    if (::fsync(folder) != 0)
        return systemFailure(errno);
    return {};
}

} // namespace

IncomingScanResult scanIncomingTimelines(const LocalConnectorExchange &exchange, std::int64_t now,
                                         const QList<LocalConnectorRequest> &dismissed,
                                         const VerifiedIncomingStamps &previous, std::stop_token stop)
{
    // Failing to list the jobs or to look at a marker ends the whole scan, while a problem within
    // one job only skips that job.
    LocalConnectorJobResult<QList<QString>> names = exchange.listJobNames();
    if (!names)
        return std::unexpected(IncomingScanFailure(std::move(names.error())));

    const std::optional<QString> receiveTimeline = ExchangeLayout::receiveTimeline.toString();
    QList<IncomingStamp> kept;
    for (const QString &name : std::as_const(*names)) {
        if (stop.stop_requested())
            return std::unexpected(IncomingScanFailure(cancelled));
        // A marker that cannot be looked at means the folder cannot be trusted as a whole.
        const LocalConnectorJobResult<bool> accepted = exchange.isAccepted(name);
        if (!accepted)
            return std::unexpected(IncomingScanFailure(accepted.error()));
        if (*accepted)
            continue;

        // The request in the stamp is enough to drop dismissed jobs before any payload is read.
        LocalConnectorJobResult<IncomingStamp> stamp = exchange.readIncomingStamp(name, now);
        if (!stamp || dismissed.contains(stamp->request))
            continue;
        const auto known = previous.constFind(name);
        // A job that is new or whose stamp changed gets the full read. An equal stamp means that
        // an earlier scan has already verified it.
        if (known == previous.cend() || *known != *stamp) {
            const LocalConnectorJobResult<LocalConnectorExchange::IncomingJob> job =
                exchange.readIncomingJob(name, now, receiveTimeline);
            // The stamp and the job are read separately, so their requests have to match before
            // the payload counts as belonging to this stamp.
            if (!job || job->request != stamp->request)
                continue;
            // A job rewritten while it was read is left for the next scan.
            const LocalConnectorJobResult<IncomingStamp> again = exchange.readIncomingStamp(name, now);
            if (!again || *again != *stamp)
                continue;
        }
        kept.append(std::move(*stamp));
    }
    return kept;
}

QCoro::Task<IncomingScanResult> scanIncomingTimelinesInBackground(LocalConnectorExchange exchange,
                                                                  std::int64_t now,
                                                                  QList<LocalConnectorRequest> dismissed,
                                                                  VerifiedIncomingStamps previous,
                                                                  std::stop_token stop)
{
    // The worker gets a stop source of its own, stopped when the caller is.
    auto work = std::make_shared<std::stop_source>();
    // Runs at once if stop was already requested. As a local of the coroutine it stays registered
    // across the co_await, so a later request still reaches the worker.
    const std::stop_callback forward(stop, [work] { work->request_stop(); });
    // The worker owns its copies of all the inputs and refers to nothing of the caller's.
    auto scanning = QtConcurrent::run([exchange = std::move(exchange), now, dismissed = std::move(dismissed),
                                       previous = std::move(previous), token = work->get_token()] {
        return scanIncomingTimelines(exchange, now, dismissed, previous, token);
    });
    co_return co_await scanning;
}

LocalConnectorJobResult<QString> acceptIncomingTimeline(const LocalConnectorExchange &exchange,
                                                        const LocalConnectorRequest &request,
                                                        const QString &baseFolder)
{
    return acceptIncomingTimeline(exchange, request, baseFolder, localConnectorNow());
}

LocalConnectorJobResult<QString> acceptIncomingTimeline(const LocalConnectorExchange &exchange,
                                                        const LocalConnectorRequest &request,
                                                        const QString &baseFolder, std::int64_t now)
{
    // Checked before anything else because the identifier names the job in the exchange and later
    // a folder in the storage.
    if (!isCanonicalLowercaseUUID(request.jobID))
        return std::unexpected(LocalConnectorError::invalidRequest);
    const LocalConnectorJobResult<bool> accepted = exchange.isAccepted(request.jobID);
    if (!accepted)
        return std::unexpected(accepted.error());
    if (*accepted)
        return std::unexpected(LocalConnectorError::replay);

    // No operation is passed here, unlike in the scan; the operation is compared below, so a wrong
    // one comes back as invalidRequest.
    LocalConnectorJobResult<LocalConnectorExchange::IncomingJob> job =
        exchange.readIncomingJob(request.jobID, now, std::nullopt);
    if (!job)
        return std::unexpected(std::move(job.error()));
    // The whole request is compared, so a job replaced since it was offered is refused even if it
    // keeps the same identifier.
    if (job->request != request || job->request.operation != ExchangeLayout::receiveTimeline)
        return std::unexpected(LocalConnectorError::invalidRequest);

    // A fresh name for every call gives each copy its own folder, so accepting again after a
    // failed attempt does not collide with what that attempt left.
    const QString copyName = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    return writeReceivedCopy(baseFolder, request.jobID, copyName, request.payloadFile, job->payload);
}

LocalConnectorJobResult<QString> writeReceivedCopy(const QString &baseFolder, const QString &jobID,
                                                   const QString &copyName, const QString &fileName,
                                                   const QByteArray &bytes)
{
    // Tested before the first folder is created, so a bad name leaves nothing behind on disk.
    if (!isSingleEntryName(jobID) || !isSingleEntryName(copyName) || !isSingleEntryName(fileName))
        return std::unexpected(LocalConnectorError::invalidRequest);
    if (const std::optional<int> error = createFolderPath(baseFolder))
        return systemFailure(*error);
    // cleanPath drops a trailing slash, with which a link at the end of the path could be followed
    // despite O_NOFOLLOW.
    UniqueFd folder(::open(QFile::encodeName(QDir::cleanPath(baseFolder)).constData(), folderFlags));
    if (!folder.isOpen())
        return systemFailure(errno);
    // Each level is opened relative to the descriptor of the one above, so renaming or swapping a
    // parent path meanwhile cannot redirect the copy.
    for (const QString &name : {receivedFolderName.toString(), jobID, copyName}) {
        LocalConnectorJobResult<UniqueFd> next = descend(folder.get(), name);
        if (!next)
            return std::unexpected(std::move(next.error()));
        folder = std::move(*next);
    }
    if (LocalConnectorJobResult<void> created = createFileExclusively(folder.get(), fileName, bytes);
        !created)
        return std::unexpected(std::move(created.error()));
    return QDir::cleanPath(baseFolder) + u'/' + receivedFolderName.toString() + u'/' + jobID + u'/' +
           copyName + u'/' + fileName;
}

IncomingDismissal dismissIncomingTimeline(const LocalConnectorRequest &request,
                                          const QList<LocalConnectorRequest> &incoming,
                                          const LocalConnectorState &state, std::int64_t now,
                                          const QString &storage)
{
    // Starts as the unchanged outcome carrying the caller's own values, so the early returns below
    // alter nothing.
    IncomingDismissal outcome{IncomingDismissal::Outcome::unchanged, state, incoming, {}};
    if (!incoming.contains(request))
        return outcome;
    const auto &registrations = state.registrations;
    const bool registered =
        std::any_of(registrations.cbegin(), registrations.cend(), [&](const auto &registration) {
            // Both must match: a registration of the same editor with another instance identifier
            // does not count.
            return registration.connection.instanceID == request.instanceID &&
                   registration.connection.host == request.host;
        });
    if (!registered)
        return outcome;

    QList<LocalConnectorRequest> kept;
    for (const LocalConnectorRequest &dismissed : state.dismissedIncoming) {
        // An entry that expires exactly now is dropped: with now at 100, expiresAt 100 goes and
        // 101 stays.
        if (dismissed.expiresAt > now)
            kept.append(dismissed);
    }
    if (!kept.contains(request))
        kept.append(request);

    // Set before writing because the file is written from outcome.state.
    outcome.state.dismissedIncoming = kept;
    const auto written =
        writeConnectorStateFile(storage, ConnectorStateFile::dismissedIncoming, outcome.state);
    if (!written) {
        outcome.outcome = IncomingDismissal::Outcome::failed;
        // Restores the list that was passed in, expired entries included, so that memory does not
        // claim a dismissal that was not stored. The request also stays in the offer.
        outcome.state.dismissedIncoming = state.dismissedIncoming;
        outcome.message = written.error().description;
        return outcome;
    }
    outcome.outcome = IncomingDismissal::Outcome::dismissed;
    outcome.incoming.removeAll(request);
    return outcome;
}

} // namespace tavlin
