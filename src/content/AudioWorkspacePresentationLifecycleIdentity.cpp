/*
 * Condenses a workspace snapshot into the digest that routing compares. Plain fields are copied
 * first, then the derived ones are computed from those copies, from the generator projection and
 * from the stage statuses, so the order of the assignments matters.
 */
#include "content/AudioWorkspacePresentationLifecycleIdentity.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

AudioWorkspaceStage firstIncompleteStage(const AudioWorkspaceSnapshot &snapshot)
{
    // Takes stages in workflow order, so an early gap wins over later finished work: with files
    // and scripts complete but transcript not, the result is transcript. Export ends the search
    // without its status being asked for.
    for (const AudioWorkspaceStage stage : allAudioWorkspaceStages) {
        if (stage == AudioWorkspaceStage::export_ || !stageStatus(snapshot, stage).isComplete)
            return stage;
    }
    return AudioWorkspaceStage::export_;
}

AudioWorkspacePresentationLifecycleIdentity
AudioWorkspacePresentationLifecycleIdentity::of(const AudioWorkspaceSnapshot &snapshot)
{
    AudioWorkspacePresentationLifecycleIdentity identity;
    identity.projectID = snapshot.selectedProjectID;
    identity.timelineGeneration = snapshot.timelineGeneration;
    identity.audioReadDisposition = snapshot.materials.audioReadDisposition;
    identity.canonicalXMLFileID = snapshot.canonicalXMLFileID;
    identity.canonicalXMLContextID = snapshot.canonicalXMLContextID;
    identity.transcriptFileID = snapshot.transcriptFileID;

    // Reads the disposition copied above, so that copy must come first. Without a readable
    // identity audioFileID stays empty, even if the snapshot names an audio file.
    if (const auto readable = addressableAudioIdentity(identity.audioReadDisposition))
        identity.audioFileID = readable->fileID;

    // Going through generatorProjection keeps the generator state of another project's materials
    // out of the digest.
    const ProjectMaterialsGeneratorProjection generator = generatorProjection(snapshot);
    identity.generatorCapability = generator.capability;
    identity.isGeneratorAvailabilityPending = generator.isPending;

    // The qualification is needed: inside this member function the plain name finds the field,
    // which hides the free function.
    identity.firstIncompleteStage = tavlin::firstIncompleteStage(snapshot);

    using Disposition = ProjectMaterialsAudioReadDisposition;
    const Disposition &disposition = identity.audioReadDisposition;
    // Uses the disposition and generator fields set above, so it must follow them. The reason
    // counts only under the terminal kind, and the availability only under the blocked kind, hence
    // each kind is tested before its payload.
    identity.isAuthoritativeCloudAudioEmpty =
        snapshot.selectedProjectID.has_value() && disposition.kind == Disposition::Kind::terminal &&
        disposition.reason.kind == ProjectMaterialsAudioReadTerminal::Kind::empty &&
        !snapshot.transcriptFileID.has_value() &&
        identity.generatorCapability.kind == AudioWorkspaceGeneratorCapability::Kind::blocked &&
        identity.generatorCapability.availability.kind == ScenarioGenerationAvailabilityState::Kind::idle &&
        !identity.isGeneratorAvailabilityPending;
    return identity;
}

} // namespace tavlin
