#pragma once

#include "api/ProjectTimelineSummarySnapshot.h"
#include "core/Expected.h"
#include "media/AudioProcessingIdentityStoreError.h"

#include <QCoroTask>
#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// Keeps one timeline summary per project on this machine, across launches.
class ProjectTimelineSummaryStore
{
public:
    template<class T> using Result = std::expected<T, AudioProcessingIdentityStoreError>;

    virtual ~ProjectTimelineSummaryStore() = default;

    // Nothing when no summary is kept for the project.
    virtual QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
    timelineSummary(QUuid projectID) = 0;
    // Replaces the summary of snapshot.projectID; an invalid snapshot is refused with invalidData.
    virtual QCoro::Task<Result<void>> saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot) = 0;
    // Succeeds when there is nothing to delete.
    virtual QCoro::Task<Result<void>> deleteTimelineSummary(QUuid projectID) = 0;
};

} // namespace tavlin
