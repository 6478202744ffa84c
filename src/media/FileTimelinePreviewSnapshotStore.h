#pragma once

#include "media/TimelinePreviewSnapshotStore.h"

#include <QString>

namespace tavlin {

// "timeline-preview.json" in the project's folder, read and written under the private-file
// rules. Holds only its paths; loading decodes and validates, saving does not validate.
class FileTimelinePreviewSnapshotStore final : public TimelinePreviewSnapshotStore
{
public:
    static constexpr QLatin1StringView fileName{"timeline-preview.json"};
    // The largest document the private-file read accepts; a larger one could never be read back.
    static constexpr qsizetype largestDocument = 16 * 1024 * 1024;

    FileTimelinePreviewSnapshotStore(QUuid projectID, QString filePath,
                                     std::optional<QString> managedDirectoryAnchor);

    // The store in "<Application Support>/Tavlin/Projects/<project>"; persistenceFailed when
    // the platform reports no Application Support folder. Touches nothing on disk.
    static Result<FileTimelinePreviewSnapshotStore> forProject(QUuid projectID);

    QUuid projectID() const { return m_projectID; }
    const QString &filePath() const { return m_filePath; }
    const std::optional<QString> &managedDirectoryAnchor() const { return m_managedDirectoryAnchor; }

    Result<std::optional<TimelinePreviewSnapshot>> loadSnapshot(QUuid projectID) const override;
    Result<void> saveSnapshot(const TimelinePreviewSnapshot &snapshot) override;

private:
    QUuid m_projectID;
    QString m_filePath;
    std::optional<QString> m_managedDirectoryAnchor;
};

} // namespace tavlin
