#pragma once

#include "model/ProjectTimelineSelectionEvidenceStore.h"

namespace tavlin {

// Stands in when a project's file store cannot be built: every call fails.
class UnreadableTimelineSelectionEvidenceStore final : public ProjectTimelineSelectionEvidenceStore
{
public:
    Result<std::optional<ProjectTimelineSelectionEvidence>> timelineSelectionEvidence(QUuid) const override
    {
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    }
    Result<void> saveTimelineSelectionEvidence(const ProjectTimelineSelectionEvidence &) override
    {
        return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
    }
};

} // namespace tavlin
