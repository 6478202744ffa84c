#include "engine/MaterialsAudioPlaybackOwner.h"

#include "core/FinishedTask.h"
#include "engine/AudioPlaybackProgress.h"
#include "engine/AudioPlaybackStopResolution.h"
#include "engine/PlaybackNumbers.h"
#include "platform/LocalFilePath.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

constexpr double finishedStopTolerance = 0.1;

// The player's length must match the waveform's: AAC priming and padding differ between
// decoders by a few tens of milliseconds.
double durationTolerance(double waveformDuration)
{
    return std::max(0.002 * waveformDuration, 0.05);
}

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

template<class Failure> bool isCancellation(const Failure &failure)
{
    return std::holds_alternative<Cancelled>(failure);
}

} // namespace

MaterialsAudioPlaybackOwner::MaterialsAudioPlaybackOwner(LocalAudioWaveformLoader waveformLoader,
                                                         MaterialsAudioPlayerFactory playerFactory,
                                                         StateObserver stateObserver,
                                                         AudioPlaybackScheduler scheduler, QObject *parent)
    : QObject(parent), m_waveformLoader(std::move(waveformLoader)), m_playerFactory(std::move(playerFactory)),
      m_stateObserver(std::move(stateObserver)), m_scheduler(std::move(scheduler))
{
}

MaterialsAudioPlaybackOwner::~MaterialsAudioPlaybackOwner()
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

QCoro::Task<void> MaterialsAudioPlaybackOwner::configure(
    std::optional<QUrl> url, std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
    std::shared_ptr<ExactLocalAudioWaveformCache> cache,
    std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity, Predicate isCurrent,
    Predicate isEligible)
{
    if (!isEligible)
        isEligible = [] { return true; };
    if ((isCurrent && !isCurrent()) || !isEligible())
        return finishedTask();

    m_activePresentationIdentity = presentationIdentity;
    std::optional<QUrl> location;
    if (url && !url->isEmpty())
        location = standardizedFileURL(*url);
    if (waveformIdentity && (!location || waveformIdentity->fileURL != *location))
        waveformIdentity.reset();

    if (location && location == m_requestedURL && waveformIdentity == m_requestedWaveformIdentity &&
        presentationIdentity == m_requestedPresentationIdentity && (m_isLoading || m_isAvailable))
        return finishedTask();

    const std::uint64_t generation = ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    reset(LoadState::idle, false);
    if (!location)
        return finishedTask();

    m_requestedURL = location;
    m_requestedWaveformIdentity = waveformIdentity;
    m_requestedPresentationIdentity = presentationIdentity;
    setIsLoading(true);
    setLoadState(LoadState::loading);

    Request request{*location,
                    std::move(waveformIdentity),
                    std::move(cache),
                    generation,
                    presentationIdentity,
                    isCurrent ? std::move(isCurrent) : Predicate([] { return true; }),
                    std::move(isEligible)};
    TaskHandle task = launchTask("materials audio preparation",
                                 [self = QPointer(this), request = std::move(request)](std::stop_token stop) {
                                     return prepare(self, request, std::move(stop));
                                 });
    // A preparation that never waited has already ended.
    if (!task.isFinished() && m_configurationGeneration == generation)
        m_preparationTask = task;
    return task.waitForFinished();
}

QCoro::Task<void> MaterialsAudioPlaybackOwner::prepare(QPointer<MaterialsAudioPlaybackOwner> self,
                                                       Request request, std::stop_token stop)
{
    if (!self)
        co_return;
    const LocalAudioWaveformLoader loader = self->m_waveformLoader;
    const MaterialsAudioPlayerFactory factory = self->m_playerFactory;

    LocalAudioWaveformResult waveform;
    if (request.waveformIdentity && request.cache) {
        std::shared_ptr<ExactLocalAudioWaveformCache> cache = request.cache;
        ExactLocalAudioWaveformIdentity identity = *request.waveformIdentity;
        waveform = co_await cache->waveform(std::move(identity), peakCount, loader);
    } else {
        QUrl location = request.location;
        waveform = co_await loader(std::move(location), peakCount, stop);
    }

    [&] {
        if (!self)
            return;
        if (!waveform) {
            self->failPreparation(request, isCancellation(waveform.error()));
            return;
        }
        if (!self->isStillCurrent(request))
            return;
        if (!isRegularNonSymlinkFileURL(request.location) || !isExactWaveformValid(*waveform, peakCount)) {
            self->reset(LoadState::failed, true);
            waveform = std::unexpected(LocalAudioWaveformFailure(LocalAudioWaveformError::invalidRequest));
        }
    }();
    if (!self || !waveform || !self->isStillCurrent(request)) {
        if (self && self->m_configurationGeneration == request.generation)
            self->m_preparationTask.reset();
        co_return;
    }

    QUrl location = request.location;
    MaterialsAudioPlayerResult player = co_await factory(std::move(location), stop);
    if (self) {
        if (!player) {
            self->failPreparation(request, isCancellation(player.error()));
        } else if (self->isStillCurrent(request)) {
            const double playerDuration = (*player)->duration();
            if (!isPositiveFinite(playerDuration) ||
                !isApproximatelyEqual(playerDuration, waveform->duration,
                                      durationTolerance(waveform->duration)))
                self->reset(LoadState::failed, true);
            else if (self->isStillCurrent(request))
                self->install(std::move(*player), *waveform, request);
        }
        if (self->m_configurationGeneration == request.generation)
            self->m_preparationTask.reset();
    }
}

bool MaterialsAudioPlaybackOwner::isStillCurrent(const Request &request) const
{
    return m_configurationGeneration == request.generation &&
           m_activePresentationIdentity == request.presentationIdentity &&
           m_requestedPresentationIdentity == request.presentationIdentity && request.isCurrent() &&
           request.isEligible();
}

void MaterialsAudioPlaybackOwner::failPreparation(const Request &request, bool wasCancelled)
{
    if (m_configurationGeneration == request.generation)
        reset(wasCancelled ? LoadState::interrupted : LoadState::failed, true);
}

void MaterialsAudioPlaybackOwner::install(std::shared_ptr<MaterialsAudioPlaying> player,
                                          const LocalAudioWaveform &waveform, const Request &request)
{
    const std::uint64_t generation = request.generation;
    player->setCompletionHandler([self = QPointer(this), generation](bool successfully) {
        if (self)
            self->playerDidFinish(successfully, generation);
    });
    m_player = std::move(player);
    m_configuredURL = request.location;
    setWaveformPeaks(QList<float>(waveform.peaks.begin(), waveform.peaks.end()));
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    m_playbackPolicy.duration = waveform.duration;
    publishPolicyState();
    setIsAvailable(true);
    setIsLoading(false);
    setLoadState(LoadState::available);
    notifyStateObserver();
}

void MaterialsAudioPlaybackOwner::togglePlayback()
{
    if (!m_player || !m_isAvailable)
        return;
    if (m_isPlaying) {
        m_playbackPolicy.pause(m_player->isPlaying(), m_player->currentTime());
        m_player->pause();
        publishPolicyState();
        m_player->setCurrentTime(m_currentTime);
        cancelProgressTask();
        notifyStateObserver();
        return;
    }
    if (m_playbackPolicy.isAtEnd()) {
        m_playbackPolicy.currentTime = 0;
        m_player->setCurrentTime(0);
        publishPolicyState();
    }
    if (!m_player->play())
        return;
    m_playbackPolicy.isPlaying = true;
    m_playbackPolicy.lastPlayingPosition.reset();
    m_playbackPolicy.graceSnapshot.reset();
    publishPolicyState();
    startProgressUpdates(m_configurationGeneration);
    notifyStateObserver();
}

void MaterialsAudioPlaybackOwner::seek(double time)
{
    if (!m_playbackPolicy.seek(time))
        return;
    publishPolicyState();
    if (m_player)
        m_player->setCurrentTime(m_playbackPolicy.currentTime);
    notifyStateObserver();
}

void MaterialsAudioPlaybackOwner::startProgressUpdates(std::uint64_t generation)
{
    cancelProgressTask();
    TaskHandle task =
        launchTask("materials audio progress", [self = QPointer(this), generation](std::stop_token stop) {
            return followProgress(self, generation, std::move(stop));
        });
    if (!task.isFinished())
        m_progressTask = task;
}

QCoro::Task<void> MaterialsAudioPlaybackOwner::followProgress(QPointer<MaterialsAudioPlaybackOwner> self,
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
        MaterialsAudioPlaying &player = *self->m_player;
        return AudioPlaybackSample{player.isPlaying(), player.currentTime(), player.duration(),
                                   finishedStopTolerance};
    };
    owner.publish = [self] {
        self->publishPolicyState();
        self->notifyStateObserver();
    };
    owner.settle = [self] { self->pausePlayerAndSync(); };
    QCoro::Task<void> following =
        followPlaybackProgress(std::move(owner), self->m_scheduler.sleepOperation, stop);
    co_await std::move(following);
}

void MaterialsAudioPlaybackOwner::cancelProgressTask()
{
    if (m_progressTask) {
        m_progressTask->cancel();
        m_progressTask.reset();
    }
}

void MaterialsAudioPlaybackOwner::pausePlayerAndSync()
{
    if (m_player)
        m_player->pause();
    publishPolicyState();
    if (m_player)
        m_player->setCurrentTime(m_currentTime);
    cancelProgressTask();
    notifyStateObserver();
}

void MaterialsAudioPlaybackOwner::playerDidFinish(bool successfully, std::uint64_t generation)
{
    if (m_configurationGeneration != generation || !m_player || !m_playbackPolicy.isPlaying)
        return;
    const double time = m_player->currentTime();
    const double length = m_player->duration();
    if (m_player->isPlaying() && !isPlayerTimeAtEnd(time, length))
        return;
    m_playbackPolicy.reset(successfully, m_playbackPolicy.timelineEditRevision, time);
    pausePlayerAndSync();
}

void MaterialsAudioPlaybackOwner::deactivate()
{
    ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    reset(LoadState::idle, false);
    m_activePresentationIdentity.reset();
}

void MaterialsAudioPlaybackOwner::deactivate(const LocalAudioPlaybackPresentationIdentity &ifPresenting)
{
    if (m_activePresentationIdentity == ifPresenting)
        deactivate();
}

void MaterialsAudioPlaybackOwner::reconcilePresentation(
    const std::optional<LocalAudioPlaybackPresentationIdentity> &identity)
{
    if (!identity || !identity->hasAuthoritativeLocalPlayback) {
        deactivate();
        return;
    }
    std::optional<QUrl> fileURL;
    if (identity->fileURL && !identity->fileURL->isEmpty())
        fileURL = standardizedFileURL(*identity->fileURL);
    if (identity == m_activePresentationIdentity && identity == m_requestedPresentationIdentity &&
        m_requestedURL == fileURL && m_loadState != LoadState::idle)
        return;
    deactivate();
}

void MaterialsAudioPlaybackOwner::reset(LoadState loadState, bool preservingRequest)
{
    cancelProgressTask();
    if (m_player) {
        m_player->setCompletionHandler({});
        m_player->stop();
        m_player.reset();
    }
    m_configuredURL.reset();
    if (!preservingRequest) {
        m_requestedURL.reset();
        m_requestedWaveformIdentity.reset();
        m_requestedPresentationIdentity.reset();
    }
    setWaveformPeaks({});
    setCurrentTime(0);
    setDuration(0);
    setIsPlaying(false);
    setIsAvailable(false);
    setIsLoading(false);
    setLoadState(loadState);
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    publishPolicyState();
    notifyStateObserver();
}

void MaterialsAudioPlaybackOwner::publishPolicyState()
{
    setCurrentTime(m_playbackPolicy.currentTime);
    setDuration(m_playbackPolicy.duration);
    setIsPlaying(m_playbackPolicy.isPlaying);
}

void MaterialsAudioPlaybackOwner::notifyStateObserver()
{
    if (m_stateObserver)
        m_stateObserver(MaterialsAudioPlaybackState{m_currentTime, m_duration, m_isPlaying, m_isAvailable});
}

void MaterialsAudioPlaybackOwner::setWaveformPeaks(QList<float> peaks)
{
    if (m_waveformPeaks == peaks)
        return;
    m_waveformPeaks = std::move(peaks);
    Q_EMIT changed();
}

void MaterialsAudioPlaybackOwner::setCurrentTime(double value)
{
    if (m_currentTime == value)
        return;
    m_currentTime = value;
    Q_EMIT currentTimeChanged();
}

void MaterialsAudioPlaybackOwner::setDuration(double value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    Q_EMIT changed();
}

void MaterialsAudioPlaybackOwner::setIsPlaying(bool value)
{
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    Q_EMIT changed();
}

void MaterialsAudioPlaybackOwner::setIsAvailable(bool value)
{
    if (m_isAvailable == value)
        return;
    m_isAvailable = value;
    Q_EMIT changed();
}

void MaterialsAudioPlaybackOwner::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT changed();
}

void MaterialsAudioPlaybackOwner::setLoadState(LoadState value)
{
    if (m_loadState == value)
        return;
    m_loadState = value;
    Q_EMIT changed();
}

} // namespace tavlin
