#pragma once

#include "platform/SecurityScopedBookmarkClient.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <mutex>

namespace tavlin {

// In-memory bookmarks for tests: a bookmark is "volatile:" and the URL; what it resolves to,
// which files are gone or stale and whether access is granted are set by the test, and every
// start and stop of access is recorded in order.
class VolatileSecurityScopedBookmarkClient final : public SecurityScopedBookmarkClient
{
public:
    Result<QByteArray> makeBookmark(const QUrl &url) const override;
    Result<BookmarkResolution> resolveBookmarkData(const QByteArray &bookmark) const override;
    bool startAccessing(const QUrl &url) const override;
    void stopAccessing(const QUrl &url) const override;

    void setMissing(const QUrl &url, bool missing = true);
    void setStale(const QUrl &url, bool stale = true);
    void setAccessDenied(const QUrl &url, bool denied = true);
    // "start <url>" and "stop <url>" in call order.
    QStringList accessLog() const;

private:
    mutable std::mutex m_mutex;
    QSet<QUrl> m_missing;
    QSet<QUrl> m_stale;
    QSet<QUrl> m_denied;
    mutable QStringList m_accessLog;
};

} // namespace tavlin
