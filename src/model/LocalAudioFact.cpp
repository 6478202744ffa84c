/*
 * Copies local-audio values into a materials draft that the caller owns, and publishes nothing.
 * One function sets the local-audio facets from a fact, or clears them when there is none. The
 * other lays a preserved ready mixdown over them, so it must run second: the first would overwrite
 * it.
 */
#include "model/LocalAudioFact.h"

namespace tavlin {

void applyLocalAudioFact(ProjectMaterialsState::Draft &draft, const std::optional<LocalAudioFact> &fact)
{
    // An absent fact is written out as explicit empty values, so nothing from an earlier fact
    // stays in the draft.
    if (!fact) {
        draft.mixdown = LocalAudioMixdownState::idle();
        draft.mixdownOwnership.reset();
        draft.playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
        draft.recoveryArtifactURL.reset();
        draft.download = ProjectAudioDownloadState::unavailable();
        draft.localProvenance = MaterialsLocalAudioProvenance::unknown;
        draft.exactWaveformIdentity.reset();
        return;
    }
    draft.mixdown = fact->mixdown;
    draft.mixdownOwnership = fact->ownership;
    draft.playbackRecovery = fact->recovery;
    if (const LocalAudioMixdownArtifact *ready = fact->mixdown.readyArtifact())
        draft.recoveryArtifactURL = ready->outputURL;
    draft.download = fact->download;
    draft.localProvenance = fact->provenance;
    draft.exactWaveformIdentity = fact->waveformIdentity;
}

void applyPreservedReadyLocalAudioBinding(ProjectMaterialsState::Draft &draft,
                                          const PreservedReadyLocalAudioBinding &binding)
{
    draft.mixdown = LocalAudioMixdownState::ready(binding.artifact);
    draft.mixdownOwnership = binding.ownership;
    draft.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
}

} // namespace tavlin
