/*
 * Prepares one local audio file and then drives its player, publishing peaks, duration, position
 * and load state. A preparation gets the waveform from a shared cache or the loader, checks it,
 * has a player made, compares the lengths and installs the player. From then on the playback
 * policy holds position and play state, and the published fields are copied from it. A generation
 * counter ties preparations, progress loops and completion callbacks to one configuration, so that
 * late results of a replaced one are dropped. Coroutines hold the owner weakly, as it may be
 * destroyed while they wait.
 */
#include "engine/LocalAudioPlaybackOwner.h"

#include "core/FinishedTask.h"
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

bool isPositiveFiniteValue(double value)
{
    return std::isfinite(value) && value > 0;
}

// An expected length (the transcript's) differs from the decoded file's by up to a percent:
// the service measures the audio it transcribed, not this file.
bool expectedDurationAgrees(std::optional<double> expectedDuration, double waveformDuration)
{
    // Without an expected length there is nothing to contradict the waveform.
    if (!expectedDuration)
        return true;
    // The quarter-second floor governs files shorter than 25 s: a 10 s file may differ by 0.25 s,
    // a 100 s file by 1 s.
    return isPositiveFiniteValue(*expectedDuration) &&
           isApproximatelyEqual(*expectedDuration, waveformDuration, std::max(0.01 * waveformDuration, 0.25));
}

// The player's length must match the waveform's: AAC priming and padding differ between
// decoders by a few tens of milliseconds.
bool playerDurationAgrees(double playerDuration, double waveformDuration)
{
    // Much tighter than the check above: 0.05 s for a 10 s file and 0.2 s for a 100 s file.
    return isPositiveFiniteValue(playerDuration) &&
           isApproximatelyEqual(playerDuration, waveformDuration, std::max(0.002 * waveformDuration, 0.05));
}

} // namespace

LocalAudioPlaybackOwner::LocalAudioPlaybackOwner(LocalAudioPlaybackTraits traits,
                                                 LocalAudioWaveformLoader waveformLoader,
                                                 PlayerMaker playerMaker, StateObserver stateObserver,
                                                 AudioPlaybackScheduler scheduler, QObject *parent)
    : QObject(parent), m_traits(traits), m_waveformLoader(std::move(waveformLoader)),
      m_playerMaker(std::move(playerMaker)), m_stateObserver(std::move(stateObserver)),
      m_scheduler(std::move(scheduler))
{
}

// Ends without publishing anything. The completion handler is cleared before the player is
// stopped, so that stopping cannot call back into an object under destruction.
LocalAudioPlaybackOwner::~LocalAudioPlaybackOwner()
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

// Not a coroutine itself: the old playback is reset and the new state set to loading before this
// returns, and the returned task only waits for the preparation to end.
QCoro::Task<void>
LocalAudioPlaybackOwner::prepare(std::optional<QUrl> fileURL, std::optional<double> expectedDuration,
                                 std::optional<ExactLocalAudioWaveformIdentity> waveformIdentity,
                                 std::shared_ptr<ExactLocalAudioWaveformCache> waveformCache,
                                 std::optional<LocalAudioPlaybackPresentationIdentity> presentationIdentity,
                                 Predicate isCurrent, Predicate isArtifactCurrent)
{
    // An absent check counts as always current, so later code can call both without testing them.
    if (!isCurrent)
        isCurrent = [] { return true; };
    if (!isArtifactCurrent)
        isArtifactCurrent = [] { return true; };
    // A request that is already outdated returns before any field changes and leaves the present
    // playback alone.
    if (!isCurrent() || !isArtifactCurrent())
        return finishedTask();

    // Recorded even when there turns out to be no file and the requested fields stay empty, so
    // endPlaybackIfPresenting() can still match it.
    m_activePresentationIdentity = presentationIdentity;
    std::optional<QUrl> location;
    if (fileURL && !fileURL->isEmpty())
        location = standardizedFileURL(*fileURL);
    // The identity selects the waveform in the cache, so one that names another URL could bring
    // the peaks of another file. Without an identity the loader is called directly. The comparison
    // uses the standardized URL, so the identity has to carry that form.
    if (waveformIdentity && (!location || waveformIdentity->fileURL != *location))
        waveformIdentity.reset();

    // Repeating a request keeps its running load or its ready player. After a failed or
    // interrupted load both flags are false, so the same request starts afresh.
    if (location && location == m_requestedURL && waveformIdentity == m_requestedWaveformIdentity &&
        expectedDuration == m_requestedExpectedDuration &&
        presentationIdentity == m_requestedPresentationIdentity && (m_isLoading || m_isAvailable))
        return finishedTask();

    // Raised before the old task is cancelled and the state reset, so whatever these steps set off
    // already finds the old generation outdated.
    const std::uint64_t generation = ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    resetPlayback(LoadState::idle, false);
    if (!location)
        return finishedTask();

    m_requestedURL = location;
    m_requestedWaveformIdentity = waveformIdentity;
    m_requestedExpectedDuration = expectedDuration;
    m_requestedPresentationIdentity = presentationIdentity;
    publish(m_isLoading, true);
    publish(m_loadState, LoadState::loading);

    Request request{
        *location,  std::move(waveformIdentity),     expectedDuration,     std::move(waveformCache),
        generation, std::move(presentationIdentity), std::move(isCurrent), std::move(isArtifactCurrent)};
    // The task may run to its end inside launchTask(), and a notification it sends may start a
    // newer request. The handle is kept only if neither happened, as it would otherwise overwrite
    // the newer one.
    TaskHandle task = launchTask(m_traits.preparationTaskName,
                                 [self = QPointer(this), request = std::move(request)](std::stop_token stop) {
                                     return performPreparation(self, request, std::move(stop));
                                 });
    // A preparation that never waited has already ended.
    if (!task.isFinished() && m_configurationGeneration == generation)
        m_preparationTask = task;
    return task.waitForFinished();
}

// Static, with its arguments taken by value, so that they live in the coroutine's own frame and
// outlast both the owner and the lambda that started it. After each wait the owner is looked at
// again before it is used.
QCoro::Task<void> LocalAudioPlaybackOwner::performPreparation(QPointer<LocalAudioPlaybackOwner> self,
                                                              Request request, std::stop_token stop)
{
    if (!self)
        co_return;
    // Copied out of the owner, which can go away while the loader or the player maker is still
    // running.
    const LocalAudioWaveformLoader loader = self->m_waveformLoader;
    const PlayerMaker makePlayer = self->m_playerMaker;
    const qint64 peakCount = self->m_traits.peakCount;

    LocalAudioWaveformResult waveform;
    if (request.waveformIdentity && request.cache) {
        std::shared_ptr<ExactLocalAudioWaveformCache> cache = request.cache;
        ExactLocalAudioWaveformIdentity identity = *request.waveformIdentity;
        // The cache may share this decode with other requests, so it is not given the stop token;
        // the direct loader call below is.
        waveform = co_await cache->waveform(std::move(identity), peakCount, loader);
    } else {
        QUrl location = request.location;
        waveform = co_await loader(std::move(location), peakCount, stop);
    }
    if (!self)
        co_return;
    if (!waveform) {
        // A cancelled decode, such as one replaced in the cache, says nothing against the file and
        // ends as interrupted, not failed.
        self->endPreparation(request, std::holds_alternative<Cancelled>(waveform.error())
                                          ? LoadState::interrupted
                                          : LoadState::failed);
        co_return;
    }
    if (!self->continuesPreparation(request))
        co_return;
    // A path that became a link or something other than a file fails even though it decoded.
    if (!isRegularNonSymlinkFileURL(request.location) || !isExactWaveformValid(*waveform, peakCount) ||
        !expectedDurationAgrees(request.expectedDuration, waveform->duration)) {
        self->endPreparation(request, LoadState::failed);
        co_return;
    }

    QUrl location = request.location;
    PlayerResult player = co_await makePlayer(std::move(location), stop);
    if (!self)
        co_return;
    if (!player) {
        // The maker's error is itself the load state to publish.
        self->endPreparation(request, player.error());
        co_return;
    }
    if (!self->continuesPreparation(request))
        co_return;
    self->applyRate(**player);
    if (!playerDurationAgrees((*player)->duration(), waveform->duration)) {
        self->endPreparation(request, LoadState::failed);
        co_return;
    }
    // Asked once more because install() makes the player available without any check of its own.
    if (!self->continuesPreparation(request))
        co_return;
    self->install(std::move(*player), *waveform, request);
}

bool LocalAudioPlaybackOwner::isGenerationCurrent(const Request &request) const
{
    return m_configurationGeneration == request.generation;
}

bool LocalAudioPlaybackOwner::isRequestCurrent(const Request &request) const
{
    // The owner's own fields are compared first, so the caller's checks are not run for a request
    // that has already been replaced.
    if (!isGenerationCurrent(request) || m_activePresentationIdentity != request.presentationIdentity ||
        m_requestedPresentationIdentity != request.presentationIdentity)
        return false;
    if (!request.isCurrent() || !request.isArtifactCurrent())
        return false;
    // A check may itself have started another request.
    return isGenerationCurrent(request);
}

void LocalAudioPlaybackOwner::endPreparation(const Request &request, LoadState loadState)
{
    if (!isGenerationCurrent(request))
        return;
    resetPlayback(loadState, true);
    // The reset notifies the observer, which may start another preparation; the task handle of
    // that one must not be dropped here.
    if (isGenerationCurrent(request))
        m_preparationTask.reset();
}

bool LocalAudioPlaybackOwner::continuesPreparation(const Request &request)
{
    // A replaced request touches nothing, since the state now belongs to the newer one.
    if (!isGenerationCurrent(request))
        return false;
    if (isRequestCurrent(request))
        return true;
    // The request is still the latest one but a check has turned it down. The trait decides
    // whether that is published as an interruption or the published state stays as it was.
    if (m_traits.interruptsWhenNoLongerCurrent)
        endPreparation(request, LoadState::interrupted);
    else if (isGenerationCurrent(request))
        m_preparationTask.reset();
    return false;
}

void LocalAudioPlaybackOwner::install(std::shared_ptr<MaterialsAudioPlaying> player,
                                      const LocalAudioWaveform &waveform, const Request &request)
{
    const std::uint64_t generation = request.generation;
    // The handler carries the generation it was installed for, so a report from an earlier
    // configuration can be told apart in playerDidFinish().
    player->setCompletionHandler([self = QPointer(this), generation](bool successfully) {
        if (self)
            self->playerDidFinish(successfully, generation);
    });
    // The player and the policy are in place before availability is published, so a listener that
    // reacts by starting playback finds both.
    m_player = std::move(player);
    publish(m_waveformPeaks, QList<float>(waveform.peaks.begin(), waveform.peaks.end()));
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    // The waveform's length becomes the published duration; the player's own only had to agree
    // with it.
    m_playbackPolicy.duration = waveform.duration;
    publishPlaybackState();
    publish(m_isAvailable, true);
    publish(m_isLoading, false);
    publish(m_loadState, LoadState::available);
    notifyStateObserver();
    if (isGenerationCurrent(request))
        m_preparationTask.reset();
}

void LocalAudioPlaybackOwner::endPlayback()
{
    // Cancelling merely asks the preparation to stop; the new generation is what keeps its result
    // from being installed.
    ++m_configurationGeneration;
    if (m_preparationTask) {
        m_preparationTask->cancel();
        m_preparationTask.reset();
    }
    resetPlayback(LoadState::idle, false);
    m_activePresentationIdentity.reset();
}

void LocalAudioPlaybackOwner::endPlaybackIfPresenting(const LocalAudioPlaybackPresentationIdentity &identity)
{
    // If another presentation has taken over meanwhile, its playback goes on.
    if (m_activePresentationIdentity == identity)
        endPlayback();
}

void LocalAudioPlaybackOwner::reconcilePresentation(
    const std::optional<LocalAudioPlaybackPresentationIdentity> &identity)
{
    // Playback survives only if the identity is authoritative, is both the active and the
    // requested one, and a load was at least begun. A failed load counts as well, so its state
    // stays visible instead of being reset to idle.
    if (identity && identity->hasAuthoritativeLocalPlayback && identity == m_activePresentationIdentity &&
        identity == m_requestedPresentationIdentity && m_loadState != LoadState::idle) {
        std::optional<QUrl> fileURL;
        if (identity->fileURL && !identity->fileURL->isEmpty())
            fileURL = standardizedFileURL(*identity->fileURL);
        // The same identity is not enough: its file must still be the requested one, compared in
        // standardized form because m_requestedURL is stored that way.
        if (fileURL == m_requestedURL)
            return;
    }
    endPlayback();
}

void LocalAudioPlaybackOwner::togglePlayback()
{
    if (!m_player || !m_isAvailable)
        return;
    if (m_isPlaying) {
        pausePlayback();
        return;
    }
    // Starting at the end means starting over, so the policy and the player are both moved back to
    // zero.
    if (m_playbackPolicy.isAtEnd()) {
        m_playbackPolicy.currentTime = 0;
        m_player->setCurrentTime(0);
        publishPlaybackState();
    }
    applyRate(*m_player);
    // If the player refuses to start, the policy stays paused and no loop begins; a rewind made
    // above remains.
    if (!m_player->play())
        return;
    m_playbackPolicy.isPlaying = true;
    // What was noted about an earlier stop must not be counted against the new run.
    m_playbackPolicy.lastPlayingPosition.reset();
    m_playbackPolicy.graceSnapshot.reset();
    publishPlaybackState();
    // Comes after publishing, because the loop ends as soon as it finds m_isPlaying false.
    startProgressLoop(m_configurationGeneration);
    notifyStateObserver();
}

void LocalAudioPlaybackOwner::pausePlayback()
{
    if (!m_player || !m_isAvailable)
        return;
    // The loop goes first, so that it does not sample the player pausing and take this for the end
    // of playback.
    cancelProgressTask();
    if (m_isPlaying) {
        // The player's state and position are read before it is paused, while they still describe
        // the running playback.
        m_playbackPolicy.pause(m_player->isPlaying(), m_player->currentTime());
        m_player->pause();
        publishPlaybackState();
        // Moves the player to the position the policy settled on, so that the next start resumes
        // where the display stands.
        m_player->setCurrentTime(m_currentTime);
    }
    notifyStateObserver();
}

void LocalAudioPlaybackOwner::seek(double time)
{
    // A time the policy rejects changes nothing and notifies nobody.
    if (!m_playbackPolicy.seek(time))
        return;
    publishPlaybackState();
    if (m_player)
        m_player->setCurrentTime(m_playbackPolicy.currentTime);
    notifyStateObserver();
}

void LocalAudioPlaybackOwner::startProgressLoop(std::uint64_t generation)
{
    // At most one loop may follow the player, so a previous one is cancelled before the next is
    // launched.
    cancelProgressTask();
    TaskHandle task =
        launchTask(m_traits.progressTaskName, [self = QPointer(this), generation](std::stop_token stop) {
            return followProgress(self, generation, std::move(stop));
        });
    if (!task.isFinished())
        m_progressTask = task;
}

QCoro::Task<void> LocalAudioPlaybackOwner::followProgress(QPointer<LocalAudioPlaybackOwner> self,
                                                          std::uint64_t generation, std::stop_token stop)
{
    if (!self)
        co_return;
    AudioPlaybackProgressOwner owner;
    // The callbacks below use the owner, and sample also the player, without testing them; they
    // rely on this condition having just held.
    owner.isFollowing = [self, generation, stop] {
        return !stop.stop_requested() && self && self->m_configurationGeneration == generation &&
               self->m_isPlaying && self->m_player;
    };
    // Returned by reference, so the loop changes the owner's policy in place and publish then
    // copies the outcome to the fields.
    owner.policy = [self]() -> AudioPlaybackTransitionPolicy & { return self->m_playbackPolicy; };
    owner.sample = [self] {
        const MaterialsAudioPlaying &player = *self->m_player;
        const float rate = self->playbackRate(player);
        std::optional<double> window;
        // The window is in seconds of the file: at double rate, 0.1 s of playback covers 0.2 s. A
        // rate that is zero, negative or not finite gives no window.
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
    // Nothing after this wait uses the owner, which may be gone by then.
    co_await std::move(following);
}

void LocalAudioPlaybackOwner::cancelProgressTask()
{
    if (m_progressTask) {
        m_progressTask->cancel();
        m_progressTask.reset();
    }
}

// Expects the policy to have decided on the stop and the final position already; this only carries
// them over to the player and the published fields.
void LocalAudioPlaybackOwner::settleStoppedPlayback()
{
    if (m_player)
        m_player->pause();
    publishPlaybackState();
    // m_currentTime has just been taken from the policy, so the player is set to the published
    // position.
    if (m_player)
        m_player->setCurrentTime(m_currentTime);
    // The progress loop reaches this line through its own settle callback, in which case it is
    // asking itself to stop.
    cancelProgressTask();
    notifyStateObserver();
}

void LocalAudioPlaybackOwner::playerDidFinish(bool successfully, std::uint64_t generation)
{
    // The progress loop may have settled the stop first; the policy is then no longer playing and
    // the report is ignored.
    if (m_configurationGeneration != generation || !m_player || !m_playbackPolicy.isPlaying)
        return;
    const double time = m_player->currentTime();
    const double length = m_player->duration();
    // A report is also ignored while the player says it is still playing and its position is short
    // of the end.
    if (m_player->isPlaying() && !isPlayerTimeAtEnd(time, length))
        return;
    m_playbackPolicy.reset(successfully, m_playbackPolicy.timelineEditRevision, time);
    settleStoppedPlayback();
}

void LocalAudioPlaybackOwner::resetPlayback(LoadState loadState, bool preserveRequest)
{
    cancelProgressTask();
    if (m_player) {
        // Cleared before stopping, so that this stop is not reported as the end of playback.
        m_player->setCompletionHandler({});
        m_player->stop();
        m_player.reset();
    }
    // Preserved after a failed or interrupted preparation, so that reconcilePresentation() can
    // still recognise the request and keep its load state.
    if (!preserveRequest) {
        m_requestedURL.reset();
        m_requestedWaveformIdentity.reset();
        m_requestedExpectedDuration.reset();
        m_requestedPresentationIdentity.reset();
    }
    publish(m_waveformPeaks, QList<float>());
    setCurrentTime(0);
    publish(m_duration, 0.0);
    publish(m_isPlaying, false);
    publish(m_isAvailable, false);
    publish(m_isLoading, false);
    publish(m_loadState, loadState);
    // Runs with the published fields already cleared but the old policy still in place; the policy
    // is replaced right after.
    didResetPlayback();
    m_playbackPolicy = AudioPlaybackTransitionPolicy{};
    publishPlaybackState();
    notifyStateObserver();
}

void LocalAudioPlaybackOwner::publishPlaybackState()
{
    // Copies one way only: a change to these three values has to be made in the policy, or the
    // next call overwrites it.
    setCurrentTime(m_playbackPolicy.currentTime);
    publish(m_duration, m_playbackPolicy.duration);
    publish(m_isPlaying, m_playbackPolicy.isPlaying);
}

void LocalAudioPlaybackOwner::notifyStateObserver()
{
    if (m_stateObserver)
        m_stateObserver(LocalAudioPlaybackState{m_currentTime, m_duration, m_isPlaying, m_isAvailable});
}

void LocalAudioPlaybackOwner::setCurrentTime(double value)
{
    // The position has its own signal, sent at once when the value changes; publishChanges() does
    // not cover it.
    if (m_currentTime == value)
        return;
    m_currentTime = value;
    Q_EMIT currentTimeChanged();
}

void LocalAudioPlaybackOwner::publishChanges()
{
    // The values announced last are kept in m_published, and a property's signal goes out only
    // when update() reports a change; changed() goes out on every call.
    if (m_published.waveformPeaks.update(waveformPeaks()))
        Q_EMIT waveformPeaksChanged();
    if (m_published.duration.update(duration()))
        Q_EMIT durationChanged();
    if (m_published.isPlaying.update(isPlaying()))
        Q_EMIT isPlayingChanged();
    if (m_published.isAvailable.update(isAvailable()))
        Q_EMIT isAvailableChanged();
    if (m_published.isLoading.update(isLoading()))
        Q_EMIT isLoadingChanged();
    if (m_published.loadState.update(loadState()))
        Q_EMIT loadStateChanged();
    Q_EMIT changed();
}

} // namespace tavlin
