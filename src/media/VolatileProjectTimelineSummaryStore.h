#pragma once

#include "media/ProjectTimelineSummaryStore.h"

#include <QHash>

#include <mutex>

namespace tavlin {

// Keeps summaries for this run only. Saving refuses an invalid snapshot; reading returns what
// was saved. Any thread may call it.
class VolatileProjectTimelineSummaryStore final : public ProjectTimelineSummaryStore
{
public:
    QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
    timelineSummary(QUuid projectID) override;
    QCoro::Task<Result<void>> saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot) override;
    QCoro::Task<Result<void>> deleteTimelineSummary(QUuid projectID) override;

private:
    std::mutex m_lock;
    QHash<QUuid, ProjectTimelineSummarySnapshot> m_summaries;
};

} // namespace tavlin
