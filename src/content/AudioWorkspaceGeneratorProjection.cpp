/*
 * Chooses which generator state a snapshot presents: that of its materials when they belong to the
 * selected project, otherwise a fixed detached one that is blocked and has nothing ready.
 */
#include "content/AudioWorkspaceGeneratorProjection.h"

namespace tavlin {

const ProjectMaterialsGeneratorProjection &detachedGeneratorProjection()
{
    // Built once on first use and then shared, so the returned reference stays valid for later
    // callers.
    static const ProjectMaterialsGeneratorProjection detached{
        .capability = AudioWorkspaceGeneratorCapability::of(
            AudioWorkspaceGeneratorCapability::Kind::blockedByTranscript),
        .isPending = false,
        .provenance = ProjectMaterialsGeneratorProvenance{},
        .recheckProvenance = ProjectMaterialsGeneratorRecheckProvenance::unavailable(),
        .availabilityAction = ProjectMaterialsGeneratorAvailabilityAction::none,
        .localApproval = ProjectMaterialsGeneratorLocalApproval{},
        .transcriptReady = false,
        .versionsReady = false,
        .transcriptApprovalActionAvailable = false,
        .transcriptApprovalOperationInProgress = false,
        .executionReady = false,
    };
    return detached;
}

ProjectMaterialsGeneratorProjection generatorProjection(const AudioWorkspaceSnapshot &snapshot)
{
    // Materials of project A must not show their generator state while project B is selected.
    if (snapshot.materials.projectID == snapshot.selectedProjectID)
        return snapshot.materials.generator;
    return detachedGeneratorProjection();
}

} // namespace tavlin
