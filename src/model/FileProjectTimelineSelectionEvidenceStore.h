#pragma once

#include "model/ProjectTimelineSelectionEvidenceStore.h"

#include <QLatin1StringView>
#include <QString>

namespace tavlin {

// "timeline-selection-evidence.json" in one project's folder, read and written under the
// private-file rules: the folder and every one between it and the root private, the document a
// private regular file reached without following a link, replaced through an exclusive
// temporary. Reading runs every evidence check; saving only encodes. Holds only its paths.
class FileProjectTimelineSelectionEvidenceStore final : public ProjectTimelineSelectionEvidenceStore
{
public:
    static constexpr QLatin1StringView fileName{"timeline-selection-evidence.json"};

    // rootURL: the folder inside which the document's folder must lie.
    FileProjectTimelineSelectionEvidenceStore(QUuid projectID, QString fileURL, QString rootURL);

    // The store in "<Application Support>/Tavlin/Projects/<project>"; persistenceFailed when the
    // platform reports no Application Support folder. Touches nothing on disk.
    static Result<FileProjectTimelineSelectionEvidenceStore> forProject(QUuid projectID);
    // The store in "<applicationSupport>/Projects/<project>", kept inside rootURL.
    static FileProjectTimelineSelectionEvidenceStore
    forProject(QUuid projectID, const QString &applicationSupport, QString rootURL);

    QUuid projectID() const { return m_projectID; }
    const QString &fileURL() const { return m_fileURL; }
    const QString &rootURL() const { return m_rootURL; }

    Result<std::optional<ProjectTimelineSelectionEvidence>>
    timelineSelectionEvidence(QUuid projectID) const override;
    Result<void> saveTimelineSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence) override;

private:
    QUuid m_projectID;
    QString m_fileURL;
    QString m_rootURL;
};

} // namespace tavlin
