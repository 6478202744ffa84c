#include "engine/AudioTranscriptPlaybackOwner.h"

#include <algorithm>

namespace tavlin {

float AudioTranscriptPlaybackOwner::nextSpeed(float speed)
{
    const auto step = std::find(speedSteps.begin(), speedSteps.end(), speed);
    if (step == speedSteps.end())
        return 1.25f;
    const auto next = std::next(step);
    return next == speedSteps.end() ? speedSteps.front() : *next;
}

AudioTranscriptPlaybackOwner::AudioTranscriptPlaybackOwner(LocalAudioWaveformLoader waveformLoader,
                                                           AudioTranscriptPlayerFactory playerFactory,
                                                           StateObserver stateObserver,
                                                           AudioPlaybackScheduler scheduler, QObject *parent)
    : LocalAudioPlaybackOwner(
          Traits{peakCount, "transcript audio preparation", "transcript audio progress", true},
          std::move(waveformLoader), playerMaker(std::move(playerFactory)), std::move(stateObserver),
          std::move(scheduler), parent)
{
}

QCoro::Task<void> AudioTranscriptPlaybackOwner::prepare(
    std::optional<QUrl> fileURL, std::optional<double> transcriptDuration,
    std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
    std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
    std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity, Predicate isCurrent,
    Predicate isArtifactCurrent)
{
    return startPreparation(std::move(fileURL), transcriptDuration, std::move(waveformIdentity),
                            std::move(waveformCache), std::move(presentationIdentity), std::move(isCurrent),
                            std::move(isArtifactCurrent));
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
    setSpeed(nextSpeed(m_speed));
    if (MaterialsAudioPlaying *current = player())
        applyRate(*current);
}

// Every player this owner holds came from its transcript player factory.
void AudioTranscriptPlaybackOwner::applyRate(MaterialsAudioPlaying &player)
{
    static_cast<AudioTranscriptPlaying &>(player).setRate(m_speed);
}

float AudioTranscriptPlaybackOwner::playbackRate(const MaterialsAudioPlaying &player) const
{
    return static_cast<const AudioTranscriptPlaying &>(player).rate();
}

void AudioTranscriptPlaybackOwner::didResetPlayback()
{
    setSpeed(1.0f);
}

void AudioTranscriptPlaybackOwner::setSpeed(float value)
{
    if (m_speed == value)
        return;
    m_speed = value;
    Q_EMIT changed();
}

} // namespace tavlin
