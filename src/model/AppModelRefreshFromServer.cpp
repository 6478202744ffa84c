// The user's refresh of the open project's cloud materials.
#include "model/AppModelFlowStates.h"

namespace tavlin {

void AppModel::refreshMaterialsFromServer()
{
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    if (!projectID)
        return;
    if (m_content.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::active)
        return;

    const QUuid attemptID = QUuid::createUuid();
    m_content.refreshAttemptID = attemptID;
    const auto &revision = materials().revision;
    const std::optional<qint64> baseline = revision ? std::optional(revision->revision) : std::nullopt;
    m_content.refreshBaselineRevision = baseline;
    publish(m_content.refreshReceipt,
            MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::active, attemptID});
    cancelGeneratorAvailabilityRecheck(std::nullopt);
    // The in-place authoritative refresh: it settles the receipt without the service, and
    // otherwise runs the hydration under this attempt.
    startAuthoritativeMaterialsRefresh(*projectID, true, attemptID, baseline, std::nullopt);
}

} // namespace tavlin
