/*
 * Keeps one summary per project in a mutex-guarded hash; a second save for a project replaces the
 * first, and a read hands out a copy.
 */
#include "media/VolatileProjectTimelineSummaryStore.h"

namespace tavlin {

auto VolatileProjectTimelineSummaryStore::timelineSummary(QUuid projectID)
    -> QCoro::Task<Result<std::optional<ProjectTimelineSummarySnapshot>>>
{
    std::optional<ProjectTimelineSummarySnapshot> found;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_summaries.constFind(projectID);
        if (it != m_summaries.cend())
            found = *it;
    }
    co_return found;
}

auto VolatileProjectTimelineSummaryStore::saveTimelineSummary(ProjectTimelineSummarySnapshot snapshot)
    -> QCoro::Task<Result<void>>
{
    // Checked before anything is written, so a refused snapshot leaves the project's earlier
    // summary in place.
    if (!snapshot.isValid())
        co_return std::unexpected(AudioProcessingIdentityStoreError::invalidData());
    {
        std::lock_guard lock(m_lock);
        m_summaries.insert(snapshot.projectID, snapshot);
    }
    co_return {};
}

auto VolatileProjectTimelineSummaryStore::deleteTimelineSummary(QUuid projectID) -> QCoro::Task<Result<void>>
{
    {
        std::lock_guard lock(m_lock);
        // Removing a project that has no entry changes nothing and still succeeds.
        m_summaries.remove(projectID);
    }
    co_return {};
}

} // namespace tavlin
