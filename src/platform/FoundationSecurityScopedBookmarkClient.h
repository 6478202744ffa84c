#pragma once

#include "platform/SecurityScopedBookmarkClient.h"

namespace tavlin {

// The platform's bookmarks: an opaque, versioned blob holding the file's canonical path and
// its identity (device, inode and, for a regular file, size and modification time). Resolving
// reports that path, stale when the identity there differs; access is checked, never granted.
class FoundationSecurityScopedBookmarkClient final : public SecurityScopedBookmarkClient
{
public:
    static constexpr int currentVersion = 1;

    Result<QByteArray> makeBookmark(const QUrl &url) const override;
    Result<BookmarkResolution> resolveBookmarkData(const QByteArray &bookmark) const override;
    // Whether the file or folder can be read now.
    bool startAccessing(const QUrl &url) const override;
    void stopAccessing(const QUrl &url) const override;
};

} // namespace tavlin
