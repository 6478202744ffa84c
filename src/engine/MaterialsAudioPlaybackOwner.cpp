/*
 * Hands the materials stage's calls on to the base playback owner; no method here keeps state or
 * makes a decision of its own.
 */
#include "engine/MaterialsAudioPlaybackOwner.h"

namespace tavlin {

QCoro::Task<void> MaterialsAudioPlaybackOwner::configure(
    std::optional<QUrl> url, std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
    std::shared_ptr<ExactLocalAudioWaveformCache> cache,
    std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity, Predicate isCurrent,
    Predicate isEligible)
{
    return prepare(std::move(url), std::nullopt, std::move(waveformIdentity), std::move(cache),
                   std::move(presentationIdentity), std::move(isCurrent), std::move(isEligible));
}

void MaterialsAudioPlaybackOwner::togglePlayback()
{
    // The qualified name picks the base version; unqualified, the call would find this method
    // again and recurse without end.
    LocalAudioPlaybackOwner::togglePlayback();
}

void MaterialsAudioPlaybackOwner::deactivate()
{
    endPlayback();
}

void MaterialsAudioPlaybackOwner::deactivate(const LocalAudioPlaybackPresentationIdentity &ifPresenting)
{
    endPlaybackIfPresenting(ifPresenting);
}

} // namespace tavlin
