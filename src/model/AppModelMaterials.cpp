// The one way the open project's materials change.
#include "model/AppModelFlowStates.h"

#include "content/AudioExportController.h"

namespace tavlin {

// Gives readers the open transaction's draft, or the committed materials when no transaction is
// open, and sends each change through ProjectMaterialsPublication. A publication or a commit may
// yield a MaterialsCommit, which applyMaterialsCommit alone turns into the new committed state
// along with the resets it asks for. Begin, commit and finish name the project and hydration
// generation they act for.
ProjectMaterialsState AppModel::effectiveMaterials() const
{
    if (m_materials.transaction)
        return m_materials.transaction->draft;
    return m_materials.committed;
}

MaterialsPublicationContext AppModel::materialsContext() const
{
    return {m_projects.selectedProjectID, m_session.generation};
}

void AppModel::applyMaterialsCommit(MaterialsCommit commit)
{
    if (commit.resetsExportState)
        m_audioExport->resetExportState();
    if (commit.resetsGeneratorAvailabilityRecheck) {
        m_content.generatorRecheckProvenance = ProjectMaterialsGeneratorRecheckProvenance::unavailable();
        m_content.activeGeneratorRecheckAttempt.reset();
    }
    // Only the materials member is moved out, so the reset flag read further down is still valid.
    // The portable XML session is reset last, when the new materials are already in place and
    // announced.
    m_materials.committed = std::move(commit.materials);
    announceChange();
    if (commit.resetsPortableXMLSession)
        resetPortableXMLSession();
}

void AppModel::publishMaterials(const MaterialsMutation &mutation)
{
    // Sampled first, because publish is handed the transaction itself. With no commit and no draft
    // beforehand, nothing is announced.
    const bool drafting = m_materials.transaction.has_value();
    auto commit = ProjectMaterialsPublication::publish(m_materials.committed, m_materials.transaction,
                                                       materialsContext(), mutation);
    if (commit)
        applyMaterialsCommit(std::move(*commit));
    else if (drafting)
        announceChange(); // readers of effectiveMaterials see the draft
}

bool AppModel::beginMaterialsTransaction(QUuid projectID, Generation hydrationGeneration)
{
    return ProjectMaterialsPublication::begin(m_materials.committed, m_materials.transaction, projectID,
                                              hydrationGeneration);
}

void AppModel::commitMaterialsTransaction(QUuid projectID, Generation hydrationGeneration)
{
    auto commit = ProjectMaterialsPublication::commit(m_materials.committed, m_materials.transaction, projectID,
                                                      hydrationGeneration, materialsContext());
    if (commit)
        applyMaterialsCommit(std::move(*commit));
}

bool AppModel::finishMaterialsTransaction(QUuid projectID, Generation hydrationGeneration)
{
    const bool finished = ProjectMaterialsPublication::finish(m_materials.transaction, projectID, hydrationGeneration);
    // Ending a transaction can switch effectiveMaterials from the draft back to the committed
    // state, so readers are told even though no commit is applied here.
    if (finished)
        announceChange();
    return finished;
}

} // namespace tavlin
