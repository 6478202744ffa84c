#pragma once

#include "media/TimelineSourceBookmarkStore.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

namespace tavlin {

// "timeline-source-bookmark.plist" in a project's folder: a binary property list holding
// {"version": 1, "bookmark": data}. Calls on one store (and its copies) run one at a time, off
// the calling thread. A damaged file is never repaired; it fails every load until a save.
class FileTimelineSourceBookmarkStore final : public TimelineSourceBookmarkStore
{
public:
    static constexpr QLatin1StringView fileName{"timeline-source-bookmark.plist"};

    FileTimelineSourceBookmarkStore(QString fileURL, std::optional<QString> managedDirectoryAnchorURL);
    // The project's store under the user's Application Support folder; persistenceFailed when
    // the platform reports none. Touches nothing on disk.
    static Result<FileTimelineSourceBookmarkStore> forProject(QUuid projectID);
    // The project's store below `applicationSupport` ("<anchor>/Tavlin").
    static FileTimelineSourceBookmarkStore forProject(QUuid projectID, const QString &applicationSupport,
                                                      std::optional<QString> anchor);

    const QString &fileURL() const { return m_shared->fileURL; }
    const std::optional<QString> &managedDirectoryAnchorURL() const { return m_shared->anchor; }

    QCoro::Task<Result<void>> save(QByteArray bookmark) override;
    QCoro::Task<Result<std::optional<QByteArray>>> load() override;

private:
    struct Shared
    {
        QString fileURL;
        std::optional<QString> anchor;
        std::mutex serial;
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
