#pragma once

#include <QByteArray>
#include <QUrl>

#include <expected>

namespace tavlin {

// What a security-scoped bookmark resolves to; stale when the file there is no longer the one
// the bookmark was made of, so the bookmark should be made again.
struct BookmarkResolution
{
    QUrl url;
    bool isStale = false;

    bool operator==(const BookmarkResolution &) const = default;
};

// The platform's own failure; callers map it to their own case.
enum class SecurityScopedBookmarkError { notAFileURL, fileUnavailable, invalidBookmark };

// Makes and resolves security-scoped bookmarks of local files and folders. Every access that
// startAccessing grants is paired with exactly one stopAccessing by the caller. Blocking but
// short (status calls only); usable from any thread.
class SecurityScopedBookmarkClient
{
public:
    template<class T> using Result = std::expected<T, SecurityScopedBookmarkError>;

    virtual ~SecurityScopedBookmarkClient() = default;

    virtual Result<QByteArray> makeBookmark(const QUrl &url) const = 0;
    // Fails when the bookmark cannot be read or its file is gone.
    virtual Result<BookmarkResolution> resolveBookmarkData(const QByteArray &bookmark) const = 0;
    virtual bool startAccessing(const QUrl &url) const = 0;
    virtual void stopAccessing(const QUrl &url) const = 0;
};

} // namespace tavlin
