/*
 * Keeps one record per project that describes its stored portable XML artifact, either in a hash
 * guarded by a mutex or as a JSON file in a private root folder. In the file store, save validates
 * the record, prepares the root and replaces the record file through a temporary and a rename.
 * record reads that file back and validates it again, and removeRecord relies on record to find
 * the artifact, which it deletes before the record itself. The file store takes no lock, so it
 * doesn't order concurrent calls for the same project.
 */
#include "media/PortableXMLArtifactStore.h"

#include "core/SHA256Digest.h"
#include "media/StaleTemporaries.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using Kind = ProjectXMLDownloadError::Kind;
template<class T> using ArtifactResult = PortableXMLArtifactStore::Result<T>;

std::unexpected<PortableXMLStoreError> failure(Kind kind)
{
    return std::unexpected(PortableXMLStoreError(ProjectXMLDownloadError{kind}));
}

// The default argument is evaluated at the call, so errno must still belong to the failed call.
// Where another call comes in between, the number is saved first and passed in.
std::unexpected<PortableXMLStoreError> systemFailure(const char *call, int errorNumber = errno)
{
    return std::unexpected(PortableXMLStoreError(PortableXMLStoreFileError{
        PortableXMLStoreFileError::Kind::fileSystem, errorNumber, QString::fromLatin1(call)}));
}

// The status of a path without following a final symbolic link; nothing when it is missing,
// the errno of the failure otherwise.
std::expected<std::optional<struct stat>, int> artifactLinkStatus(const QString &path)
{
    struct stat status
    {
    };
    // Callers tell three outcomes apart: an error, a success holding nothing for a missing path,
    // and a status. Hence tests such as "status && !*status" for missing.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return status;
    if (errno == ENOENT)
        return std::nullopt;
    return std::unexpected(errno);
}

// Serves both the lstat before opening and the fstat after it, so the two apply the same rules. An
// empty file is refused as well as one above the size limit.
bool isPrivateRecordFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0600 &&
           status.st_nlink == 1 && status.st_size >= 1 && status.st_size <= maximumPortableXMLRecordBytes;
}

std::optional<QString> localRootPath(const QUrl &root)
{
    if (!root.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(root.toLocalFile());
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

// An empty name yields the root with a final slash, which removeRecord uses as a prefix. The root
// "/" gets no second slash.
QString childPath(const QString &root, const QString &name)
{
    return root == QStringLiteral("/") ? root + name : root + u'/' + name;
}

// Reads a record file that the status check already passed, checking the open file again.
ArtifactResult<QByteArray> readRecordFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // With O_NOFOLLOW, opening a symbolic link fails with ELOOP. That is reported as a broken
    // privacy rule, other failures as system errors.
    if (fd < 0)
        return errno == ELOOP ? failure(Kind::destinationNotPrivate) : systemFailure("open");
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return systemFailure("fstat");
    // Size decides the kind: a file that is too large gives responseTooLarge even if its mode or
    // owner is wrong too.
    if (!isPrivateRecordFile(status))
        return failure(status.st_size > maximumPortableXMLRecordBytes ? Kind::responseTooLarge
                                                                      : Kind::destinationNotPrivate);
    // The one extra byte shows whether the file grew after fstat: a file at the limit leaves it
    // unused, while a longer one fills it and is refused below instead of being cut short.
    QByteArray bytes(maximumPortableXMLRecordBytes + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        // read may return less than asked for, so the loop goes on until the end of the file or a
        // full buffer.
        const ssize_t count = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return systemFailure("read");
        }
        if (count == 0)
            break;
        total += count;
    }
    if (total > maximumPortableXMLRecordBytes)
        return failure(Kind::responseTooLarge);
    bytes.truncate(total);
    return bytes;
}

// Writes the bytes to a new file that nobody else may have opened, then flushes it.
ArtifactResult<void> writeNewFile(const QString &path, const QByteArray &bytes)
{
    // O_EXCL demands a name that doesn't exist yet. On a later failure the file stays behind, and
    // save unlinks it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemFailure("open");
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // close can overwrite errno, so the number is saved before it.
            const int error = errno;
            ::close(fd);
            return systemFailure("write", error);
        }
        written += count;
    }
    // Flushed before save renames the file, so that the record's name doesn't come to stand for
    // content that hasn't reached the disk.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return systemFailure("fsync", error);
    }
    if (::close(fd) != 0)
        return systemFailure("close");
    return {};
}

} // namespace

bool isValidPortableXMLRecord(const PortableXMLArtifactRecord &record)
{
    // The file name must equal the one derived from identity and dialect, so a record can't point
    // to some other file. Sizes run from 1 to maximumPortableXMLBytes, which rules out an empty
    // artifact.
    return record.identity.materialRevision >= 0 &&
           record.filename == portableXMLArtifactFilename(record.identity, record.dialect) &&
           record.sizeBytes >= 1 && record.sizeBytes <= maximumPortableXMLBytes &&
           isLowerHexDigest(record.sha256) &&
           (record.dialect == QLatin1String(portableXMLDialectFCPXML) ||
            record.dialect == QLatin1String(portableXMLDialectXMEML)) &&
           record.locatorPolicy == QLatin1String(portableXMLLocatorPolicy);
}

std::expected<void, ProjectXMLDownloadError> requirePrivateArtifactRoot(const QString &rootPath)
{
    // Uses lstat, so a link to a suitable directory is refused. A missing root and a failed lstat
    // also end as destinationNotPrivate.
    const auto status = artifactLinkStatus(rootPath);
    if (!status || !*status || !S_ISDIR((*status)->st_mode) || (*status)->st_uid != ::geteuid() ||
        ((*status)->st_mode & 0777) != 0700)
        return std::unexpected(ProjectXMLDownloadError{Kind::destinationNotPrivate});
    return {};
}

// The record writer's ".<record>.<UUID>.tmp" and the downloads' ".<artifact>.partial.<UUID>".
void sweepArtifactRootTemporaries(const QString &rootPath)
{
    sweepStaleTemporariesOnce(rootPath, {QStringLiteral(".portable-xml-"), QStringLiteral(".tmp"), true});
    sweepStaleTemporariesOnce(rootPath, {QStringLiteral(".portable-xml-"), QStringLiteral(""), true});
}

ArtifactResult<void> prepareArtifactRoot(const QString &rootPath)
{
    auto status = artifactLinkStatus(rootPath);
    if (!status)
        return systemFailure("lstat", status.error());
    // mkpath reports only success or failure, so EIO stands in for the unknown error number.
    if (!*status && !QDir().mkpath(rootPath))
        return systemFailure("mkdir", EIO);
    // Looked up again because the directory may be new. Type and owner are checked before the
    // chmod, which would follow a symbolic link and change its target.
    status = artifactLinkStatus(rootPath);
    if (!status || !*status || !S_ISDIR((*status)->st_mode) || (*status)->st_uid != ::geteuid())
        return failure(Kind::destinationNotPrivate);
    // An existing root with mode 0755 is tightened here, so save accepts it, whereas record
    // refuses the same root with destinationNotPrivate.
    if (::chmod(QFile::encodeName(rootPath).constData(), 0700) != 0)
        return systemFailure("chmod");
    if (auto checked = requirePrivateArtifactRoot(rootPath); !checked)
        return std::unexpected(PortableXMLStoreError(checked.error()));
    sweepArtifactRootTemporaries(rootPath);
    return {};
}

ArtifactResult<std::optional<PortableXMLArtifactRecord>>
VolatilePortableXMLArtifactStore::record(QUuid projectID) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_records.constFind(projectID);
    if (found == m_records.cend())
        return std::optional<PortableXMLArtifactRecord>();
    // The copy is made while the lock is held, so later changes to the hash don't reach the
    // caller.
    return std::optional<PortableXMLArtifactRecord>(*found);
}

ArtifactResult<void> VolatilePortableXMLArtifactStore::save(const PortableXMLArtifactRecord &record)
{
    std::lock_guard lock(m_lock);
    m_records.insert(record.identity.projectID, record);
    return {};
}

ArtifactResult<void> VolatilePortableXMLArtifactStore::removeRecord(QUuid projectID)
{
    std::lock_guard lock(m_lock);
    // Removing an unknown project does nothing and still succeeds. Unlike the file store, this
    // touches no artifact file.
    m_records.remove(projectID);
    return {};
}

ArtifactResult<std::optional<PortableXMLArtifactRecord>> FilePortableXMLArtifactStore::record(QUuid projectID) const
{
    const auto root = localRootPath(m_root);
    if (!root)
        return failure(Kind::destinationNotPrivate);
    const auto rootStatus = artifactLinkStatus(*root);
    // A root that doesn't exist yet means that nothing was saved, which is an empty result and not
    // a failure. A failed lstat goes on to the next check, which refuses it.
    if (rootStatus && !*rootStatus)
        return std::optional<PortableXMLArtifactRecord>();
    if (auto checked = requirePrivateArtifactRoot(*root); !checked)
        return std::unexpected(PortableXMLStoreError(checked.error()));
    // Runs after the privacy check, as in prepareArtifactRoot, so that nothing is swept in a
    // directory that failed it.
    sweepArtifactRootTemporaries(*root);

    const QString path = childPath(*root, portableXMLRecordFilename(projectID));
    const auto status = artifactLinkStatus(path);
    if (status && !*status)
        return std::optional<PortableXMLArtifactRecord>();
    if (!status || !isPrivateRecordFile(**status)) {
        // Without a status the size counts as 0, so a failed lstat is reported as
        // destinationNotPrivate.
        const qint64 size = status ? (*status)->st_size : 0;
        return failure(size > maximumPortableXMLRecordBytes ? Kind::responseTooLarge
                                                            : Kind::destinationNotPrivate);
    }

    const auto bytes = readRecordFile(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    auto decoded = coding::decodeJSON<PortableXMLArtifactRecord>(*bytes);
    if (!decoded)
        return std::unexpected(PortableXMLStoreError(PortableXMLStoreFileError{
            PortableXMLStoreFileError::Kind::decoding, 0, decoded.error().description()}));
    // The identity inside must match the project asked for, so a record file copied to another
    // project's name is refused.
    if (decoded->identity.projectID != projectID || !isValidPortableXMLRecord(*decoded))
        return failure(Kind::invalidMetadata);
    return std::optional<PortableXMLArtifactRecord>(std::move(*decoded));
}

ArtifactResult<void> FilePortableXMLArtifactStore::save(const PortableXMLArtifactRecord &record)
{
    // Checked before the root is touched, so an invalid record neither creates the folder nor
    // changes its mode.
    if (!isValidPortableXMLRecord(record))
        return failure(Kind::invalidMetadata);
    const auto root = localRootPath(m_root);
    if (!root)
        return failure(Kind::destinationNotPrivate);
    if (auto prepared = prepareArtifactRoot(*root); !prepared)
        return prepared;

    const auto encoded = coding::encodeJSON(record);
    if (!encoded)
        return std::unexpected(PortableXMLStoreError(PortableXMLStoreFileError{
            PortableXMLStoreFileError::Kind::decoding, 0, encoded.error().description()}));
    if (encoded->size() > maximumPortableXMLRecordBytes)
        return failure(Kind::responseTooLarge);

    const QString name = portableXMLRecordFilename(record.identity.projectID);
    const QString path = childPath(*root, name);
    // Lies in the root beside the record, which keeps the rename within one file system. The name
    // is a dot, the record's name, a dot, an uppercase UUID and ".tmp".
    const QString temporary =
        childPath(*root, u'.' + name + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                             QStringLiteral(".tmp"));
    // A temporary that never made it onto the record path is removed rather than left behind.
    if (auto written = writeNewFile(temporary, *encoded); !written) {
        ::unlink(QFile::encodeName(temporary).constData());
        return written;
    }
    // The umask may have reduced the mode given to open, and record accepts exactly 0600.
    if (::chmod(QFile::encodeName(temporary).constData(), 0600) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        return systemFailure("chmod", error);
    }
    // rename replaces an earlier record in one step, so a reader opening the path gets either the
    // old content or the new, not a partly written file.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        return failure(Kind::publicationFailed);
    }
    // Flushes the new directory entry. The record is already in place, so a failure here doesn't
    // turn the save into an error.
    if (const int directory =
            ::open(QFile::encodeName(*root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return {};
}

ArtifactResult<void> FilePortableXMLArtifactStore::removeRecord(QUuid projectID)
{
    const auto root = localRootPath(m_root);
    if (!root)
        return failure(Kind::destinationNotPrivate);
    const QString path = childPath(*root, portableXMLRecordFilename(projectID));
    const auto status = artifactLinkStatus(path);
    if (!status)
        return systemFailure("lstat", status.error());
    // A missing record counts as removed, so calling this twice succeeds. No artifact is looked
    // for in that case.
    if (!*status)
        return {};

    // A record that cannot be read goes without its artifact, which then stays in the root.
    const auto stored = record(projectID);
    if (stored && *stored) {
        const QString artifact = QDir::cleanPath(childPath(*root, (*stored)->filename));
        // The cleaned path must still lie below the root before anything is unlinked.
        if (!artifact.startsWith(childPath(*root, QString())))
            return failure(Kind::unsafeDestination);
        const auto artifactStatus = artifactLinkStatus(artifact);
        if (!artifactStatus)
            return systemFailure("lstat", artifactStatus.error());
        // An artifact that is already gone is no obstacle. If the unlink fails, the function
        // returns with the record still in place, so a later call can find the artifact again.
        if (*artifactStatus && ::unlink(QFile::encodeName(artifact).constData()) != 0)
            return systemFailure("unlink");
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return systemFailure("unlink");
    return {};
}

} // namespace tavlin
