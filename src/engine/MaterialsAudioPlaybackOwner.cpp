#include "engine/MaterialsAudioPlaybackOwner.h"

namespace tavlin {

MaterialsAudioPlaybackOwner::MaterialsAudioPlaybackOwner(LocalAudioWaveformLoader waveformLoader,
                                                         MaterialsAudioPlayerFactory playerFactory,
                                                         StateObserver stateObserver,
                                                         AudioPlaybackScheduler scheduler, QObject *parent)
    : LocalAudioPlaybackOwner(
          Traits{peakCount, "materials audio preparation", "materials audio progress", false},
          std::move(waveformLoader), playerMaker(std::move(playerFactory)), std::move(stateObserver),
          std::move(scheduler), parent)
{
}

QCoro::Task<void> MaterialsAudioPlaybackOwner::configure(
    std::optional<QUrl> url, std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
    std::shared_ptr<ExactLocalAudioWaveformCache> cache,
    std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity, Predicate isCurrent,
    Predicate isEligible)
{
    return startPreparation(std::move(url), std::nullopt, std::move(waveformIdentity), std::move(cache),
                            std::move(presentationIdentity), std::move(isCurrent), std::move(isEligible));
}

void MaterialsAudioPlaybackOwner::togglePlayback()
{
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
