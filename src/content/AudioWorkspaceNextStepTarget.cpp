/*
 * Decides whether the workspace can offer a step forward from a stage, and to which stage. The
 * audio check comes first: it yields an identity when the selected project, the materials and the
 * snapshot's audio file agree, and the files and transcript rules build on it. The scripts rule
 * reads the story fields of the snapshot instead.
 */
#include "content/AudioWorkspaceNextStepTarget.h"

namespace tavlin {

std::optional<ProjectMaterialsAudioReadIdentity>
currentAudioReadIdentity(const AudioWorkspaceSnapshot &snapshot)
{
    // Two empty optionals compare equal, so without the first test a snapshot with no project at
    // all would pass. It also makes the dereference of selectedProjectID below valid.
    if (!snapshot.selectedProjectID || snapshot.materials.projectID != snapshot.selectedProjectID)
        return std::nullopt;
    const std::optional<ProjectMaterialsAudioReadIdentity> identity =
        snapshot.materials.audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != *snapshot.selectedProjectID || !snapshot.audioFileID ||
        *snapshot.audioFileID != identity->fileID)
        return std::nullopt;
    return identity;
}

std::optional<AudioWorkspaceStage> nextStepTarget(const AudioWorkspaceSnapshot &snapshot,
                                                  AudioWorkspaceStage stage)
{
    switch (stage) {
    case AudioWorkspaceStage::files:
        if (currentAudioReadIdentity(snapshot))
            return AudioWorkspaceStage::transcript;
        return std::nullopt;
    case AudioWorkspaceStage::transcript: {
        const std::optional<ProjectMaterialsAudioReadIdentity> identity = currentAudioReadIdentity(snapshot);
        // An empty transcriptFileID does not equal a file ID, so a missing transcript and one of
        // another file both give no step.
        if (identity && snapshot.transcriptFileID == identity->fileID)
            return AudioWorkspaceStage::compose;
        return std::nullopt;
    }
    case AudioWorkspaceStage::scripts:
        // audioFileID is tested first because an empty storiesFileID would otherwise match an
        // empty audioFileID. A pending generation withholds the step even when stories are loaded.
        if (snapshot.audioFileID && snapshot.storiesFileID == snapshot.audioFileID &&
            !snapshot.loadedStoryIDs.isEmpty() && !snapshot.isScenarioGenerationPending)
            return AudioWorkspaceStage::export_;
        return std::nullopt;
    case AudioWorkspaceStage::compose:
    case AudioWorkspaceStage::export_:
        break;
    }
    return std::nullopt;
}

} // namespace tavlin
