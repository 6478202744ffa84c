/*
 * Puts portable XML artifacts into a private directory and later proves that a stored one still
 * matches its record. resolvedPrivateArtifactsDirectory yields the folder, publishArtifact writes
 * a partial file and renames it to the destination, and verifyStoredArtifact checks folder and
 * file again before hashing the content. The progress of a publication lives in the caller's
 * PortableXMLPublication, which goes to removeDownloadLeftovers so that an unfinished file is
 * deleted. Private means owned by the effective user, with mode 0700 for the folder and 0600 for a
 * file that has a single link.
 */
#include "media/PortableXMLArtifactFiles.h"

#include "core/SHA256Digest.h"
#include "media/PortableXMLArtifactStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using Kind = ProjectXMLDownloadError::Kind;

// std::unexpected converts to an expected of whatever value type the calling function returns, so
// one helper serves results with different values.
std::unexpected<ProjectXMLDownloadError> artifactFilesFailure(Kind kind)
{
    return std::unexpected(ProjectXMLDownloadError(kind));
}

std::unexpected<PortableXMLFileError> fileFailure(Kind kind)
{
    return std::unexpected(PortableXMLFileError(ProjectXMLDownloadError(kind)));
}

// Keeps the kind that an inner check reported, so publishArtifact hands on, for example,
// hardLinkedDestination instead of a general failure.
std::unexpected<PortableXMLFileError> fileFailure(const ProjectXMLDownloadError &error)
{
    return std::unexpected(PortableXMLFileError(error));
}

QByteArray encodedArtifactPath(const QString &path)
{
    return QFile::encodeName(path);
}

// The values are positional and must stay in the field order of PortableXMLFileStatus. The mask
// 0777 drops the file type and the set-ID and sticky bits, so a folder with mode 02700 counts as
// 0700.
PortableXMLFileStatus artifactStatusOf(const struct stat &status)
{
    return {S_ISDIR(status.st_mode),
            S_ISLNK(status.st_mode),
            S_ISREG(status.st_mode),
            static_cast<std::uint32_t>(status.st_uid),
            static_cast<std::uint32_t>(status.st_mode & 0777),
            static_cast<std::uint64_t>(status.st_nlink),
            static_cast<std::int64_t>(status.st_size)};
}

std::uint32_t currentUser()
{
    return static_cast<std::uint32_t>(::geteuid());
}

// An absolute, standardised local path, or nothing.
std::optional<QString> standardisedPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // cleanPath folds "." and ".." by text alone, without looking at the disk: "/a/b/../c" becomes
    // "/a/c".
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

// Symbolic links resolved in the part of the path that exists; the rest is appended unchanged.
QString resolvedArtifactPath(const QString &path)
{
    QString existing = path;
    QStringList rest;
    // Walks up to the nearest ancestor that exists. For "/a/link/new/x", where "/a/link" leads to
    // "/b" and "new" is missing, rest becomes "new", "x" and the result is "/b/new/x". exists()
    // follows links, so a dangling link counts as missing and keeps its name in rest, where a
    // later lstat can still see it.
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return path;
    // The root already ends in a slash, so a component is added to it directly; otherwise "/" and
    // "a" would give "//a".
    for (const QString &component : rest)
        resolved = resolved == QStringLiteral("/") ? resolved + component : resolved + u'/' + component;
    return QDir::cleanPath(resolved);
}

// The final slash makes a prefix test respect whole names: "/a/bc/x" starts with "/a/b" but not
// with "/a/b/".
QString directoryPrefix(const QString &directory)
{
    return directory.endsWith(u'/') ? directory : directory + u'/';
}

void closeQuietly(int fd)
{
    ::close(fd);
}

// A rename changes the directory's entries, so flushing the file alone need not make its new name
// durable. This is best effort: a failure to open or flush the directory is ignored.
void syncDirectory(const QString &directory)
{
    const int fd = ::open(encodedArtifactPath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates the file with exactly these bytes and mode 0600; false when any step fails.
bool createPrivateFile(const QString &path, QByteArrayView bytes)
{
    // O_EXCL makes the call fail when the name is already taken, even by a dangling link, so no
    // existing content is overwritten.
    const int fd =
        ::open(encodedArtifactPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The umask can remove bits from the mode given to open. fchmod sets exactly 0600, which
    // requirePrivateRegularFile demands afterwards.
    bool ok = ::fchmod(fd, 0600) == 0;
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        // write may accept fewer bytes than offered, so the next round continues at written. An
        // interrupted call is repeated, while a count of 0 ends the loop as a failure because no
        // progress was made.
        const ssize_t count =
            ::write(fd, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            ok = false;
        else
            written += count;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands before "&& ok" so that it runs even after an earlier step failed. The file
    // stays on disk in that case, and the caller finds it through publication.partialPath.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Hashes the file while it passes through a fixed buffer, so the content is held in memory only
// with readData. Without it the returned array is empty and verifyStoredArtifact leaves it unused.
PortableXMLFileResult<QByteArray> readVerifiedArtifactFile(const QString &path,
                                                           const PortableXMLFileStatus &status,
                                                           const PortableXMLArtifactRecord &record,
                                                           bool readData, const std::stop_token &stop)
{
    if (status.size > maximumPortableXMLBytes)
        return fileFailure(Kind::responseTooLarge);
    const int fd = ::open(encodedArtifactPath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fileFailure(Kind::destinationNotRegularFile);
    struct Closer
    {
        int fd;
        ~Closer() { closeQuietly(fd); }
    } closer{fd};

    struct stat opened
    {
    };
    // The path may have come to name another file since the caller's lstat. fstat describes the
    // file that is actually open, so repeating the checks on it ties them to the bytes read below.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
        (opened.st_mode & 0777) != 0600 || opened.st_nlink != 1)
        return fileFailure(Kind::destinationNotRegularFile);

    SHA256Digest digest;
    QByteArray data;
    if (readData)
        data.reserve(record.sizeBytes);
    if (stop.stop_requested())
        return std::unexpected(PortableXMLFileError(cancelled));
    QByteArray chunk(portableXMLArtifactReadChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    // With chunks of 65,536 bytes, a file of 150,000 bytes can arrive as 65,536, 65,536 and
    // 18,928, followed by a read of 0 that ends the loop. Cancellation is looked at after each
    // chunk, so a stop waits for one read at most.
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fileFailure(Kind::destinationNotRegularFile);
        if (count == 0)
            break;
        total += count;
        // The size check at the top used the earlier lstat result; this one ends the read if the
        // file grows past the limit meanwhile.
        if (total > maximumPortableXMLBytes)
            return fileFailure(Kind::responseTooLarge);
        const QByteArrayView piece(chunk.constData(), count);
        digest.update(piece);
        if (readData)
            data.append(piece);
        if (stop.stop_requested())
            return std::unexpected(PortableXMLFileError(cancelled));
    }
    if (stop.stop_requested())
        return std::unexpected(PortableXMLFileError(cancelled));
    // The bytes read must match the record's size, the size at opening and the recorded digest. If
    // record and file both said 100 bytes but only 90 could be read, the result is hashMismatch.
    if (total != record.sizeBytes || total != static_cast<qint64>(opened.st_size) ||
        sha256HexString(digest.finish()) != record.sha256)
        return fileFailure(Kind::hashMismatch);
    return data;
}

} // namespace

std::expected<std::optional<PortableXMLFileStatus>, ProjectXMLDownloadError>
portableXMLFileStatus(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(encodedArtifactPath(path).constData(), &status) == 0)
        return artifactStatusOf(status);
    // Only ENOENT counts as absent. Other errors, such as ENOTDIR when a parent is a plain file,
    // are reported as failures, so callers don't mistake them for a free name.
    if (errno == ENOENT)
        return std::nullopt;
    return artifactFilesFailure(Kind::unsafeDestination);
}

std::expected<QUrl, ProjectXMLDownloadError> resolvedPrivateArtifactsDirectory(const QUrl &configured)
{
    const auto path = standardisedPath(configured);
    if (!path)
        return artifactFilesFailure(Kind::unsafeDestination);
    // The configured folder itself may not be a symbolic link, whereas links among its parents are
    // resolved below. A failed lstat passes here because the resolved path is examined again.
    const auto configuredStatus = portableXMLFileStatus(*path);
    if (configuredStatus && *configuredStatus && (*configuredStatus)->isSymbolicLink)
        return artifactFilesFailure(Kind::unsafeDestination);

    const QString resolved = resolvedArtifactPath(*path);
    if (!resolved.startsWith(u'/'))
        return artifactFilesFailure(Kind::unsafeDestination);

    const auto status = portableXMLFileStatus(resolved);
    if (!status)
        return std::unexpected(status.error());
    if (!*status) {
        // mkdir creates a single level, so the parent must already be a real directory.
        const auto parent = portableXMLFileStatus(QFileInfo(resolved).path());
        if (!parent || !*parent || !(*parent)->isDirectory || (*parent)->isSymbolicLink)
            return artifactFilesFailure(Kind::unsafeDestination);
        // chmod follows because the umask can reduce the mode given to mkdir, and the check below
        // accepts exactly 0700.
        if (::mkdir(encodedArtifactPath(resolved).constData(), 0700) != 0 ||
            ::chmod(encodedArtifactPath(resolved).constData(), 0700) != 0)
            return artifactFilesFailure(Kind::publicationFailed);
    } else if ((*status)->isSymbolicLink) {
        return artifactFilesFailure(Kind::unsafeDestination);
    } else if (!(*status)->isDirectory) {
        return artifactFilesFailure(Kind::destinationNotDirectory);
    }

    // Read afresh so that new and existing folders pass the same tests. An existing folder with
    // mode 0755 is refused here, not tightened.
    const auto created = portableXMLFileStatus(resolved);
    if (!created)
        return std::unexpected(created.error());
    if (!*created)
        return artifactFilesFailure(Kind::unsafeDestination);
    if ((*created)->owner != currentUser())
        return artifactFilesFailure(Kind::destinationOwnerMismatch);
    if (!(*created)->isDirectory)
        return artifactFilesFailure(Kind::destinationNotDirectory);
    if ((*created)->permissions != 0700)
        return artifactFilesFailure(Kind::destinationNotPrivate);
    return QUrl::fromLocalFile(resolved);
}

std::expected<void, ProjectXMLDownloadError> checkExistingDestination(const QUrl &destination)
{
    const auto path = standardisedPath(destination);
    if (!path)
        return artifactFilesFailure(Kind::unsafeDestination);
    const auto status = portableXMLFileStatus(*path);
    if (!status)
        return std::unexpected(status.error());
    if (!*status)
        return {};
    if ((*status)->isSymbolicLink)
        return artifactFilesFailure(Kind::unsafeDestination);
    if ((*status)->owner != currentUser())
        return artifactFilesFailure(Kind::destinationOwnerMismatch);
    if (!(*status)->isRegularFile)
        return artifactFilesFailure(Kind::destinationNotRegularFile);
    if ((*status)->permissions != 0600)
        return artifactFilesFailure(Kind::destinationNotPrivate);
    // A count above 1 means that the same file can also be reached under another name.
    if ((*status)->linkCount != 1)
        return artifactFilesFailure(Kind::hardLinkedDestination);
    return {};
}

// Unlike checkExistingDestination, this fails for a missing file. A failed lstat and a missing
// path both come back as destinationNotRegularFile.
std::expected<void, ProjectXMLDownloadError> requirePrivateRegularFile(const QUrl &file)
{
    const auto path = standardisedPath(file);
    if (!path)
        return artifactFilesFailure(Kind::destinationNotRegularFile);
    const auto status = portableXMLFileStatus(*path);
    if (!status || !*status || !(*status)->isRegularFile || (*status)->isSymbolicLink)
        return artifactFilesFailure(Kind::destinationNotRegularFile);
    if ((*status)->owner != currentUser())
        return artifactFilesFailure(Kind::destinationOwnerMismatch);
    if ((*status)->permissions != 0600)
        return artifactFilesFailure(Kind::destinationNotPrivate);
    if ((*status)->linkCount != 1)
        return artifactFilesFailure(Kind::hardLinkedDestination);
    return {};
}

// The directory must be the one that holds the destination: the partial file is created there, and
// rename works only within one file system. An existing file at the destination is replaced.
PortableXMLFileResult<void> publishArtifact(QByteArrayView bytes, const QUrl &destination,
                                            const QUrl &directory, PortableXMLPublication &publication,
                                            std::stop_token stop, const PortableXMLPostRenameHook &hook)
{
    const auto directoryPath = standardisedPath(directory);
    const auto destinationPath = standardisedPath(destination);
    if (!directoryPath || !destinationPath)
        return fileFailure(Kind::unsafeDestination);
    // For "a.xml" this gives ".a.xml.partial." followed by an uppercase UUID, so repeated attempts
    // don't compete for one name.
    const QString partialName = u'.' + QFileInfo(*destinationPath).fileName() + QStringLiteral(".partial.") +
                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString partial = QDir::cleanPath(directoryPrefix(*directoryPath) + partialName);
    if (!partial.startsWith(directoryPrefix(*directoryPath)))
        return fileFailure(Kind::unsafeDestination);

    // Recorded before the file is created, so that a write that fails halfway still leaves its
    // path for the clean-up.
    publication.partialPath = partial;
    if (!createPrivateFile(partial, bytes))
        return fileFailure(Kind::publicationFailed);
    if (auto checked = requirePrivateRegularFile(QUrl::fromLocalFile(partial)); !checked)
        return fileFailure(checked.error());
    // The last look at the stop token in this function; once the rename has happened, only a
    // failed check or the hook can undo the publication.
    if (stop.stop_requested())
        return std::unexpected(PortableXMLFileError(cancelled));
    if (::rename(encodedArtifactPath(partial).constData(), encodedArtifactPath(*destinationPath).constData()) != 0)
        return fileFailure(Kind::publicationFailed);
    // From here the file exists under its final name, so the clean-up duty moves from the partial
    // path to the published one.
    publication.partialPath.reset();
    publication.publishedPath = *destinationPath;
    syncDirectory(*directoryPath);

    if (auto checked = requirePrivateRegularFile(QUrl::fromLocalFile(*destinationPath)); !checked)
        return fileFailure(checked.error());
    if (hook) {
        if (auto hooked = hook(); !hooked)
            return hooked;
    }
    // Set only after the second check and the hook succeeded. Until then removeDownloadLeftovers
    // deletes the published file.
    publication.completed = true;
    return {};
}

void removeDownloadLeftovers(const PortableXMLPublication &publication)
{
    if (publication.partialPath)
        ::unlink(encodedArtifactPath(*publication.partialPath).constData());
    if (publication.publishedPath && !publication.completed)
        ::unlink(encodedArtifactPath(*publication.publishedPath).constData());
}

PortableXMLFileResult<PortableXMLVerifiedArtifact>
verifyStoredArtifact(const PortableXMLArtifactRecord &record, const QUrl &directory, bool readData,
                     std::stop_token stop)
{
    if (stop.stop_requested())
        return std::unexpected(PortableXMLFileError(cancelled));
    // Comes before any disk access because the file name joined to the directory and the size
    // reserved for reading are taken from the record.
    if (!isValidPortableXMLRecord(record))
        return fileFailure(Kind::invalidMetadata);

    const auto directoryPath = standardisedPath(directory);
    if (!directoryPath)
        return fileFailure(Kind::destinationNotPrivate);
    // The status comes from lstat, so a folder that is itself a symbolic link isn't a directory
    // here and is refused.
    const auto directoryStatus = portableXMLFileStatus(*directoryPath);
    if (!directoryStatus || !*directoryStatus || !(*directoryStatus)->isDirectory ||
        (*directoryStatus)->owner != currentUser() || (*directoryStatus)->permissions != 0700)
        return fileFailure(Kind::destinationNotPrivate);

    const QString resolved = resolvedArtifactPath(*directoryPath);
    const QString path = QDir::cleanPath(directoryPrefix(resolved) + record.filename);
    if (!path.startsWith(directoryPrefix(resolved)))
        return fileFailure(Kind::unsafeDestination);

    const auto status = portableXMLFileStatus(path);
    if (!status || !*status || !(*status)->isRegularFile)
        return fileFailure(Kind::destinationNotRegularFile);
    // Mode and link count are tested before the owner, so another user's file with mode 0644 gives
    // destinationNotPrivate here, but destinationOwnerMismatch in requirePrivateRegularFile.
    if ((*status)->permissions != 0600)
        return fileFailure(Kind::destinationNotPrivate);
    if ((*status)->linkCount != 1)
        return fileFailure(Kind::hardLinkedDestination);
    if ((*status)->owner != currentUser())
        return fileFailure(Kind::destinationOwnerMismatch);

    auto bytes = readVerifiedArtifactFile(path, **status, record, readData, stop);
    if (!bytes)
        return std::unexpected(bytes.error());
    PortableXMLVerifiedArtifact verified{{record.identity, QUrl::fromLocalFile(path), record.sha256.toLower(),
                                          record.sizeBytes, record.dialect, record.locatorPolicy},
                                         std::nullopt};
    if (readData)
        verified.bytes = std::move(*bytes);
    return verified;
}

} // namespace tavlin
