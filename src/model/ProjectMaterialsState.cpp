/*
 * Keeps facets of the materials that depend on each other consistent and answers the questions
 * that the mutations and the invariant check share. The setters here change one facet and then
 * drop a waveform that no longer fits, while normalisation settles the hash and the recovery URL
 * for the whole draft.
 */
#include "model/ProjectMaterialsState.h"

namespace tavlin {

const ProjectMaterialsState &ProjectMaterialsState::empty()
{
    // Built once on first use and shared by reference afterwards.
    static const ProjectMaterialsState value;
    return value;
}

void ProjectMaterialsState::setMixdown(LocalAudioMixdownState state)
{
    mixdown = std::move(state);
    // The match reads the new mixdown, so the drop has to come after the assignment.
    dropStaleWaveform();
}

void ProjectMaterialsState::setMixdownOwnership(std::optional<AudioMixdownOwnership> ownership)
{
    mixdownOwnership = std::move(ownership);
    dropStaleWaveform();
}

void normalizeMaterialsDraft(ProjectMaterialsState::Draft &draft)
{
    if (draft.xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved)
        draft.xmlStorageSHA256.reset();

    if (draft.playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::ready) {
        // Recovered but not mixed yet: the file recovery settled on stays.
        if (const LocalAudioMixdownArtifact *artifact = draft.mixdown.readyArtifact())
            draft.recoveryArtifactURL = artifact->outputURL;
    } else if (draft.playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::unavailable) {
        // Failed recoveries reach neither branch and keep the URL of the file they concern.
        draft.recoveryArtifactURL.reset();
    }
}

bool matchesExactWaveformIdentity(const ProjectMaterialsState::Draft &draft)
{
    if (!draft.exactWaveformIdentity)
        return true;
    const ExactLocalAudioWaveformIdentity &waveform = *draft.exactWaveformIdentity;
    const LocalAudioMixdownArtifact *artifact = draft.mixdown.readyArtifact();
    if (!artifact || !draft.mixdownOwnership)
        return false;
    const AudioMixdownOwnership &owner = *draft.mixdownOwnership;
    // A mixdown owned without a cloud file never matches, even when the project and path agree.
    return owner.projectID == waveform.projectID && owner.fileID && *owner.fileID == waveform.fileID &&
           draft.playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::ready &&
           standardizedFileURL(artifact->outputURL) == standardizedFileURL(waveform.fileURL);
}

bool draftHasCloudAudio(const ProjectMaterialsState::Draft &draft)
{
    using Kind = AudioCloudHydrationState::Kind;
    const Kind hydration = draft.cloudHydration.kind;
    // The hydration kind alone is enough, so a draft can count as having cloud audio before
    // resolvedAudio is filled in.
    return draft.resolvedAudio || hydration == Kind::processing || hydration == Kind::ready ||
           hydration == Kind::degraded;
}

} // namespace tavlin
