/*
 * Gathers the facts that identify a media file from an open descriptor and checks that the path
 * still leads to that same file. Both identity readers open the file first and then look up its
 * volume with the status taken at opening. The fuller one hashes the start of the file in between
 * and compares statuses from before and after. A change noticed on the way ends in an error, so
 * facts of two different files are not mixed. The question about case-sensitive names stands apart
 * and needs no open file.
 */
#include "media/LocalMediaFileIdentityReader.h"

#include "platform/LocalFilePath.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <openssl/evp.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto unavailable = LocalMediaResolutionError::fileUnavailable;
constexpr const char *volumeUUIDFolder = "/dev/disk/by-uuid";

// Owns the descriptor that openFile fills in, so early returns close it too. -1 means nothing was
// opened.
struct IdentityDescriptor
{
    int fd = -1;
    ~IdentityDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct DigestDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

struct DirectoryDeleter
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

FileStatus statusOf(const struct stat &info)
{
    FileStatus status;
    status.type = S_ISREG(info.st_mode)   ? FileStatus::Type::regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Type::directory
                                          : FileStatus::Type::other;
    // Keeps the permission, set-ID and sticky bits and drops the file type: mode 0100644 becomes
    // 0644.
    status.permissions = std::uint32_t(info.st_mode & 07777);
    status.owner = std::uint32_t(info.st_uid);
    status.linkCount = std::uint64_t(info.st_nlink);
    status.size = std::int64_t(info.st_size);
    status.device = std::uint64_t(info.st_dev);
    status.inode = std::uint64_t(info.st_ino);
    // Seconds and nanoseconds become one number, so two times within the same second still differ:
    // 2 s and 5 ns give 2'000'000'005.
    status.modificationTimeNanoseconds =
        std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + std::int64_t(info.st_mtim.tv_nsec);
    status.statusChangeTimeNanoseconds =
        std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + std::int64_t(info.st_ctim.tv_nsec);
    return status;
}


std::optional<FileStatus> pathStatus(const QByteArray &path)
{
    struct stat info
    {
    };
    // lstat does not follow a final link, so a link put in the file's place shows up as type other
    // and fails the callers' check for a regular file.
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return statusOf(info);
}

std::optional<FileStatus> descriptorStatus(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return statusOf(info);
}

// Opens the file without following a final link; the first status must show a non-empty
// regular file.
std::expected<FileStatus, LocalMediaResolutionError> openFile(const QByteArray &path, IdentityDescriptor &descriptor)
{
    // The type is known only after opening, and O_NONBLOCK keeps the open from waiting on a named
    // pipe that has no writer.
    descriptor.fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor.fd < 0)
        return std::unexpected(unavailable);
    // Asked of the descriptor, not the path, so the status belongs to the file that will be read
    // even if the path is replaced meanwhile.
    const auto status = descriptorStatus(descriptor.fd);
    if (!status || status->type != FileStatus::Type::regular || status->size < 1)
        return std::unexpected(unavailable);
    return *status;
}

// The file-system UUID whose block device is the file's device, from the system's by-uuid links.
std::optional<QString> volumeUUIDText(std::uint64_t device)
{
    const std::unique_ptr<DIR, DirectoryDeleter> folder(::opendir(volumeUUIDFolder));
    if (!folder)
        return std::nullopt;
    // This descriptor belongs to the directory stream, and closedir closes it with the stream; it
    // must not be closed separately.
    const int folderFD = ::dirfd(folder.get());
    while (const dirent *entry = ::readdir(folder.get())) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat info
        {
        };
        // Flags of 0 follow the link to the block device. Its st_rdev is the device it stands for,
        // which is what st_dev holds for a file on that volume; its own st_dev would name the file
        // system that holds the device node.
        if (::fstatat(folderFD, entry->d_name, &info, 0) == 0 && S_ISBLK(info.st_mode) &&
            std::uint64_t(info.st_rdev) == device)
            return QString::fromUtf8(entry->d_name);
    }
    return std::nullopt;
}

QString hex(const unsigned char *bytes, unsigned int length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), length).toHex());
}

} // namespace

std::expected<std::optional<QString>, LocalMediaResolutionError>
LocalMediaFileIdentityReader::volumeIdentifier(const QUrl &url, const FileStatus &openedFile) const
{
    const auto path = localFilePath(url);
    if (!path)
        return std::unexpected(unavailable);
    const auto uuidText = volumeUUIDText(openedFile.device);
    // Taken after the UUID lookup, so a file replaced during the lookup is noticed. This check
    // also comes before the return for a missing UUID, so a changed file is an error while an
    // unknown volume is only an empty value.
    const auto current = pathStatus(*path);
    if (!current || current->type != FileStatus::Type::regular || current->device != openedFile.device ||
        current->inode != openedFile.inode || current->size != openedFile.size)
        return std::unexpected(unavailable);
    if (!uuidText)
        return std::optional<QString>();
    // Volume names that are not full UUIDs, such as the short form "1A2B-3C4D", parse to null and
    // count as no identifier. Id128 leaves out braces and hyphens, which gives 32 hex digits.
    const QUuid uuid = QUuid::fromString(*uuidText);
    if (uuid.isNull())
        return std::optional<QString>();
    return std::optional<QString>(uuid.toString(QUuid::Id128).toLower());
}

std::optional<bool> LocalMediaFileIdentityReader::volumeSupportsCaseSensitiveNames(const QUrl &url) const
{
    const auto path = localFilePath(url);
    struct statfs info
    {
    };
    if (!path || ::statfs(path->constData(), &info) != 0)
        return std::nullopt;
    // Judged by the type of file system alone. A type not listed counts as case-sensitive; nothing
    // is returned only when the path or the query fails.
    switch (info.f_type) {
    case MSDOS_SUPER_MAGIC:
    case 0x2011BAB0: // exFAT
    case 0x5346544E: // NTFS
    case 0x7366746E: // NTFS (ntfs3)
    case SMB_SUPER_MAGIC:
    case 0xFE534D42: // SMB2
    case 0xFF534D42: // CIFS
        return false;
    default:
        return true;
    }
}

std::expected<LocalMediaResourceIdentity, LocalMediaResolutionError>
LocalMediaFileIdentityReader::resourceIdentity(const QUrl &url) const
{
    const auto path = localFilePath(url);
    if (!path)
        return std::unexpected(LocalMediaResolutionError::invalidLocator);
    IdentityDescriptor descriptor;
    const auto status = openFile(*path, descriptor);
    if (!status)
        return std::unexpected(status.error());
    auto volume = volumeIdentifier(url, *status);
    if (!volume)
        return std::unexpected(volume.error());
    // The inode is written in hex as identity writes it, so the two can be compared as text: 255
    // becomes "ff".
    return LocalMediaResourceIdentity{status->size, std::move(*volume), QString::number(status->inode, 16)};
}

std::expected<LocalMediaFileIdentity, LocalMediaFailure>
LocalMediaFileIdentityReader::identity(const QUrl &url, const TimelineAssetID &assetID,
                                       std::stop_token stop) const
{
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    const auto path = localFilePath(url);
    if (!path)
        return std::unexpected(LocalMediaResolutionError::invalidLocator);
    IdentityDescriptor descriptor;
    const auto first = openFile(*path, descriptor);
    if (!first)
        return std::unexpected(first.error());

    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(unavailable);
    // A file of 100'000 bytes is hashed up to 65'536, one of 10'000 bytes whole. openFile refuses
    // empty files, so at least one byte is read.
    const std::int64_t window = std::min(first->size, mediaFingerprintWindowByteCount);
    char buffer[readChunkByteCount];
    std::int64_t offset = 0;
    while (offset < window) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        const auto wanted = size_t(std::min(window - offset, readChunkByteCount));
        // A read may return less than wanted; the offset then advances by what came, and the next
        // turn asks for the rest. An interrupted read is tried again at the same offset after
        // another look at the stop token.
        const ssize_t count = ::pread(descriptor.fd, buffer, wanted, off_t(offset));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero bytes before the window is full means the file became shorter after it was opened,
        // so the digest would not fit the recorded size.
        if (count <= 0)
            return std::unexpected(unavailable);
        if (EVP_DigestUpdate(digest.get(), buffer, size_t(count)) != 1)
            return std::unexpected(unavailable);
        offset += count;
    }
    if (stop.stop_requested())
        return std::unexpected(cancelled);

    auto volume = volumeIdentifier(url, *first);
    if (!volume)
        return std::unexpected(volume.error());
    // The two statuses catch different changes: the path shows whether another file took its
    // place, the descriptor whether the opened file was altered during the read.
    const auto current = pathStatus(*path);
    const auto second = descriptorStatus(descriptor.fd);
    if (!current || !second || current->type != FileStatus::Type::regular)
        return std::unexpected(unavailable);
    const auto sameFile = [](const FileStatus &a, const FileStatus &b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size;
    };
    // The status change time also catches a write whose modification time was set back afterwards.
    // It moves on a change of permissions too, so that fails the read as well.
    if (!sameFile(*first, *second) || !sameFile(*first, *current) ||
        first->modificationTimeNanoseconds != second->modificationTimeNanoseconds ||
        first->statusChangeTimeNanoseconds != second->statusChangeTimeNanoseconds)
        return std::unexpected(unavailable);

    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int sumLength = 0;
    if (EVP_DigestFinal_ex(digest.get(), sum, &sumLength) != 1)
        return std::unexpected(unavailable);
    // Size and inode come from the first status, which the checks above found unchanged. The 32
    // bytes of SHA-256 become 64 hex digits.
    return LocalMediaFileIdentity{assetID, first->size, std::move(*volume), QString::number(first->inode, 16),
                                  hex(sum, sumLength)};
}

} // namespace tavlin
