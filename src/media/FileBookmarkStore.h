#pragma once

#include "media/LocalBookmarkStore.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

namespace tavlin {

// "media-bookmarks.plist" in a project's folder: a binary property list mapping asset identity
// texts to bookmark data. Nothing is cached: every call reads the file, every change rewrites
// it whole. Calls on one store (and its copies) run one at a time, off the calling thread.
class FileBookmarkStore final : public LocalBookmarkStore
{
public:
    static constexpr qsizetype largestEntryCount = 10'000;
    static constexpr qsizetype largestFile = 16 * 1024 * 1024;

    FileBookmarkStore(QString fileURL, std::optional<QString> managedDirectoryAnchorURL);
    // The project's store under the user's Application Support folder; persistenceFailed when
    // the platform reports none. Touches nothing on disk.
    static Result<FileBookmarkStore> forProject(QUuid projectID);
    // The project's store below `applicationSupport` ("<anchor>/Tavlin").
    static FileBookmarkStore forProject(QUuid projectID, const QString &applicationSupport,
                                        std::optional<QString> anchor);

    const QString &fileURL() const { return m_shared->fileURL; }
    const std::optional<QString> &managedDirectoryAnchorURL() const { return m_shared->anchor; }

    QCoro::Task<Result<void>> saveBookmark(QByteArray bookmark, TimelineAssetID assetID) override;
    QCoro::Task<Result<std::optional<QByteArray>>> bookmark(TimelineAssetID assetID) override;
    QCoro::Task<Result<void>> removeBookmark(TimelineAssetID assetID) override;

    // The whole file, blocking; serialised with the operations above.
    Result<QMap<QString, QByteArray>> loadEntries() const;
    Result<void> writeEntries(const QMap<QString, QByteArray> &entries) const;

private:
    struct Shared
    {
        QString fileURL;
        std::optional<QString> anchor;
        std::mutex serial;
    };

    static Result<QMap<QString, QByteArray>> load(const Shared &shared);
    static Result<void> write(const Shared &shared, const QMap<QString, QByteArray> &entries);

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
