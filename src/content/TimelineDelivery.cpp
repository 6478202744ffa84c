#include "content/TimelineDelivery.h"

#include "media/StaleTemporaries.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tavlin {

namespace {

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

// The process's file mode creation mask, read where it does not change it for other threads.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.sliced(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    return 022;
}

// The permissions of a file the editor receives: they hand it on to an assistant, a colourist or
// another machine, so a new file gets what any program's new file gets (0666 less the umask) and a
// file it replaces keeps its own. Only the temporary is owner-only while it is incomplete.
mode_t deliveredMode(const QByteArray &destination)
{
    struct stat existing
    {
    };
    if (::stat(destination.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 0777;
    return 0666 & ~currentUmask();
}

// The parent folder of a destination that passes the checks.
std::expected<QString, FCPXMLDeliveryError> checkedParentFolder(const QUrl &destination,
                                                                TimelineDeliveryTarget target)
{
    const auto invalid = std::unexpected(FCPXMLDeliveryError::invalidDestination);
    if (!destination.isLocalFile())
        return invalid;
    const QString path = destination.toLocalFile();
    if (path.isEmpty() || path.endsWith(u'/'))
        return invalid;
    const QFileInfo file(path);
    if (file.suffix().toLower() != timelineFileExtension(target))
        return invalid;
    if (file.fileName().contains(u'\\'))
        return invalid;
    const QString parent = file.absolutePath();
    if (!QFileInfo(parent).isDir())
        return invalid;
    return parent;
}

bool writeAllBytes(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        remaining -= written;
    }
    return true;
}

} // namespace

bool syncDirectory(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return false;
    const int fd = ::open(encodedPath(folder.toLocalFile()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::expected<void, FCPXMLDeliveryError> writeTimelineFile(const FCPXMLDeliveryPayload &payload,
                                                           const QUrl &destination,
                                                           const TimelineDirectorySync &syncDirectory)
{
    const auto parent = checkedParentFolder(destination, payload.target());
    if (!parent)
        return std::unexpected(parent.error());

    if (const auto written =
            replaceFileDurably(payload.data(), destination.toLocalFile(), *parent, syncDirectory);
        !written) {
        switch (written.error()) {
        case DurableWriteFailure::noSpace:
            return std::unexpected(FCPXMLDeliveryError::diskFull);
        case DurableWriteFailure::tooLarge:
            return std::unexpected(FCPXMLDeliveryError::fileTooLarge);
        case DurableWriteFailure::notWritable:
            return std::unexpected(FCPXMLDeliveryError::folderNotWritable);
        case DurableWriteFailure::failed:
        case DurableWriteFailure::nameTooLong:
            break;
        }
        return std::unexpected(FCPXMLDeliveryError::writeFailed);
    }
    return {};
}

std::expected<void, DurableWriteFailure> replaceFileDurably(const QByteArray &bytes,
                                                            const QString &destinationPath,
                                                            const QString &folder,
                                                            const TimelineDirectorySync &syncDirectory)
{
    // The causes the user is told apart: a full disk (or a spent quota), the file-size limit, a
    // folder that may not be written to and a name the disk refuses.
    const auto failure = [] {
        switch (errno) {
        case ENOSPC:
        case EDQUOT:
            return std::unexpected(DurableWriteFailure::noSpace);
        case EFBIG:
            return std::unexpected(DurableWriteFailure::tooLarge);
        case EACCES:
        case EPERM:
        case EROFS:
            return std::unexpected(DurableWriteFailure::notWritable);
        case ENAMETOOLONG:
            return std::unexpected(DurableWriteFailure::nameTooLong);
        default:
            return std::unexpected(DurableWriteFailure::failed);
        }
    };
    // A writer killed between creating and renaming its temporary left it in the user's folder.
    sweepStaleTemporariesOnce(folder, {QStringLiteral(".tavlin-export-")});
    const QString temporary = folder + QLatin1StringView("/.tavlin-export-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QLatin1StringView(".tmp");
    const QByteArray temporaryPath = encodedPath(temporary);
    const int fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure();

    errno = 0;
    const QByteArray destination = encodedPath(destinationPath);
    const bool written = writeAllBytes(fd, bytes) && ::fchmod(fd, deliveredMode(destination)) == 0 &&
                         ::fsync(fd) == 0 &&
                         ::rename(temporaryPath.constData(), destination.constData()) == 0;
    const int writeError = errno;
    // After the rename the new file stays even when the folder cannot be synced.
    const QUrl folderURL = QUrl::fromLocalFile(folder);
    const bool durable =
        written && (syncDirectory ? syncDirectory(folderURL) : tavlin::syncDirectory(folderURL));
    const int syncError = errno;
    ::close(fd);
    if (!written)
        ::unlink(temporaryPath.constData());
    if (durable)
        return {};
    errno = written ? syncError : writeError;
    return failure();
}

QCoro::Task<std::expected<bool, FCPXMLDeliveryError>>
deliverTimeline(FCPXMLDeliveryPayload payload, QUrl destination, bool openAfterSave,
                TimelineDirectorySync syncDirectory, std::shared_ptr<FCPXMLFileOpening> opener)
{
    auto writing = QtConcurrent::run([payload, destination, syncDirectory] {
        return writeTimelineFile(payload, destination, syncDirectory);
    });
    const std::expected<void, FCPXMLDeliveryError> written = co_await writing;
    if (!written)
        co_return std::unexpected(written.error());
    if (!openAfterSave || !opener)
        co_return false;
    auto opening = opener->open(destination, payload.target());
    const bool opened = co_await std::move(opening);
    co_return opened;
}

} // namespace tavlin
