/*
 * Opens folders and reads or replaces whole files for the exchange, with entries named relative to
 * an open directory descriptor. Such names pass singleComponent before a system call sees them. A
 * read compares the file's stamp before and after, and refuses a file that changed in between. A
 * write fills a new temporary file, flushes it and renames it over the target. Failed system calls
 * become one of the exchange errors, and errno is not passed on.
 */
#include "extension/FinalCutExchangeFiles.h"

#include "connectors/ExchangeFiles.h"
#include "extension/FinalCutRecordCoding.h"
#include "extension/FinalCutRecords.h"
#include "media/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin::fcp {

namespace {

// O_NOFOLLOW refuses a link in the last component only; links higher up in a path are still
// followed.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO, which the
// file type check then rejects.
constexpr int readFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// O_EXCL makes the open fail when the name exists, so data is not written into a file that was
// already there.
constexpr int temporaryFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// One entry of the folder: "/" would let openat walk through other folders, and "." or ".."
// would name the folder itself or its parent.
std::optional<QByteArray> singleComponent(QStringView name)
{
    // A NUL would end the name early in the system call: "a", NUL, "b" would open "a".
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(u'\0')))
        return std::nullopt;
    return QFile::encodeName(name.toString());
}

int openRetrying(int directory, const QByteArray &name, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::openat(directory, name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A rewrite of equal length keeps the size but moves the times. The change time is compared too
// because a program can set the modification time back, but not this one.
struct FileStamp
{
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp &other) const
    {
        return size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<struct stat> statusOf(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return status;
}

FileStamp stampOf(const struct stat &status)
{
    return {status.st_size, status.st_mtim, status.st_ctim};
}

} // namespace

FinalCutResult<UniqueFd> openExchangeDirectory(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    const int fd = openRetrying(AT_FDCWD, QFile::encodeName(path), folderFlags);
    if (fd < 0)
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    return UniqueFd(fd);
}

FinalCutResult<UniqueFd> openExchangeDirectoryAt(int directory, QStringView name)
{
    const std::optional<QByteArray> entry = singleComponent(name);
    // A refused name and a failed open both give -1 and so share one error.
    const int fd = entry ? openRetrying(directory, *entry, folderFlags) : -1;
    if (fd < 0)
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    return UniqueFd(fd);
}

FinalCutResult<void> createExchangeDirectoryAt(int directory, QStringView name)
{
    const std::optional<QByteArray> entry = singleComponent(name);
    // mkdirat fails on an existing entry, so success means that this call made the folder. Any
    // failure, a refused name included, is reported as alreadyExists.
    if (!entry || ::mkdirat(directory, entry->constData(), mode_t(FinalCutExchangeLayout::folderMode)) != 0)
        return std::unexpected(FinalCutExchangeError::alreadyExists);
    return {};
}

FinalCutResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit)
{
    return readBoundedFile(directory, name, limit, {});
}

FinalCutResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit,
                                           const std::function<void()> &afterRead)
{
    constexpr FinalCutExchangeError invalidFile = FinalCutExchangeError::invalidFile;
    const std::optional<QByteArray> entry = singleComponent(name);
    if (!entry)
        return std::unexpected(invalidFile);
    const UniqueFd file(openRetrying(directory, *entry, readFlags));
    if (!file.isOpen())
        return std::unexpected(invalidFile);
    const std::optional<struct stat> before = statusOf(file.get());
    // Checked on the open descriptor, so the file examined is the file read. A link count other
    // than 1 means the file has a second name or has lost its own. Empty files are refused, and a
    // size equal to limit passes. These bounds also cap the allocation below.
    if (!before || !S_ISREG(before->st_mode) || before->st_nlink != 1 || before->st_size <= 0 ||
        before->st_size > limit)
        return std::unexpected(invalidFile);

    QByteArray bytes(qsizetype(before->st_size), Qt::Uninitialized);
    if (FinalCutResult<void> filled = readExactly(bytes, file.get()); !filled)
        return std::unexpected(std::move(filled.error()));
    // Runs between the read and the second stamp, so that a change to the file made by the
    // callback can show in the comparison.
    if (afterRead)
        afterRead();
    const std::optional<struct stat> after = statusOf(file.get());
    if (!after || !(stampOf(*after) == stampOf(*before)))
        return std::unexpected(invalidFile);
    return bytes;
}

FinalCutResult<void> readExactly(QByteArray &buffer, int descriptor)
{
    // The buffer's size says how many bytes to read, and its content is replaced, so it may arrive
    // uninitialized. The qualifier reaches the function of the outer namespace, whose name is
    // hidden here.
    ExchangeFileResult<QByteArray> bytes = tavlin::readExactly(descriptor, buffer.size());
    if (!bytes)
        return std::unexpected(FinalCutExchangeError::invalidFile);
    buffer = std::move(*bytes);
    return {};
}

FinalCutResult<void> writeAll(QByteArrayView bytes, int descriptor)
{
    if (!writeAllBytes(descriptor, bytes))
        return std::unexpected(FinalCutExchangeError::invalidFile);
    return {};
}

FinalCutResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView data)
{
    // A fresh UUID keeps concurrent writers of one target from sharing a temporary file.
    return writeFileAtomically(directory, name, data, u'.' + newLowercaseUUID() + QStringLiteral(".part"));
}

FinalCutResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView data,
                                         const QString &temporaryName)
{
    constexpr FinalCutExchangeError invalidFile = FinalCutExchangeError::invalidFile;
    const std::optional<QByteArray> target = singleComponent(name);
    const std::optional<QByteArray> temporary = singleComponent(temporaryName);
    if (!target || !temporary)
        return std::unexpected(invalidFile);
    UniqueFd file(
        openRetrying(directory, *temporary, temporaryFlags, mode_t(FinalCutExchangeLayout::fileMode)));
    if (!file.isOpen())
        return std::unexpected(invalidFile);

    // The order matters: the data is flushed before the rename, so that the target name does not
    // come to stand for content not yet on disk. A short write or failed flush ends the chain, and
    // the old target stays.
    bool replaced = writeAll(data, file.get()).has_value() && ::fsync(file.get()) == 0 &&
                    ::renameat(directory, temporary->constData(), directory, target->constData()) == 0;
    // The new file is in place even when the folder cannot be flushed; the write still fails.
    replaced = replaced && ::fsync(directory) == 0;
    // Failures reach this point too; without a rename, the unlink below removes the partial file.
    file.close();
    // After a rename the temporary name is gone and this removes nothing.
    ::unlinkat(directory, temporary->constData(), 0);
    if (!replaced)
        return std::unexpected(invalidFile);
    return {};
}

} // namespace tavlin::fcp
