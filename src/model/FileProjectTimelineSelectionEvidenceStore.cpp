/*
 * Keeps one project's timeline selection evidence in a single JSON file, bound at construction to
 * a project, a file path and a root. Loading and saving both compare the given project with the
 * bound one first, then hand the same rules to the private-file helpers, so the size limit applied
 * to reads also bounds what a save may write.
 */
#include "model/FileProjectTimelineSelectionEvidenceStore.h"

#include "media/PrivateFiles.h"

namespace tavlin {

namespace {

using Store = FileProjectTimelineSelectionEvidenceStore;

PrivateFileRules evidenceFileRules()
{
    PrivateFileRules rules;
    rules.largestReadableFile = ProjectTimelineSelectionEvidence::largestEncoding;
    rules.temporaryPrefix = QStringLiteral(".timeline-selection-");
    return rules;
}

} // namespace

FileProjectTimelineSelectionEvidenceStore::FileProjectTimelineSelectionEvidenceStore(QUuid projectID,
                                                                                     QString fileURL,
                                                                                     QString rootURL)
    : m_projectID(projectID), m_fileURL(std::move(fileURL)), m_rootURL(std::move(rootURL))
{
}

auto FileProjectTimelineSelectionEvidenceStore::forProject(QUuid projectID) -> Result<Store>
{
    return projectStoreInApplicationSupport<Store>(projectID,
                                                   TimelinePreviewSnapshotStoreError::persistenceFailed);
}

Store FileProjectTimelineSelectionEvidenceStore::forProject(QUuid projectID,
                                                            const QString &applicationSupport,
                                                            QString rootURL)
{
    // Joins the project's folder, a slash and fileName into one path string; rootURL is stored as
    // given and first comes into play when a read or write passes it on.
    return Store(projectID, projectFolderPath(applicationSupport, projectID) + u'/' + QString(fileName),
                 std::move(rootURL));
}

auto FileProjectTimelineSelectionEvidenceStore::timelineSelectionEvidence(QUuid projectID) const
    -> Result<std::optional<ProjectTimelineSelectionEvidence>>
{
    // Another project's ID is an error, not an empty result, which would read as nothing saved
    // yet.
    if (projectID != m_projectID)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    // A link, a file that others may read, an oversized or unreadable one: all refused here.
    PrivateFileResult<std::optional<QByteArray>> bytes =
        readPrivateFile(m_fileURL, m_rootURL, evidenceFileRules());
    if (!bytes)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    // Success without bytes means there is no evidence to load; an empty optional keeps that apart
    // from a refusal.
    if (!*bytes)
        return std::nullopt;
    Result<ProjectTimelineSelectionEvidence> evidence = ProjectTimelineSelectionEvidence::fromJSON(**bytes);
    if (!evidence)
        return std::unexpected(evidence.error());
    return std::optional(std::move(*evidence));
}

auto FileProjectTimelineSelectionEvidenceStore::saveTimelineSelectionEvidence(
    const ProjectTimelineSelectionEvidence &evidence) -> Result<void>
{
    // Compares the ID carried by the evidence itself, so evidence of project B cannot replace the
    // document of project A.
    if (evidence.projectID != m_projectID)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    Result<QByteArray> json = evidence.toJSON();
    // Refused before anything is written, so a readable document is never replaced by one that
    // could not be read back.
    if (!json || json->size() > ProjectTimelineSelectionEvidence::largestEncoding)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    if (!writePrivateFileInItsFolder(*json, m_fileURL, m_rootURL, evidenceFileRules()))
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    return {};
}

} // namespace tavlin
