/*
 * Simulates bookmarks without touching the disk. A bookmark carries its URL in its own bytes, so
 * resolving needs no table of the ones made; the missing, stale and denied sets then decide the
 * outcome. One mutex guards these sets and the access log, and each public method takes it once.
 */
#include "platform/VolatileSecurityScopedBookmarkClient.h"

namespace tavlin {

namespace {

const QByteArray prefix = QByteArrayLiteral("volatile:");

// Takes no lock itself: callers already hold the mutex, which is not recursive.
void setMember(QSet<QUrl> &set, const QUrl &url, bool member)
{
    if (member)
        set.insert(url);
    else
        set.remove(url);
}

} // namespace

SecurityScopedBookmarkClient::Result<QByteArray>
VolatileSecurityScopedBookmarkClient::makeBookmark(const QUrl &url) const
{
    const std::lock_guard lock(m_mutex);
    // The kind of URL is tested before the missing set, so a web address marked missing still
    // gives notAFileURL.
    if (!url.isLocalFile())
        return std::unexpected(SecurityScopedBookmarkError::notAFileURL);
    if (m_missing.contains(url))
        return std::unexpected(SecurityScopedBookmarkError::fileUnavailable);
    return prefix + url.toEncoded();
}

SecurityScopedBookmarkClient::Result<BookmarkResolution>
VolatileSecurityScopedBookmarkClient::resolveBookmarkData(const QByteArray &bookmark) const
{
    const std::lock_guard lock(m_mutex);
    if (!bookmark.startsWith(prefix))
        return std::unexpected(SecurityScopedBookmarkError::invalidBookmark);
    // The prefix check above guarantees that sliced stays within the data. What remains must again
    // be a local file URL, so "volatile:" alone counts as an invalid bookmark.
    const QUrl url = QUrl::fromEncoded(bookmark.sliced(prefix.size()));
    if (!url.isLocalFile())
        return std::unexpected(SecurityScopedBookmarkError::invalidBookmark);
    if (m_missing.contains(url))
        return std::unexpected(SecurityScopedBookmarkError::fileUnavailable);
    // Staleness does not fail the call; the URL is returned with the flag set.
    return BookmarkResolution{url, m_stale.contains(url)};
}

bool VolatileSecurityScopedBookmarkClient::startAccessing(const QUrl &url) const
{
    const std::lock_guard lock(m_mutex);
    // Logged before the decision, so a refused access leaves a "start" entry too. The log is
    // mutable because the interface makes this method const.
    m_accessLog.append(QStringLiteral("start ") + url.toString());
    return !m_denied.contains(url);
}

void VolatileSecurityScopedBookmarkClient::stopAccessing(const QUrl &url) const
{
    const std::lock_guard lock(m_mutex);
    m_accessLog.append(QStringLiteral("stop ") + url.toString());
}

void VolatileSecurityScopedBookmarkClient::setMissing(const QUrl &url, bool missing)
{
    const std::lock_guard lock(m_mutex);
    // Sets compare whole URLs, so a mark applies only to a URL equal to the one passed here.
    setMember(m_missing, url, missing);
}

void VolatileSecurityScopedBookmarkClient::setStale(const QUrl &url, bool stale)
{
    const std::lock_guard lock(m_mutex);
    setMember(m_stale, url, stale);
}

void VolatileSecurityScopedBookmarkClient::setAccessDenied(const QUrl &url, bool denied)
{
    const std::lock_guard lock(m_mutex);
    setMember(m_denied, url, denied);
}

QStringList VolatileSecurityScopedBookmarkClient::accessLog() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so later accesses do not alter the caller's list.
    return m_accessLog;
}

} // namespace tavlin
