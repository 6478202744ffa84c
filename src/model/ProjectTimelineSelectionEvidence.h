#pragma once

#include <QUuid>

#include <optional>

namespace tavlin {

enum class ProjectTimelineSelectionEvidenceStatus { provisional, canonical, relinkRequired };

// What the relaunch restore knows of the timeline chosen for a project.
struct ProjectTimelineSelectionEvidence
{
    QUuid projectID;
    ProjectTimelineSelectionEvidenceStatus status = ProjectTimelineSelectionEvidenceStatus::provisional;
    std::optional<QUuid> canonicalFileID;
    std::optional<QUuid> canonicalContextID;
    std::optional<qint64> canonicalMaterialRevision;

    bool operator==(const ProjectTimelineSelectionEvidence &) const = default;
};

} // namespace tavlin
