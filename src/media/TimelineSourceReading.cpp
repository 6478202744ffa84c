/*
 * Opens a timeline by path and returns its bytes only if what was opened still has the same
 * identity after the read and is still what its name leads to. Both readers open without following
 * a final symbolic link, then hand the descriptor to readOpenedFile with a callback that looks the
 * name up again. For a bundle, the folder's identity is also taken before the document is opened
 * and compared after it is read, so the two checks nest. Failures are returned as values, and
 * descriptors close on every way out.
 */
#include "media/TimelineSourceReading.h"

#include "media/TimelineFileIdentity.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using Error = TimelineSanitizerError;

// Copying is deleted because two owners would close the same number twice, and the second close
// could hit a descriptor opened in between.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

TimelineFileTime fileTime(const timespec &time)
{
    return {static_cast<std::int64_t>(time.tv_sec), static_cast<std::int64_t>(time.tv_nsec)};
}

// Checks kind, owner and link count before size, so an empty folder is notRegularFile and not
// unreadable. One link is required because a second hard link would let the file be changed under
// another name.
std::expected<TimelineFileIdentity, TimelineSanitizerFailure> fileIdentity(const struct stat &status)
{
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_nlink != 1)
        return std::unexpected(Error::notRegularFile);
    if (status.st_size < 1)
        return std::unexpected(Error::unreadable);
    // The limit itself is accepted: 67,108,864 bytes pass, 67,108,865 are tooLarge.
    if (status.st_size > largestTimelineFileSize)
        return std::unexpected(TimelineSanitizerFailure::tooLarge(largestTimelineFileSize));
    // A rewrite that keeps the size still moves the two times, which is why both belong to the
    // identity.
    return TimelineFileIdentity{
        .device = static_cast<std::uint64_t>(status.st_dev),
        .inode = static_cast<std::uint64_t>(status.st_ino),
        .size = static_cast<std::int64_t>(status.st_size),
        .owner = static_cast<std::uint32_t>(status.st_uid),
        .linkCount = static_cast<std::uint16_t>(status.st_nlink),
        .mode = static_cast<std::uint16_t>(status.st_mode),
        .modificationTime = fileTime(status.st_mtim),
        .statusChangeTime = fileTime(status.st_ctim),
    };
}

// No size or link rule here: a folder's link count is commonly above one. Adding, removing or
// renaming an entry moves the folder's modification time.
std::expected<TimelineDirectoryIdentity, Error> directoryIdentity(const struct stat &status)
{
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return std::unexpected(Error::notRegularFile);
    return TimelineDirectoryIdentity{
        .device = static_cast<std::uint64_t>(status.st_dev),
        .inode = static_cast<std::uint64_t>(status.st_ino),
        .owner = static_cast<std::uint32_t>(status.st_uid),
        .mode = static_cast<std::uint16_t>(status.st_mode),
        .modificationTime = fileTime(status.st_mtim),
        .statusChangeTime = fileTime(status.st_ctim),
    };
}

std::expected<TimelineDirectoryIdentity, Error> openDirectoryIdentity(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return std::unexpected(Error::unreadable);
    return directoryIdentity(status);
}

// A trailing slash would make the kernel follow a final symbolic link despite O_NOFOLLOW.
QByteArray nativePath(const QString &path)
{
    QByteArray native = QFile::encodeName(path);
    // "/a/b//" becomes "/a/b", while "/" stays as it is.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return native;
}

// Repeats only when a signal interrupts the call before any byte arrives. The count may still be
// shorter than asked; 0 is the end of the file.
ssize_t readRetrying(int fd, char *buffer, std::size_t length)
{
    ssize_t count = 0;
    do {
        count = ::read(fd, buffer, length);
    } while (count < 0 && errno == EINTR);
    return count;
}

// Reads the open file to its end; nameStatus takes the status of the file through its name,
// without following a symbolic link, to catch a file moved or replaced while it was open.
template<class NameStatus>
std::expected<QByteArray, TimelineSanitizerFailure>
readOpenedFile(int fd, const QString &observedPath, const std::stop_token &stop,
               const TimelineFileReadObserver &observer, NameStatus nameStatus)
{
    struct stat status
    {
    };
    // Taken from the descriptor and not from the path, so the file checked is the file read.
    if (::fstat(fd, &status) != 0)
        return std::unexpected(Error::unreadable);
    const auto start = fileIdentity(status);
    if (!start)
        return std::unexpected(start.error());

    // Read straight into the result: it is sized once, and no read asks for more than is left.
    QByteArray bytes(static_cast<qsizetype>(start->size), Qt::Uninitialized);
    qint64 total = 0;
    while (total < start->size) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        // A file of 2,500,000 bytes is asked for as 1,048,576, 1,048,576 and 402,848. A short read
        // just makes the loop go on from the new total.
        const qint64 wanted = std::min(start->size - total, timelineReadChunkSize);
        const ssize_t count = readRetrying(fd, bytes.data() + total, static_cast<std::size_t>(wanted));
        // Zero here means the file shrank after it was measured. Going on would return a buffer
        // whose tail was never filled.
        if (count <= 0)
            return std::unexpected(Error::unreadable);
        total += count;
        // The default observer is empty, and calling an empty std::function throws.
        if (observer) {
            const auto observed = observer(observedPath, total);
            if (!observed)
                return std::unexpected(observed.error());
        }
    }

    char probe = 0;
    // Asks for one byte past the measured size. Anything but 0 is a file that grew or a read that
    // failed.
    const ssize_t extra = readRetrying(fd, &probe, 1);
    if (extra != 0)
        return std::unexpected(Error::unreadable);

    struct stat after
    {
    };
    if (::fstat(fd, &after) != 0)
        return std::unexpected(Error::unreadable);
    // The rules are applied again before comparing, so a file deleted meanwhile, with no link
    // left, fails as notRegularFile.
    const auto end = fileIdentity(after);
    if (!end)
        return std::unexpected(end.error());
    if (*end != *start)
        return std::unexpected(Error::unreadable);

    struct stat named
    {
    };
    // A descriptor stays with its file after a move, so only the name can show that another file
    // now sits at the path.
    if (!nameStatus(named))
        return std::unexpected(Error::unreadable);
    const auto byName = fileIdentity(named);
    if (!byName)
        return std::unexpected(byName.error());
    if (*byName != *start)
        return std::unexpected(Error::unreadable);
    return bytes;
}

} // namespace

std::expected<QByteArray, TimelineSanitizerFailure>
readTimelineFile(const QString &path, std::stop_token stop, const TimelineFileReadObserver &observer)
{
    const QByteArray native = nativePath(path);
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the pipe is then
    // refused as no regular file. O_NOFOLLOW covers the last path component alone.
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    // Descriptor's constructor only stores the number, so errno is still the one open left.
    if (file.get() < 0)
        return std::unexpected(errno == ELOOP ? Error::notRegularFile : Error::unreadable);
    return readOpenedFile(file.get(), path, stop, observer, [&native](struct stat &status) {
        return ::lstat(native.constData(), &status) == 0;
    });
}

std::expected<QByteArray, TimelineSanitizerFailure>
readTimelineBundle(const QString &path, std::stop_token stop, const TimelineFileReadObserver &observer)
{
    const QByteArray native = nativePath(path);
    const Descriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    // A final symbolic link can fail with either error, depending on the platform, once
    // O_DIRECTORY and O_NOFOLLOW are combined.
    if (folder.get() < 0)
        return std::unexpected(errno == ELOOP || errno == ENOTDIR ? Error::notRegularFile
                                                                  : Error::unreadable);
    const auto first = openDirectoryIdentity(folder.get());
    if (!first)
        return std::unexpected(first.error());

    // Opened relative to the folder's descriptor, so the document comes from the folder just
    // identified even if its path now leads elsewhere.
    const Descriptor document(
        ::openat(folder.get(), timelineBundleDocumentName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (document.get() < 0)
        return std::unexpected(errno == ELOOP || errno == EISDIR ? Error::notRegularFile : Error::unreadable);

    // Only for the observer: the path is given with one slash before the document's name whether
    // or not the caller ended it with one.
    QString observedPath = path;
    if (!observedPath.endsWith(u'/'))
        observedPath += u'/';
    observedPath += QLatin1StringView(timelineBundleDocumentName);
    auto bytes = readOpenedFile(document.get(), observedPath, stop, observer, [&folder](struct stat &status) {
        return ::fstatat(folder.get(), timelineBundleDocumentName, &status, AT_SYMLINK_NOFOLLOW) == 0;
    });
    if (!bytes)
        return bytes;

    // Must come after the document is read, so that the two identities span the whole read.
    const auto second = openDirectoryIdentity(folder.get());
    if (!second)
        return std::unexpected(second.error());
    struct stat named
    {
    };
    if (::lstat(native.constData(), &named) != 0)
        return std::unexpected(Error::unreadable);
    const auto byName = directoryIdentity(named);
    if (!byName)
        return std::unexpected(byName.error());
    // The first comparison finds a folder changed in place, the second a different folder under
    // the same path.
    if (*second != *first || *byName != *first)
        return std::unexpected(Error::unreadable);
    return bytes;
}

} // namespace tavlin
