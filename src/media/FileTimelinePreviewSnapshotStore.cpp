#include "media/FileTimelinePreviewSnapshotStore.h"

#include "media/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tavlin {

FileTimelinePreviewSnapshotStore::FileTimelinePreviewSnapshotStore(
    QUuid projectID, QString filePath, std::optional<QString> managedDirectoryAnchor)
    : m_projectID(projectID), m_filePath(std::move(filePath)),
      m_managedDirectoryAnchor(std::move(managedDirectoryAnchor))
{
}

auto FileTimelinePreviewSnapshotStore::forProject(QUuid projectID) -> Result<FileTimelinePreviewSnapshotStore>
{
    const std::optional<QString> support = applicationSupportFolder();
    if (!support)
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    // Anchored at the data folder that holds ours, like every other store: our own folder does not
    // exist before the first write.
    return FileTimelinePreviewSnapshotStore(projectID,
                                            projectFolderPath(*support, projectID) + u'/' + QString(fileName),
                                            QFileInfo(*support).path());
}

auto FileTimelinePreviewSnapshotStore::loadSnapshot(QUuid projectID) const
    -> Result<std::optional<TimelinePreviewSnapshot>>
{
    if (projectID != m_projectID)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    PrivateFileResult<std::optional<QByteArray>> bytes =
        readPrivateFile(m_filePath, m_managedDirectoryAnchor);
    if (!bytes)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    if (!*bytes)
        return std::nullopt;
    if ((*bytes)->size() > largestDocument)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    Result<TimelinePreviewSnapshot> snapshot = TimelinePreviewSnapshot::fromJSON(**bytes);
    if (!snapshot)
        return std::unexpected(snapshot.error());
    return std::optional(std::move(*snapshot));
}

auto FileTimelinePreviewSnapshotStore::saveSnapshot(const TimelinePreviewSnapshot &snapshot) -> Result<void>
{
    if (snapshot.payload.projectID != m_projectID)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    coding::Result<QByteArray> json = snapshot.toJSON();
    if (!json)
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    // Refused before anything is written, so a readable snapshot is never replaced by an
    // unreadable one.
    if (json->isEmpty() || json->size() > largestDocument)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    if (!writePrivateFileInItsFolder(*json, m_filePath, m_managedDirectoryAnchor))
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    return {};
}

} // namespace tavlin
