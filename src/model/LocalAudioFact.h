#pragma once

#include "model/ProjectMaterialsState.h"

#include <optional>

namespace tavlin {

// A project's whole local-audio facet as one value, as the local-audio flows produce it.
struct LocalAudioFact
{
    LocalAudioMixdownState mixdown;
    AudioMixdownOwnership ownership;
    LocalAudioPlaybackRecoveryState recovery;
    ProjectAudioDownloadState download;
    MaterialsLocalAudioProvenance provenance = MaterialsLocalAudioProvenance::unknown;
    std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity;

    bool operator==(const LocalAudioFact &) const = default;
};

// A ready mixdown kept bound while a timeline is attached again.
struct PreservedReadyLocalAudioBinding
{
    AudioMixdownOwnership ownership;
    LocalAudioMixdownArtifact artifact;

    bool operator==(const PreservedReadyLocalAudioBinding &) const = default;
};

// Writes the fact into the draft's local-audio facets; without one, the facets say "no local audio".
void applyLocalAudioFact(ProjectMaterialsState::Draft &draft, const std::optional<LocalAudioFact> &fact);

// The preserved mixdown becomes the ready one, its playback recovered; nothing else changes.
void applyPreservedReadyLocalAudioBinding(ProjectMaterialsState::Draft &draft,
                                          const PreservedReadyLocalAudioBinding &binding);

} // namespace tavlin
