/*
 * Reads, replaces, creates and removes files that belong to the effective user alone, and builds
 * the owner-only folders that hold them. A path is first reduced to plain components, then its
 * folder is opened as a descriptor, and the file is reached by name relative to that descriptor,
 * so the folder that was opened is the one that is used. Paths are examined without following a
 * final link, opened, and where the checks matter examined again through the descriptor. Writers
 * fill and sync a temporary in the same folder before giving it the final name, then sync the
 * folder. Nearly every error becomes one general failure, while a missing file or folder is often
 * reported as an ordinary result.
 */
#include "media/PrivateFiles.h"

#include "core/UniqueFd.h"
#include "media/StaleTemporaries.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto failed = LocalMediaResolutionError::persistenceFailed;
// O_NOFOLLOW refuses a link only at the last component of a path; links earlier in it are still
// followed. That is why openPrivateDirectoryChain opens one component at a time.
constexpr int directoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

FileStatus fileStatus(const struct stat &info)
{
    FileStatus status;
    status.type = S_ISREG(info.st_mode)   ? FileStatus::Type::regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Type::directory
                                          : FileStatus::Type::other;
    // The mask drops the file type and keeps the set-id and sticky bits beside the usual nine:
    // mode 0100600 becomes 0600.
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.linkCount = info.st_nlink;
    status.size = info.st_size;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    // The seconds are widened to 64 bits before the multiplication, which a narrower type would
    // overflow. For example, 2 s and 5 ns give 2'000'000'005.
    status.modificationTimeNanoseconds =
        std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.statusChangeTimeNanoseconds =
        std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return status;
}

// Group and other bits are not looked at here. With rootMayOwn, a root-owned folder of mode 0755
// is accepted, which suits an anchor but not a private folder.
bool isOwnedDirectory(const struct stat &info, bool rootMayOwn)
{
    return S_ISDIR(info.st_mode) && (info.st_uid == ::geteuid() || (rootMayOwn && info.st_uid == 0));
}

// No group or other bit may be set: 0700 passes, while 0750 & 077 leaves 050 and is refused.
bool isPrivateDirectory(const struct stat &info)
{
    return isOwnedDirectory(info, false) && (info.st_mode & 077) == 0;
}

// The link count must be 1 because a second hard link would be another name for the same content,
// outside the folder that was checked. A symbolic link examined without following it fails the
// regular-file test.
bool isPrivateFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 &&
           info.st_nlink == 1;
}

// Device and inode together identify a file; an inode number alone can recur on another file
// system. Mode and owner are not compared, so callers that need them check them separately.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The components of an absolute path with "." and ".." resolved; nothing for a relative path
// or one that cannot reach the file system intact.
std::optional<QStringList> standardComponents(const QString &path)
{
    // A C string ends at its first null character, so without this test the system calls would act
    // on a shorter path than the caller named.
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0')))
        return std::nullopt;
    return resolvedPathComponents(path);
}

QString joined(const QStringList &components)
{
    // An empty list gives "/", which the ancestor search in ensurePrivateDirectory relies on when
    // it reaches the root.
    return QStringLiteral("/") + components.join(u'/');
}

QByteArray encoded(const QString &path)
{
    // Callers often take constData() from the returned temporary, so that pointer is good only
    // until the end of the full expression it appears in.
    return QFile::encodeName(path);
}

// A file path split into its standard parent directory and its name.
struct SplitPath
{
    QString parent;
    QByteArray name;
};

std::optional<SplitPath> splitFilePath(const QString &filePath)
{
    // "/a/x/../b.txt" gives the parent "/a" and the name "b.txt". The root has no last component
    // and gives nothing. Since dots are resolved first, the name is one real entry and never "..".
    auto components = standardComponents(filePath);
    if (!components || components->isEmpty())
        return std::nullopt;
    const QString name = components->takeLast();
    return SplitPath{joined(*components), encoded(name)};
}

// Opens a directory that was already checked by path, and makes sure it is still that one.
PrivateFileResult<UniqueFd> openCheckedDirectory(const QString &path, const struct stat &expected)
{
    UniqueFd fd(::open(encoded(path).constData(), directoryOpenFlags));
    struct stat info
    {
    };
    // The path could name another directory by the time it is opened, so the descriptor's identity
    // is compared with the earlier status before anything is done through it.
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !sameFile(info, expected))
        return std::unexpected(failed);
    return fd;
}

// Descends from `parent` into the private directory `name`, creating it first when asked.
// Nothing when it is missing and creation was not asked for.
PrivateFileResult<std::optional<UniqueFd>> descendPrivateDirectory(int parent, const QByteArray &name,
                                                                   bool createMissing)
{
    struct stat info
    {
    };
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return std::unexpected(failed);
        if (!createMissing)
            return std::nullopt;
        // EEXIST is accepted because another process may have created the folder since the first
        // look. The status is then read again, so whatever is there must pass the same checks as a
        // folder made here.
        if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(failed);
        if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return std::unexpected(failed);
    }
    // An existing folder with the wrong owner or mode is refused, never repaired.
    if (!isPrivateDirectory(info))
        return std::unexpected(failed);
    UniqueFd fd(::openat(parent, name.constData(), directoryOpenFlags));
    struct stat opened
    {
    };
    // The check is repeated on the descriptor because both the entry behind the name and its mode
    // may have changed between the status call and the open.
    if (!fd.isOpen() || ::fstat(fd.get(), &opened) != 0 || !sameFile(info, opened) ||
        !isPrivateDirectory(opened))
        return std::unexpected(failed);
    return std::optional<UniqueFd>(std::move(fd));
}

// Walks from the anchor down to `directory` without following any link; the open directory,
// or nothing when a component is missing and createMissing is false.
PrivateFileResult<std::optional<UniqueFd>>
openPrivateDirectoryChain(const QString &directory, const QString &anchor, bool createMissing)
{
    const auto directoryComponents = standardComponents(directory);
    const auto anchorComponents = standardComponents(anchor);
    // The prefix is compared by component, not by text, so "/data/Tavlin2" does not count as lying
    // below "/data/Tavlin". The size test comes first, as a directory shorter than its anchor
    // cannot be below it.
    if (!directoryComponents || !anchorComponents || directoryComponents->size() < anchorComponents->size() ||
        directoryComponents->mid(0, anchorComponents->size()) != *anchorComponents)
        return std::unexpected(failed);

    const QString anchorPath = joined(*anchorComponents);
    struct stat anchorInfo
    {
    };
    // The anchor may belong to root and need not be private. It must already exist: a missing
    // anchor is an error even when createMissing is true.
    if (::lstat(encoded(anchorPath).constData(), &anchorInfo) != 0 || !isOwnedDirectory(anchorInfo, true))
        return std::unexpected(failed);
    auto current = openCheckedDirectory(anchorPath, anchorInfo);
    if (!current)
        return std::unexpected(current.error());

    UniqueFd fd = std::move(*current);
    // Starts at the first component below the anchor. With the anchor "/a/b" and the directory
    // "/a/b/c/d", it opens "c" and then "d". When both paths are equal the loop does not run and
    // only the anchor's looser rule applies.
    for (qsizetype i = anchorComponents->size(); i < directoryComponents->size(); ++i) {
        auto next = descendPrivateDirectory(fd.get(), encoded(directoryComponents->at(i)), createMissing);
        if (!next)
            return std::unexpected(next.error());
        if (!*next)
            return std::optional<UniqueFd>();
        // Each step opens relative to the folder just checked, so renaming or relinking a parent
        // in the meantime cannot lead the walk elsewhere.
        fd = std::move(**next);
    }
    return std::optional<UniqueFd>(std::move(fd));
}

// Opens an existing private directory named by path (no anchor); nothing when it is missing.
PrivateFileResult<std::optional<UniqueFd>> openPrivateDirectory(const QString &directory)
{
    struct stat info
    {
    };
    // Only this last directory is checked, not the ones above it. ENOENT means missing; other
    // errors, such as denied access, are failures, so callers do not mistake an unreadable folder
    // for an empty store.
    if (::lstat(encoded(directory).constData(), &info) != 0) {
        if (errno == ENOENT)
            return std::optional<UniqueFd>();
        return std::unexpected(failed);
    }
    if (!isPrivateDirectory(info))
        return std::unexpected(failed);
    auto fd = openCheckedDirectory(directory, info);
    if (!fd)
        return std::unexpected(fd.error());
    return std::optional<UniqueFd>(std::move(*fd));
}

// Missing, or a private file; anything else at the name is refused.
bool isAbsentOrPrivateFile(int directory, const QByteArray &name)
{
    struct stat info
    {
    };
    if (::fstatat(directory, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return isPrivateFile(info);
}

// A name with a separator, or "..", would let an openat call leave the directory it was given.
bool isValidEntryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0')) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

// The directory the file lies in, opened without following a link at its end.
PrivateFileResult<UniqueFd> openTargetDirectory(const SplitPath &target, const QString &directory)
{
    const auto directoryComponents = standardComponents(directory);
    // Both sides are compared in standard form, so "/a/x/.." matches a file directly in "/a".
    // Nothing is created here: the directory must already exist.
    if (!directoryComponents || joined(*directoryComponents) != target.parent)
        return std::unexpected(failed);
    UniqueFd fd(::open(encoded(target.parent).constData(), directoryOpenFlags));
    if (!fd.isOpen())
        return std::unexpected(failed);
    return fd;
}

} // namespace

// write may accept fewer bytes than it was given. If 4 of 10 are taken, the pointer moves on by 4
// and 6 remain for the next call. Empty input succeeds without a call.
bool writeAllBytes(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, data, size_t(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        remaining -= written;
    }
    return true;
}

// Works on the text alone and never asks the file system: "/a/./b/../c" gives "a" and "c", and
// "/../a" gives "a". It does not tell relative paths from absolute ones; standardComponents does
// that first.
QStringList resolvedPathComponents(const QString &path)
{
    QStringList components;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("."))
            continue;
        if (part == QStringLiteral("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(part);
    }
    return components;
}

// The same rule as the helper that takes a struct stat, applied to a stored snapshot. The two must
// be changed together, and the answer is only as recent as the status itself.
bool FileStatus::isPrivateFile() const
{
    return type == Type::regular && owner == ::geteuid() && (permissions & 077) == 0 && linkCount == 1;
}

bool FileStatus::isPrivateDirectory() const
{
    return type == Type::directory && owner == ::geteuid() && (permissions & 077) == 0;
}

std::optional<QString> applicationSupportFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt returns an empty string when it cannot determine the location. A relative path is turned
    // down too, because the operations here accept absolute ones only.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    return QDir::cleanPath(base + QStringLiteral("/Tavlin"));
}

QString projectFolderPath(const QString &applicationSupport, QUuid projectID)
{
    return QDir::cleanPath(applicationSupport + QStringLiteral("/Projects/") +
                           projectID.toString(QUuid::WithoutBraces).toLower());
}

PrivateFileResult<std::optional<FileStatus>> statFile(const QString &path)
{
    const auto components = standardComponents(path);
    if (!components)
        return std::unexpected(failed);
    struct stat info
    {
    };
    if (::lstat(encoded(joined(*components)).constData(), &info) != 0) {
        // A missing path is a successful result without a value; any other error is a failure.
        if (errno == ENOENT)
            return std::optional<FileStatus>();
        return std::unexpected(failed);
    }
    return fileStatus(info);
}

PrivateFileResult<bool> verifyPrivateDirectoryChain(const QString &directory, const QString &anchor,
                                                    bool createMissing)
{
    auto opened = openPrivateDirectoryChain(directory, anchor, createMissing);
    if (!opened)
        return std::unexpected(opened.error());
    return opened->has_value();
}

PrivateFileResult<void> ensurePrivateDirectory(const QString &directory, const std::optional<QString> &anchor,
                                               const PrivateFileRules &rules)
{
    const auto components = standardComponents(directory);
    if (!components)
        return std::unexpected(failed);
    // With an anchor the whole chain is checked and created as needed, and the rules are not
    // consulted.
    if (anchor) {
        auto verified = verifyPrivateDirectoryChain(directory, *anchor, true);
        if (!verified || !*verified)
            return std::unexpected(failed);
        return {};
    }

    // Find the nearest existing ancestor; everything below it is created.
    qsizetype existing = components->size();
    struct stat info
    {
    };
    // `existing` counts the leading components being tried. For "/a/b/c/d" with only "/a/b"
    // present it goes 4, 3, 2 and stops, with `info` describing "/a/b"; "c" and "d" are created
    // afterwards.
    for (;;) {
        if (::lstat(encoded(joined(components->mid(0, existing))).constData(), &info) == 0)
            break;
        if (errno != ENOENT || existing == 0)
            return std::unexpected(failed);
        --existing;
        // Without createsMissingAncestors only the last component may be missing: of four
        // components, `existing` may fall to 3 but not to 2.
        if (!rules.createsMissingAncestors && existing < components->size() - 1)
            return std::unexpected(failed);
    }
    if (existing == components->size())
        return isPrivateDirectory(info) ? PrivateFileResult<void>() : std::unexpected(failed);
    // The identity store's variant only ever creates the directory itself, below whatever parent.
    if (!S_ISDIR(info.st_mode) || (rules.createsMissingAncestors && info.st_uid != ::geteuid()))
        return std::unexpected(failed);

    // `info` still holds the status from the search, so the opened ancestor is matched against the
    // directory that was just approved.
    auto ancestor = openCheckedDirectory(joined(components->mid(0, existing)), info);
    if (!ancestor)
        return std::unexpected(ancestor.error());
    UniqueFd fd = std::move(*ancestor);
    for (qsizetype i = existing; i < components->size(); ++i) {
        auto next = descendPrivateDirectory(fd.get(), encoded(components->at(i)), true);
        if (!next || !*next)
            return std::unexpected(failed);
        fd = std::move(**next);
    }
    return {};
}

PrivateFileResult<std::optional<QByteArray>>
readPrivateFile(const QString &filePath, const std::optional<QString> &anchor, const PrivateFileRules &rules)
{
    const auto target = splitFilePath(filePath);
    if (!target)
        return std::unexpected(failed);
    // With an anchor every folder below it is checked; without one only the parent is.
    auto directory = anchor ? openPrivateDirectoryChain(target->parent, *anchor, false)
                            : openPrivateDirectory(target->parent);
    if (!directory)
        return std::unexpected(directory.error());
    if (!*directory)
        return std::optional<QByteArray>();
    // The prefix must be the one replacePrivateFileAtomically gives its temporaries, so a store
    // should read and write with the same rules.
    sweepStaleTemporariesOnce((*directory)->get(), target->parent, {rules.temporaryPrefix});

    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, so the type
    // check below gets the chance to refuse it.
    UniqueFd fd(::openat((*directory)->get(), target->name.constData(),
                         O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen()) {
        if (errno == ENOENT)
            return std::optional<QByteArray>();
        return std::unexpected(failed);
    }
    struct stat info
    {
    };
    // Asking the descriptor makes the checks apply to the very file that is read. An empty file is
    // a failure, not empty bytes, and the size limit, itself allowed, also bounds the allocation
    // below.
    if (::fstat(fd.get(), &info) != 0 || !isPrivateFile(info) || info.st_size < 1 ||
        info.st_size > rules.largestReadableFile)
        return std::unexpected(failed);

    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        // End of file before the expected size means the file shrank after its status was taken;
        // failing avoids returning a partly filled buffer.
        if (got <= 0)
            return std::unexpected(failed);
        filled += got;
    }
    return std::optional<QByteArray>(std::move(bytes));
}

PrivateFileResult<void> writePrivateFileInItsFolder(const QByteArray &bytes, const QString &filePath,
                                                    const std::optional<QString> &anchor,
                                                    const PrivateFileRules &rules)
{
    const QString directory = QFileInfo(filePath).path();
    // The folder has to come first because the write below creates none. A failure here ends the
    // save before any temporary exists.
    if (auto ensured = ensurePrivateDirectory(directory, anchor, rules); !ensured)
        return ensured;
    return writePrivateFileAtomically(bytes, filePath, directory, rules);
}

PrivateFileResult<void> writePrivateFileAtomically(const QByteArray &bytes, const QString &filePath,
                                                   const QString &directory, const PrivateFileRules &rules)
{
    if (!replacePrivateFileAtomically(bytes, filePath, directory, rules))
        return std::unexpected(failed);
    return {};
}

std::expected<void, PrivateFileWriteFailure> replacePrivateFileAtomically(const QByteArray &bytes,
                                                                          const QString &filePath,
                                                                          const QString &directory,
                                                                          const PrivateFileRules &rules)
{
    const auto refused = std::unexpected(PrivateFileWriteFailure::failed);
    const auto target = splitFilePath(filePath);
    if (!target)
        return refused;
    auto directoryFd = openTargetDirectory(*target, directory);
    if (!directoryFd)
        return refused;
    const int dir = directoryFd->get();
    sweepStaleTemporariesOnce(dir, target->parent, {rules.temporaryPrefix});
    // Refuses early, before any bytes are written, when the name is held by a link, a folder or a
    // file that is not private.
    if (!isAbsentOrPrivateFile(dir, target->name))
        return refused;

    // The cause of the last failed call, read before anything else can change errno.
    const auto failure = [] {
        switch (errno) {
        case ENOSPC:
        case EDQUOT:
            return std::unexpected(PrivateFileWriteFailure::diskFull);
        case EFBIG:
            return std::unexpected(PrivateFileWriteFailure::fileSizeLimit);
        default:
            return std::unexpected(PrivateFileWriteFailure::failed);
        }
    };
    const QByteArray temporary =
        encoded(rules.temporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() +
                QStringLiteral(".tmp"));
    // O_EXCL guarantees a new file, so nothing already at that name is opened or truncated. The
    // mode 0600 makes it private from the start.
    UniqueFd fd(
        ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen())
        return failure();

    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on incomplete contents.
    if (!writeAllBytes(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        // Taken before the clean-up, since unlinkat may overwrite errno.
        const auto cause = failure();
        ::unlinkat(dir, temporary.constData(), 0);
        return cause;
    }
    // The target is examined again because it may have changed while the bytes were being written.
    // Both names lie in the same folder, so the rename stays within one file system and swaps old
    // for new in a single step.
    if (!isAbsentOrPrivateFile(dir, target->name) ||
        ::renameat(dir, temporary.constData(), dir, target->name.constData()) != 0) {
        ::unlinkat(dir, temporary.constData(), 0);
        return refused;
    }
    struct stat info
    {
    };
    if (::fstatat(dir, target->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !isPrivateFile(info))
        return refused;
    // Syncing the file does not cover its directory entry; this makes the rename itself last
    // through a crash.
    if (::fsync(dir) != 0)
        return failure();
    return {};
}

PrivateFileResult<void> removePrivateFile(const QString &filePath)
{
    const auto target = splitFilePath(filePath);
    if (!target)
        return std::unexpected(failed);
    UniqueFd dir(::open(encoded(target->parent).constData(), directoryOpenFlags));
    // If the folder is gone, so is the file, and the removal counts as done.
    if (!dir.isOpen())
        return errno == ENOENT ? PrivateFileResult<void>() : std::unexpected(failed);
    struct stat info
    {
    };
    if (::fstatat(dir.get(), target->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? PrivateFileResult<void>() : std::unexpected(failed);
    // The file must pass the privacy check before it is unlinked, and the folder is synced so that
    // the removal lasts.
    if (!isPrivateFile(info) || ::unlinkat(dir.get(), target->name.constData(), 0) != 0 ||
        ::fsync(dir.get()) != 0)
        return std::unexpected(failed);
    return {};
}

PrivateFileResult<bool> createPrivateFileExclusively(const QByteArray &bytes, const QString &filePath,
                                                     const QString &directory, const QString &temporaryName)
{
    const auto target = splitFilePath(filePath);
    // The temporary's name comes from the caller, so it must be a single plain entry before it is
    // used relative to the folder.
    if (!target || !isValidEntryName(temporaryName))
        return std::unexpected(failed);
    auto directoryFd = openTargetDirectory(*target, directory);
    if (!directoryFd)
        return std::unexpected(directoryFd.error());
    const int dir = directoryFd->get();

    const QByteArray temporary = encoded(temporaryName);
    UniqueFd fd(
        ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen()) {
        // An existing temporary gives false even when the final name is free, so concurrent calls
        // with the same temporary name cannot write into one file.
        if (errno == EEXIST)
            return false;
        return std::unexpected(failed);
    }
    if (!writeAllBytes(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        ::unlinkat(dir, temporary.constData(), 0);
        return std::unexpected(failed);
    }
    fd.reset();

    // Renaming without replacing makes the file appear with its one name at once. Where the file
    // system cannot, a hard link does the same job with a moment of two names.
    bool linked =
        ::renameat2(dir, temporary.constData(), dir, target->name.constData(), RENAME_NOREPLACE) == 0;
    // Only errors that mean the operation is unsupported lead to the hard link. A name already
    // taken gives EEXIST, which is kept, and linkat does not replace an existing file either.
    if (!linked && (errno == EINVAL || errno == ENOSYS))
        linked = ::linkat(dir, temporary.constData(), dir, target->name.constData(), 0) == 0;
    // Saved now because the unlinkat below may change errno, and the cause decides between false
    // and a failure.
    const int linkError = linked ? 0 : errno;
    // After a successful rename the temporary name is already gone, so ENOENT is expected. After a
    // hard link it must be removed, or the file would keep two names and fail isPrivateFile.
    if (::unlinkat(dir, temporary.constData(), 0) != 0 && errno != ENOENT)
        return std::unexpected(failed);
    if (!linked)
        return linkError == EEXIST ? PrivateFileResult<bool>(false) : std::unexpected(failed);
    if (::fsync(dir) != 0)
        return std::unexpected(failed);
    return true;
}

} // namespace tavlin
