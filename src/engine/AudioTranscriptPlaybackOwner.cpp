/*
 * Adds a playback speed to the shared local playback owner, whose protected methods do the playing
 * and pausing. m_speed is the value to go by: it is pushed to the player through applyRate, and it
 * returns to 1.0 when playback is reset.
 */
#include "engine/AudioTranscriptPlaybackOwner.h"

#include <algorithm>

namespace tavlin {

float AudioTranscriptPlaybackOwner::nextSpeed(float speed)
{
    // Exact comparison works because 1, 1.25, 1.5 and 2 have exact float values.
    const auto step = std::find(speedSteps.begin(), speedSteps.end(), speed);
    if (step == speedSteps.end())
        return 1.25f;
    const auto next = std::next(step);
    return next == speedSteps.end() ? speedSteps.front() : *next;
}

void AudioTranscriptPlaybackOwner::endPresentation(const LocalAudioPlaybackPresentationIdentity &identity)
{
    endPlaybackIfPresenting(identity);
}

void AudioTranscriptPlaybackOwner::cancelPreparation()
{
    endPlayback();
}

void AudioTranscriptPlaybackOwner::play()
{
    togglePlayback();
}

void AudioTranscriptPlaybackOwner::pause()
{
    pausePlayback();
}

void AudioTranscriptPlaybackOwner::cycleSpeed()
{
    // Comes before applyRate, which reads m_speed. Without a player the new speed is still kept.
    publish(m_speed, nextSpeed(m_speed));
    if (MaterialsAudioPlaying *current = player())
        applyRate(*current);
}

// Every player this owner holds came from its transcript player factory.
void AudioTranscriptPlaybackOwner::applyRate(MaterialsAudioPlaying &player)
{
    // The cast is unchecked; a player of another type would be undefined behaviour.
    static_cast<AudioTranscriptPlaying &>(player).setRate(m_speed);
}

float AudioTranscriptPlaybackOwner::playbackRate(const MaterialsAudioPlaying &player) const
{
    return static_cast<const AudioTranscriptPlaying &>(player).rate();
}

void AudioTranscriptPlaybackOwner::didResetPlayback()
{
    publish(m_speed, 1.0f);
}

void AudioTranscriptPlaybackOwner::publishChanges()
{
    if (m_published.speed.update(speed()))
        Q_EMIT speedChanged();
    // Called last, so speedChanged goes out before the base class's own signals.
    LocalAudioPlaybackOwner::publishChanges();
}

} // namespace tavlin
