#pragma once

#include "engine/LocalAudioPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackState.h"
#include "engine/MaterialsAudioPlaying.h"
#include "engine/SystemMaterialsAudioPlayer.h"

namespace tavlin {

// Loads, plays, pauses and seeks the project's local audio on the materials stage.
class MaterialsAudioPlaybackOwner
    : public LocalAudioPlaybackOwnerOver<MaterialsAudioPlaybackOwner, MaterialsAudioPlayerFactory>
{
    Q_OBJECT

public:
    static constexpr qint64 peakCount = 256;
    static constexpr LocalAudioPlaybackTraits traits{peakCount, "materials audio preparation",
                                                     "materials audio progress", false};
    static MaterialsAudioPlayerFactory systemPlayerFactory()
    {
        return makeSystemMaterialsAudioPlayerFactory();
    }

    using LocalAudioPlaybackOwnerOver::LocalAudioPlaybackOwnerOver;

    // Starts loading the file unless the same request is loading or loaded; completes when
    // the preparation it started has ended, at once when it starts none. A waveform identity
    // of another file is ignored, and the waveform is then read without the cache. A
    // preparation that its caller no longer wants ends quietly, still loading.
    QCoro::Task<void> configure(std::optional<QUrl> url,
                                std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
                                std::shared_ptr<ExactLocalAudioWaveformCache> cache,
                                std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity,
                                Predicate isCurrent, Predicate isEligible = {});
    Q_INVOKABLE void togglePlayback();
    void deactivate();
    void deactivate(const LocalAudioPlaybackPresentationIdentity &ifPresenting);
};

using MaterialsAudioPlaybackLoadState = MaterialsAudioPlaybackOwner::LoadState;

} // namespace tavlin
