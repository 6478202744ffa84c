/*
 * Runs one loop that samples the player, lets the policy classify the sample and publishes it,
 * then sleeps 100 ms or gives a stop 250 ms before deciding it. The policy carries the state
 * across suspensions, so the owner is asked again after each sleep before anything else is
 * touched. A cancelled sleep ends the loop without settling.
 */
#include "engine/AudioPlaybackProgress.h"

#include "engine/AudioPlaybackStopResolution.h"

#include <chrono>

namespace tavlin {

using namespace std::chrono_literals;

namespace {

constexpr auto playingSampleInterval = 100ms;
constexpr auto stopGracePeriod = 250ms;

} // namespace

QCoro::Task<void> followPlaybackProgress(AudioPlaybackProgressOwner owner,
                                         AudioPlaybackScheduler::SleepOperation sleep, std::stop_token stop)
{
    using Stop = AudioPlaybackTransitionPolicy::Stop;
    while (owner.isFollowing()) {
        const AudioPlaybackSample now = owner.sample();
        const Stop sampled = owner.policy().classifyStop(now.playing, now.time, now.duration);
        if (sampled == Stop::notPlaying)
            co_return;
        owner.publish();
        if (sampled == Stop::stillPlaying) {
            const Cancellable<void> slept = co_await sleep(playingSampleInterval, stop);
            if (!slept)
                co_return;
            continue;
        }

        const Cancellable<void> graced = co_await sleep(stopGracePeriod, stop);
        // A pause or another playback may have come during the sleep, so isFollowing is checked
        // before policy() is called.
        if (!graced || !owner.isFollowing())
            co_return;
        AudioPlaybackTransitionPolicy &policy = owner.policy();
        if (!policy.isPlaying || !policy.graceSnapshot)
            co_return;
        const AudioPlaybackSample after = owner.sample();
        const AudioPlaybackStopResolution resolution = resolvePlaybackStop(
            after.playing, after.time, after.duration, policy.lastPlayingPosition, after.lastPositionWindow);
        if (resolution == AudioPlaybackStopResolution::resume) {
            // The next pass samples at once, without a sleep first.
            policy.graceSnapshot.reset();
            continue;
        }
        // Copied because reset clears graceSnapshot. Its revision is older than the policy's when
        // the user sought during the grace period, and reset then keeps the sought position.
        const AudioPlaybackTransitionPolicy::GraceSnapshot snapshot = *policy.graceSnapshot;
        policy.reset(resolution == AudioPlaybackStopResolution::reachedEnd, snapshot.timelineEditRevision,
                     snapshot.stoppedPosition);
        owner.settle();
        co_return;
    }
}

} // namespace tavlin
