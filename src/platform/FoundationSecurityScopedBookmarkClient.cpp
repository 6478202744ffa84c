/*
 * Makes bookmarks from files and folders and resolves them again. A bookmark is the magic bytes, a
 * version, the identity fields and the canonical path; makeBookmark and resolveBookmarkData must
 * agree on the order and width of these. Nothing is kept between calls, and the recorded path is
 * the only way back: a file that has moved is not searched for.
 */
#include "platform/FoundationSecurityScopedBookmarkClient.h"

#include "platform/LocalFilePath.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr char magic[] = "TVLNBKMK";
constexpr qsizetype magicLength = 8;

// Folders change size and time whenever their content changes; only files compare those.
struct BookmarkedIdentity
{
    quint32 kind = 0; // 1 regular file, 2 directory, 3 anything else
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modificationTimeNanoseconds = 0;

    bool sameFileAs(const BookmarkedIdentity &other) const
    {
        // Inode numbers are unique within one device only, so both must match.
        if (kind != other.kind || device != other.device || inode != other.inode)
            return false;
        // A regular file edited in place keeps its inode but counts as changed through its size or
        // time; a folder does not.
        return kind != 1 ||
               (size == other.size && modificationTimeNanoseconds == other.modificationTimeNanoseconds);
    }
};

std::optional<BookmarkedIdentity> identityOf(const QByteArray &path, bool followFinalLink)
{
    struct stat info
    {
    };
    // lstat describes a final symbolic link itself, so a link put in place of a bookmarked file
    // gets kind 3 and no longer matches.
    if ((followFinalLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0)
        return std::nullopt;
    BookmarkedIdentity identity;
    identity.kind = S_ISREG(info.st_mode) ? 1 : S_ISDIR(info.st_mode) ? 2 : 3;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    // Joins both parts into one number: 2 s and 5 ns give 2000000005.
    identity.modificationTimeNanoseconds =
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + qint64(info.st_mtim.tv_nsec);
    return identity;
}


} // namespace

SecurityScopedBookmarkClient::Result<QByteArray>
FoundationSecurityScopedBookmarkClient::makeBookmark(const QUrl &url) const
{
    const auto path = localFilePath(url);
    if (!path)
        return std::unexpected(SecurityScopedBookmarkError::notAFileURL);
    // realpath allocates the result with malloc, hence the free deleter. It returns null for a
    // path that does not exist.
    const std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(path->constData(), nullptr),
                                                                &std::free);
    if (!canonical)
        return std::unexpected(SecurityScopedBookmarkError::fileUnavailable);
    const QByteArray canonicalPath(canonical.get());
    const auto identity = identityOf(canonicalPath, false);
    if (!identity)
        return std::unexpected(SecurityScopedBookmarkError::fileUnavailable);

    QByteArray bookmark(magic, magicLength);
    // Append puts the fields after the magic bytes instead of over them.
    QDataStream stream(&bookmark, QIODevice::WriteOnly | QIODevice::Append);
    // Pinned here and when reading, so that the encoding does not vary with the Qt release in use.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << quint16(currentVersion) << identity->kind << identity->device << identity->inode
           << identity->size << identity->modificationTimeNanoseconds << canonicalPath;
    return bookmark;
}

SecurityScopedBookmarkClient::Result<BookmarkResolution>
FoundationSecurityScopedBookmarkClient::resolveBookmarkData(const QByteArray &bookmark) const
{
    constexpr auto invalid = SecurityScopedBookmarkError::invalidBookmark;
    // The fixed fields take 38 bytes and the path's length prefix 4, so the 64 covers them beside
    // a path of up to PATH_MAX.
    if (!bookmark.startsWith(QByteArray(magic, magicLength)) || bookmark.size() > magicLength + 64 + PATH_MAX)
        return std::unexpected(invalid);
    const QByteArray body = bookmark.sliced(magicLength);
    QDataStream stream(body);
    stream.setVersion(QDataStream::Qt_6_4);
    quint16 version = 0;
    BookmarkedIdentity recorded;
    QByteArray path;
    stream >> version;
    // Checked before the other fields are read, since their layout belongs to the version. A body
    // too short to hold one leaves 0, which is refused here as well.
    if (version != currentVersion)
        return std::unexpected(invalid);
    stream >> recorded.kind >> recorded.device >> recorded.inode >> recorded.size >>
        recorded.modificationTimeNanoseconds >> path;
    // Refuses truncated data and trailing bytes alike. An embedded NUL would end the path early in
    // the system call, so the file examined would not be the one returned.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || path.isEmpty() || !path.startsWith('/') ||
        path.contains('\0'))
        return std::unexpected(invalid);

    const auto current = identityOf(path, false);
    if (!current)
        return std::unexpected(SecurityScopedBookmarkError::fileUnavailable);
    // A different file at the path is still a result, only marked stale; nothing at the path is an
    // error.
    return BookmarkResolution{QUrl::fromLocalFile(QFile::decodeName(path)), !current->sameFileAs(recorded)};
}

bool FoundationSecurityScopedBookmarkClient::startAccessing(const QUrl &url) const
{
    const auto path = localFilePath(url);
    return path && ::access(path->constData(), R_OK) == 0;
}

// Nothing to release, as startAccessing only checks and holds nothing open.
void FoundationSecurityScopedBookmarkClient::stopAccessing(const QUrl &) const
{
}

} // namespace tavlin
