/*
 * Keeps bookmarks in a hash behind one mutex; saving replaces an earlier value, and removing an
 * absent asset succeeds. No body has a co_await, so the lock is never held through a suspension.
 */
#include "media/EphemeralLocalBookmarkStore.h"

namespace tavlin {

QCoro::Task<LocalBookmarkStore::Result<void>>
EphemeralLocalBookmarkStore::saveBookmark(QByteArray bookmark, TimelineAssetID assetID)
{
    const std::lock_guard lock(m_mutex);
    m_values.insert(assetID, bookmark);
    co_return Result<void>();
}

QCoro::Task<LocalBookmarkStore::Result<std::optional<QByteArray>>>
EphemeralLocalBookmarkStore::bookmark(TimelineAssetID assetID)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.constFind(assetID);
    // Copies the value under the lock, as a later change could invalidate found.
    co_return found == m_values.cend() ? std::optional<QByteArray>() : std::optional<QByteArray>(*found);
}

QCoro::Task<LocalBookmarkStore::Result<void>>
EphemeralLocalBookmarkStore::removeBookmark(TimelineAssetID assetID)
{
    const std::lock_guard lock(m_mutex);
    m_values.remove(assetID);
    co_return Result<void>();
}

} // namespace tavlin
