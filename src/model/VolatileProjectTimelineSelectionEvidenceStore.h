/*
 * Holds evidences in a hash by project ID, with one mutex around both reading and saving, so a
 * reader gets a whole record and not one half replaced.
 */
#pragma once

#include "model/ProjectTimelineSelectionEvidenceStore.h"

#include <QHash>

#include <mutex>

namespace tavlin {

// Keeps evidences for this run only; checks nothing and never fails. Any thread may call it.
class VolatileProjectTimelineSelectionEvidenceStore final : public ProjectTimelineSelectionEvidenceStore
{
public:
    Result<std::optional<ProjectTimelineSelectionEvidence>>
    timelineSelectionEvidence(QUuid projectID) const override
    {
        std::lock_guard lock(m_lock);
        const auto it = m_values.constFind(projectID);
        if (it == m_values.cend())
            return std::nullopt;
        // Copied while the lock is held; a later save does not change what the caller received.
        return std::optional(*it);
    }

    Result<void> saveTimelineSelectionEvidence(const ProjectTimelineSelectionEvidence &evidence) override
    {
        std::lock_guard lock(m_lock);
        // Overwrites an earlier entry with the same project ID.
        m_values.insert(evidence.projectID, evidence);
        return {};
    }

private:
    // Mutable so that the const read can lock it.
    mutable std::mutex m_lock;
    QHash<QUuid, ProjectTimelineSelectionEvidence> m_values;
};

} // namespace tavlin
