#pragma once

#include "model/ProjectTimelineSelectionEvidence.h"

#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// Keeps the timeline selection evidence of projects on this machine. Calls are synchronous.
class ProjectTimelineSelectionEvidenceStore
{
public:
    template<class T> using Result = std::expected<T, TimelinePreviewSnapshotStoreError>;

    virtual ~ProjectTimelineSelectionEvidenceStore() = default;

    // Nothing when no evidence was saved for the project.
    virtual Result<std::optional<ProjectTimelineSelectionEvidence>>
    timelineSelectionEvidence(QUuid projectID) const = 0;
    // Replaces the evidence of evidence.projectID.
    virtual Result<void> saveTimelineSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence) = 0;
};

} // namespace tavlin
