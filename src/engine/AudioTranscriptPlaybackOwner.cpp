#include "engine/AudioTranscriptPlaybackOwner.h"

#include "engine/AudioPlaybackProgress.h"
#include "engine/AudioPlaybackStopResolution.h"
#include "engine/PlaybackNumbers.h"
#include "platform/LocalFilePath.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// At the end of a stop's grace period, a last position seen within this many seconds of
// playback (at the player's rate) before the end counts as having played to the end.
constexpr double lastPositionWindowAtRateOne = 0.1;

bool isPositiveFiniteRate(double value)
{
    return std::isfinite(value) && value > 0;
}

// The transcript's reported length differs from the decoded file's by up to a percent:
// the service measures the audio it transcribed, not this file.
bool transcriptDurationAgrees(std::optional<double> transcriptDuration, double waveformDuration)
{
    if (!transcriptDuration)
        return true;
    return isPositiveFiniteRate(*transcriptDuration) &&
           isApproximatelyEqual(*transcriptDuration, waveformDuration,
                                std::max(0.01 * waveformDuration, 0.25));
}

// The player's length must match the waveform's: AAC priming and padding differ between
// decoders by a few tens of milliseconds.
bool playerDurationAgrees(double playerDuration, double waveformDuration)
{
    return isPositiveFiniteRate(playerDuration) &&
           isApproximatelyEqual(playerDuration, waveformDuration, std::max(0.002 * waveformDuration, 0.05));
}

template<class Failure> bool isTranscriptPlaybackCancellation(const Failure &failure)
{
    return std::holds_alternative<Cancelled>(failure);
}

QCoro::Task<void> transcriptPlaybackFinished()
{
    co_return;
}

} // namespace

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
    : QObject(parent), m_waveformLoader(std::move(waveformLoader)), m_playerFactory(std::move(playerFactory)),
      m_stateObserver(std::move(stateObserver)), m_scheduler(std::move(scheduler))
{
}

AudioTranscriptPlaybackOwner::~AudioTranscriptPlaybackOwner()
{
    if (m_preparationTask)
        m_preparationTask->cancel();
    if (m_progressTask)
        m_progressTask->cancel();
    if (m_player) {
        m_player->setCompletionHandler({});
        m_player->stop();
    }
}

QCoro::Task<void> AudioTranscriptPlaybackOwner::prepare(
    std::optional<QUrl> fileURL, std::optional<double> transcriptDuration,
    std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
    std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
    std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity, Predicate isCurrent,
    Predicate isArtifactCurrent)
{
    if (!isCurrent)
        isCurrent = [] { return true; };
    if (!isArtifactCurrent)
        isArtifactCurrent = [] { return true; };
    if (!isCurrent() || !isArtifactCurrent())
        return transcriptPlaybackFinished();

    m_activePresentationIdentity = presentationIdentity;
    std::optional<QUrl> location;
    if (fileURL && !fileURL->isEmpty())
        location = standardizedFileURL(*fileURL);
    if (waveformIdentity && (!location || waveformIdentity->fileURL != *location))
        waveformIdentity.reset();

    if (location && location == m_requestedURL && waveformIdentity == m_requestedWaveformIdentity &&
        transcriptDuration == m_requestedTranscriptDuration &&
        presentationIdentity == m_requestedPresentationIdentity && (m_isLoading || m_isAvailable))
        return transcriptPlaybackFinished();

    const std::uint64_t generation = ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    resetPlayback(LoadState::idle, false);
    if (!location)
        return transcriptPlaybackFinished();

    m_requestedURL = location;
    m_requestedWaveformIdentity = waveformIdentity;
    m_requestedTranscriptDuration = transcriptDuration;
    m_requestedPresentationIdentity = presentationIdentity;
    setIsLoading(true);
    setLoadState(LoadState::loading);

    Request request{
        *location,  std::move(waveformIdentity),     transcriptDuration,   std::move(waveformCache),
        generation, std::move(presentationIdentity), std::move(isCurrent), std::move(isArtifactCurrent)};
    TaskHandle task = launchTask("transcript audio preparation",
                                 [self = QPointer(this), request = std::move(request)](std::stop_token stop) {
                                     return performPreparation(self, request, std::move(stop));
                                 });
    // A preparation that never waited has already ended.
    if (!task.isFinished() && m_configurationGeneration == generation)
        m_preparationTask = task;
    return task.waitForFinished();
}

QCoro::Task<void>
AudioTranscriptPlaybackOwner::performPreparation(QPointer<AudioTranscriptPlaybackOwner> self, Request request,
                                                 std::stop_token stop)
{
    if (!self)
        co_return;
    const LocalAudioWaveformLoader loader = self->m_waveformLoader;
    const AudioTranscriptPlayerFactory factory = self->m_playerFactory;

    LocalAudioWaveformResult waveform;
    if (request.waveformIdentity && request.cache) {
        std::shared_ptr<ExactLocalAudioWaveformCache> cache = request.cache;
        ExactLocalAudioWaveformIdentity identity = *request.waveformIdentity;
        waveform = co_await cache->waveform(std::move(identity), peakCount, loader);
    } else {
        QUrl location = request.location;
        waveform = co_await loader(std::move(location), peakCount, stop);
    }
    if (!self)
        co_return;
    if (!waveform) {
        self->endPreparation(request,
                             isTranscriptPlaybackCancellation(waveform.error()) ? LoadState::interrupted : LoadState::failed);
        co_return;
    }
    if (!self->isGenerationCurrent(request))
        co_return;
    if (!self->isRequestCurrent(request)) {
        self->endPreparation(request, LoadState::interrupted);
        co_return;
    }
    // A path that became a link or something other than a file fails even though it decoded.
    if (!isRegularNonSymlinkFileURL(request.location) || !isExactWaveformValid(*waveform, peakCount) ||
        !transcriptDurationAgrees(request.transcriptDuration, waveform->duration)) {
        self->endPreparation(request, LoadState::failed);
        co_return;
    }

    QUrl location = request.location;
    AudioTranscriptPlayerResult player = co_await factory(std::move(location), stop);
    if (!self)
        co_return;
    if (!player) {
        self->endPreparation(request,
                             isTranscriptPlaybackCancellation(player.error()) ? LoadState::interrupted : LoadState::failed);
        co_return;
    }
    if (!self->isGenerationCurrent(request))
        co_return;
    if (!self->isRequestCurrent(request)) {
        self->endPreparation(request, LoadState::interrupted);
        co_return;
    }
    (*player)->setRate(self->m_speed);
    if (!playerDurationAgrees((*player)->duration(), waveform->duration)) {
        self->endPreparation(request, LoadState::failed);
        co_return;
    }
    if (!self->isRequestCurrent(request)) {
        self->endPreparation(request, LoadState::interrupted);
        co_return;
    }
    self->install(std::move(*player), *waveform, request);
}

bool AudioTranscriptPlaybackOwner::isGenerationCurrent(const Request &request) const
{
    return m_configurationGeneration == request.generation;
}

bool AudioTranscriptPlaybackOwner::isRequestCurrent(const Request &request) const
{
    if (!isGenerationCurrent(request) || m_activePresentationIdentity != request.presentationIdentity ||
        m_requestedPresentationIdentity != request.presentationIdentity)
        return false;
    if (!request.isCurrent() || !request.isArtifactCurrent())
        return false;
    // A check may itself have started another request.
    return isGenerationCurrent(request);
}

void AudioTranscriptPlaybackOwner::endPreparation(const Request &request, LoadState loadState)
{
    if (!isGenerationCurrent(request))
        return;
    resetPlayback(loadState, true);
    if (isGenerationCurrent(request))
        m_preparationTask.reset();
}

void AudioTranscriptPlaybackOwner::install(std::shared_ptr<AudioTranscriptPlaying> player,
                                           const LocalAudioWaveform &waveform, const Request &request)
{
    const std::uint64_t generation = request.generation;
    player->setCompletionHandler([self = QPointer(this), generation](bool successfully) {
        if (self)
            self->playerDidFinish(successfully, generation);
    });
    m_player = std::move(player);
    setWaveformPeaks(QList<float>(waveform.peaks.begin(), waveform.peaks.end()));
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    m_playbackPolicy.duration = waveform.duration;
    publishPlaybackState();
    setIsAvailable(true);
    setIsLoading(false);
    setLoadState(LoadState::available);
    notifyStateObserver();
    if (isGenerationCurrent(request))
        m_preparationTask.reset();
}

void AudioTranscriptPlaybackOwner::cancelPreparation()
{
    ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    resetPlayback(LoadState::idle, false);
    m_activePresentationIdentity.reset();
}

void AudioTranscriptPlaybackOwner::reconcilePresentation(
    const std::optional<LocalAudioPlaybackPresentationIdentity> &identity)
{
    if (identity && identity->hasAuthoritativeLocalPlayback && identity == m_activePresentationIdentity &&
        identity == m_requestedPresentationIdentity && m_loadState != LoadState::idle) {
        std::optional<QUrl> fileURL;
        if (identity->fileURL && !identity->fileURL->isEmpty())
            fileURL = standardizedFileURL(*identity->fileURL);
        if (fileURL == m_requestedURL)
            return;
    }
    cancelPreparation();
}

void AudioTranscriptPlaybackOwner::endPresentation(const LocalAudioPlaybackPresentationIdentity &identity)
{
    if (m_activePresentationIdentity && *m_activePresentationIdentity == identity)
        cancelPreparation();
}

void AudioTranscriptPlaybackOwner::play()
{
    if (!m_player || !m_isAvailable)
        return;
    if (m_isPlaying) {
        pause();
        return;
    }
    if (m_playbackPolicy.isAtEnd()) {
        m_playbackPolicy.currentTime = 0;
        m_player->setCurrentTime(0);
        publishPlaybackState();
    }
    m_player->setRate(m_speed);
    if (!m_player->play())
        return;
    m_playbackPolicy.isPlaying = true;
    m_playbackPolicy.lastPlayingPosition.reset();
    m_playbackPolicy.graceSnapshot.reset();
    publishPlaybackState();
    startProgressLoop(m_configurationGeneration);
    notifyStateObserver();
}

void AudioTranscriptPlaybackOwner::pause()
{
    if (!m_player || !m_isAvailable)
        return;
    cancelProgressTask();
    if (m_isPlaying) {
        m_playbackPolicy.pause(m_player->isPlaying(), m_player->currentTime());
        m_player->pause();
        publishPlaybackState();
        m_player->setCurrentTime(m_currentTime);
    }
    notifyStateObserver();
}

void AudioTranscriptPlaybackOwner::seek(double time)
{
    if (!m_playbackPolicy.seek(time))
        return;
    publishPlaybackState();
    if (m_player)
        m_player->setCurrentTime(m_playbackPolicy.currentTime);
    notifyStateObserver();
}

void AudioTranscriptPlaybackOwner::cycleSpeed()
{
    setSpeed(nextSpeed(m_speed));
    if (m_player)
        m_player->setRate(m_speed);
}

void AudioTranscriptPlaybackOwner::startProgressLoop(std::uint64_t generation)
{
    cancelProgressTask();
    TaskHandle task =
        launchTask("transcript audio progress", [self = QPointer(this), generation](std::stop_token stop) {
            return followProgress(self, generation, std::move(stop));
        });
    if (!task.isFinished())
        m_progressTask = task;
}

QCoro::Task<void> AudioTranscriptPlaybackOwner::followProgress(QPointer<AudioTranscriptPlaybackOwner> self,
                                                               std::uint64_t generation, std::stop_token stop)
{
    if (!self)
        co_return;
    AudioPlaybackProgressOwner owner;
    owner.isFollowing = [self, generation, stop] {
        return !stop.stop_requested() && self && self->m_configurationGeneration == generation &&
               self->m_isPlaying && self->m_player;
    };
    owner.policy = [self]() -> AudioPlaybackTransitionPolicy & { return self->m_playbackPolicy; };
    owner.sample = [self] {
        AudioTranscriptPlaying &player = *self->m_player;
        const float rate = player.rate();
        std::optional<double> window;
        if (std::isfinite(rate) && rate > 0)
            window = double(rate) * lastPositionWindowAtRateOne;
        return AudioPlaybackSample{player.isPlaying(), player.currentTime(), player.duration(), window};
    };
    owner.publish = [self] {
        self->publishPlaybackState();
        self->notifyStateObserver();
    };
    owner.settle = [self] { self->settleStoppedPlayback(); };
    QCoro::Task<void> following =
        followPlaybackProgress(std::move(owner), self->m_scheduler.sleepOperation, stop);
    co_await std::move(following);
}

void AudioTranscriptPlaybackOwner::cancelProgressTask()
{
    if (m_progressTask) {
        m_progressTask->cancel();
        m_progressTask.reset();
    }
}

void AudioTranscriptPlaybackOwner::settleStoppedPlayback()
{
    if (m_player)
        m_player->pause();
    publishPlaybackState();
    if (m_player)
        m_player->setCurrentTime(m_currentTime);
    cancelProgressTask();
    notifyStateObserver();
}

void AudioTranscriptPlaybackOwner::playerDidFinish(bool successfully, std::uint64_t generation)
{
    if (m_configurationGeneration != generation || !m_player || !m_playbackPolicy.isPlaying)
        return;
    const double time = m_player->currentTime();
    const double length = m_player->duration();
    if (m_player->isPlaying() && !isPlayerTimeAtEnd(time, length))
        return;
    m_playbackPolicy.reset(successfully, m_playbackPolicy.timelineEditRevision, time);
    settleStoppedPlayback();
}

void AudioTranscriptPlaybackOwner::resetPlayback(LoadState loadState, bool preserveRequest)
{
    cancelProgressTask();
    if (m_player) {
        m_player->setCompletionHandler({});
        m_player->stop();
        m_player.reset();
    }
    if (!preserveRequest) {
        m_requestedURL.reset();
        m_requestedWaveformIdentity.reset();
        m_requestedTranscriptDuration.reset();
        m_requestedPresentationIdentity.reset();
    }
    setWaveformPeaks({});
    setCurrentTime(0);
    setDuration(0);
    setIsPlaying(false);
    setIsAvailable(false);
    setIsLoading(false);
    setLoadState(loadState);
    setSpeed(1.0f);
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    publishPlaybackState();
    notifyStateObserver();
}

void AudioTranscriptPlaybackOwner::publishPlaybackState()
{
    setCurrentTime(m_playbackPolicy.currentTime);
    setDuration(m_playbackPolicy.duration);
    setIsPlaying(m_playbackPolicy.isPlaying);
}

void AudioTranscriptPlaybackOwner::notifyStateObserver()
{
    if (m_stateObserver)
        m_stateObserver(AudioTranscriptPlaybackState{m_currentTime, m_duration, m_isPlaying, m_isAvailable});
}

void AudioTranscriptPlaybackOwner::setWaveformPeaks(QList<float> peaks)
{
    if (m_waveformPeaks == peaks)
        return;
    m_waveformPeaks = std::move(peaks);
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setCurrentTime(double value)
{
    if (m_currentTime == value)
        return;
    m_currentTime = value;
    Q_EMIT currentTimeChanged();
}

void AudioTranscriptPlaybackOwner::setDuration(double value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setIsPlaying(bool value)
{
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setIsAvailable(bool value)
{
    if (m_isAvailable == value)
        return;
    m_isAvailable = value;
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setLoadState(LoadState value)
{
    if (m_loadState == value)
        return;
    m_loadState = value;
    Q_EMIT changed();
}

void AudioTranscriptPlaybackOwner::setSpeed(float value)
{
    if (m_speed == value)
        return;
    m_speed = value;
    Q_EMIT changed();
}

} // namespace tavlin
