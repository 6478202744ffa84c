#pragma once

#include "media/LocalBookmarkStore.h"

#include <QHash>

#include <mutex>

namespace tavlin {

// Bookmarks held for the life of the store; nothing is checked, persisted or refused.
class EphemeralLocalBookmarkStore final : public LocalBookmarkStore
{
public:
    QCoro::Task<Result<void>> saveBookmark(QByteArray bookmark, TimelineAssetID assetID) override;
    QCoro::Task<Result<std::optional<QByteArray>>> bookmark(TimelineAssetID assetID) override;
    QCoro::Task<Result<void>> removeBookmark(TimelineAssetID assetID) override;

private:
    std::mutex m_mutex;
    QHash<TimelineAssetID, QByteArray> m_values;
};

} // namespace tavlin
