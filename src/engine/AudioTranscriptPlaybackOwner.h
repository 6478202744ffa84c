#pragma once

#include "core/PublishedValue.h"
#include "engine/AudioTranscriptPlaybackState.h"
#include "engine/AudioTranscriptPlaying.h"
#include "engine/LocalAudioPlaybackOwner.h"
#include "engine/SystemAudioTranscriptPlayer.h"

#include <array>

namespace tavlin {

// Plays the local audio file of the transcript on screen: one per main window, shared by the
// transcript stage, the scripts stage and the story audio preview. Checks the durations
// against the transcript's too, and plays at a chosen speed.
class AudioTranscriptPlaybackOwner
    : public LocalAudioPlaybackOwnerOver<AudioTranscriptPlaybackOwner, AudioTranscriptPlayerFactory>
{
    Q_OBJECT
    Q_PROPERTY(float speed READ speed NOTIFY speedChanged)

public:
    static constexpr std::array<float, 4> speedSteps{1.0f, 1.25f, 1.5f, 2.0f};
    static constexpr qint64 peakCount = 240;
    static constexpr LocalAudioPlaybackTraits traits{peakCount, "transcript audio preparation",
                                                     "transcript audio progress", true};

    // The step after `speed`: 2.0 wraps to 1.0, a speed that is no step goes to 1.25.
    static float nextSpeed(float speed);
    static AudioTranscriptPlayerFactory systemPlayerFactory() { return SystemAudioTranscriptPlayer::make; }

    using LocalAudioPlaybackOwnerOver::LocalAudioPlaybackOwnerOver;

    float speed() const { return m_speed; }

    // Starts serving the request unless the same request is loading or loaded; completes
    // when the preparation it started has ended, at once when it starts none. A waveform
    // identity of another file is ignored, and the waveform is then read without the cache.
    // A transcript duration, when given, must agree with the audio's.
    using LocalAudioPlaybackOwner::prepare;
    // Cancels when the given presentation is the active one.
    void endPresentation(const LocalAudioPlaybackPresentationIdentity &identity);
    // Drops the request, the player and the peaks.
    Q_INVOKABLE void cancelPreparation();

    // Pauses while playing, else plays (from the start when at the end).
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void cycleSpeed();

protected:
    void applyRate(MaterialsAudioPlaying &player) override;
    float playbackRate(const MaterialsAudioPlaying &player) const override;
    void didResetPlayback() override;

private:
    float m_speed = 1.0f;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges() override;
    struct PublishedValues
    {
        PublishedValue<float> speed;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void speedChanged();
};

using AudioTranscriptPlaybackLoadState = AudioTranscriptPlaybackOwner::LoadState;

} // namespace tavlin
