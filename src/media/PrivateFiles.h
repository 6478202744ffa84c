#pragma once

#include "media/LocalMediaResolutionError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <optional>

// The private-file discipline every local store follows: owner-only folders, no symbolic
// link followed, a file read only when it is the user's own private regular file, and a file
// replaced atomically through an exclusive temporary beside it. Paths are absolute local
// paths. Every failure is LocalMediaResolutionError::persistenceFailed. The operations keep no
// state and block; stores serialise their own calls.
namespace tavlin {

// The components of a path with "." and ".." resolved (".." at the root stays there) and
// empty components dropped.
QStringList resolvedPathComponents(const QString &path);

template<class T> using PrivateFileResult = std::expected<T, LocalMediaResolutionError>;

struct FileStatus
{
    enum class Type { regular, directory, other };

    Type type = Type::other;
    std::uint32_t permissions = 0; // the mode's permission bits (07777)
    std::uint32_t owner = 0;
    std::uint64_t linkCount = 0;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modificationTimeNanoseconds = 0;
    std::int64_t statusChangeTimeNanoseconds = 0;

    // A regular file of the effective user with no group or other bits and one name.
    bool isPrivateFile() const;
    // A directory of the effective user with no group or other bits.
    bool isPrivateDirectory() const;

    bool operator==(const FileStatus &) const = default;
};

// Where the general operations and the file identity store's variant differ.
struct PrivateFileRules
{
    std::int64_t largestReadableFile = 16 * 1024 * 1024;
    QString temporaryPrefix = QStringLiteral(".media-bookmarks-");
    bool createsMissingAncestors = true; // ensurePrivateDirectory without an anchor

    static PrivateFileRules general() { return {}; }
    static PrivateFileRules mediaIdentities()
    {
        return {2 * 1024 * 1024, QStringLiteral(".media-identities-"), false};
    }
};

// "<GenericDataLocation>/Tavlin", or nothing when the platform reports no such location.
std::optional<QString> applicationSupportFolder();
// "<applicationSupport>/Projects/<lower-case project UUID>".
QString projectFolderPath(const QString &applicationSupport, QUuid projectID);

// A project's file store in Application Support, its private folders checked from Application
// Support's parent down; `failure` when the platform reports no Application Support folder.
// Touches nothing on disk.
template<class Store, class Error>
std::expected<Store, Error> projectStoreInApplicationSupport(QUuid projectID, Error failure)
{
    const auto applicationSupport = applicationSupportFolder();
    if (!applicationSupport)
        return std::unexpected(failure);
    return Store::forProject(projectID, *applicationSupport, QFileInfo(*applicationSupport).path());
}

// The status of a path without following a final symbolic link; nothing when it does not exist.
// Writes every byte to fd, retrying interrupted and short writes; false on any other failure.
bool writeAllBytes(int fd, QByteArrayView bytes);

PrivateFileResult<std::optional<FileStatus>> statFile(const QString &path);

// Checks every directory from below the anchor down to `directory` (creating missing ones
// when asked); false when one is missing and createMissing is false.
PrivateFileResult<bool> verifyPrivateDirectoryChain(const QString &directory, const QString &anchor,
                                                    bool createMissing);

PrivateFileResult<void> ensurePrivateDirectory(const QString &directory, const std::optional<QString> &anchor,
                                               const PrivateFileRules &rules = PrivateFileRules::general());

// The file's bytes, or nothing when the file or a directory on its way does not exist.
PrivateFileResult<std::optional<QByteArray>>
readPrivateFile(const QString &filePath, const std::optional<QString> &anchor,
                const PrivateFileRules &rules = PrivateFileRules::general());

// Replaces the file in `directory` (its parent) so that it holds exactly `bytes`. A temporary
// left behind by a crash is never read and never blocks a later write.
PrivateFileResult<void>
writePrivateFileAtomically(const QByteArray &bytes, const QString &filePath, const QString &directory,
                           const PrivateFileRules &rules = PrivateFileRules::general());

// Why a private file could not be replaced, for the callers that tell the user: the disk (or the
// user's quota) is full, the file would pass the process's file-size limit, or anything else.
// The old file is left as it was in every case.
enum class PrivateFileWriteFailure { diskFull, fileSizeLimit, failed };

// writePrivateFileAtomically, naming the cause of a failure.
std::expected<void, PrivateFileWriteFailure>
replacePrivateFileAtomically(const QByteArray &bytes, const QString &filePath, const QString &directory,
                             const PrivateFileRules &rules = PrivateFileRules::general());

// Creates the file's private folder below the anchor when needed, then replaces the file
// atomically: what every file store does to save.
PrivateFileResult<void>
writePrivateFileInItsFolder(const QByteArray &bytes, const QString &filePath,
                            const std::optional<QString> &anchor,
                            const PrivateFileRules &rules = PrivateFileRules::general());

// Missing is fine; anything that is not a private file is refused.
PrivateFileResult<void> removePrivateFile(const QString &filePath);

// Creates the file in `directory` with `bytes` only when the name is still free: the bytes go
// to `temporaryName` first and the file is hard-linked to it, so it appears complete or not at
// all. False when the name (or the temporary name) already exists.
PrivateFileResult<bool> createPrivateFileExclusively(const QByteArray &bytes, const QString &filePath,
                                                     const QString &directory, const QString &temporaryName);

} // namespace tavlin
