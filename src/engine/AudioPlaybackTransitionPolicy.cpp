#include "engine/AudioPlaybackTransitionPolicy.h"

#include "engine/PlaybackNumbers.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

constexpr double endTolerance = 0.001;

} // namespace

double AudioPlaybackTransitionPolicy::clamped(double time) const
{
    if (!std::isfinite(time))
        return 0;
    return std::clamp(time, 0.0, std::max(duration, 0.0));
}

AudioPlaybackTransitionPolicy::Stop
AudioPlaybackTransitionPolicy::classifyStop(bool playerIsPlaying, double playerTime, double playerDuration)
{
    if (!isPlaying)
        return Stop::notPlaying;
    if (playerIsPlaying) {
        if (!std::isfinite(playerTime)) {
            currentTime = 0;
            return Stop::stillPlaying;
        }
        currentTime = clamped(playerTime);
        lastPlayingPosition = playerTime;
        const bool knownDuration = std::isfinite(playerDuration) && playerDuration > 0;
        if (!knownDuration ||
            (playerTime < playerDuration && !isApproximatelyEqual(playerTime, playerDuration, endTolerance)))
            return Stop::stillPlaying;
    }
    graceSnapshot = GraceSnapshot{lastPlayingPosition.value_or(currentTime), timelineEditRevision};
    return Stop::stopped;
}

double AudioPlaybackTransitionPolicy::reset(bool finished, std::uint64_t editRevision, double stopPosition)
{
    double position = 0;
    if (finished)
        position = duration;
    else if (editRevision != timelineEditRevision)
        position = clamped(currentTime);
    else
        position = clamped(stopPosition);
    currentTime = position;
    isPlaying = false;
    lastPlayingPosition.reset();
    graceSnapshot.reset();
    return position;
}

void AudioPlaybackTransitionPolicy::pause(bool playerIsPlaying, double playerTime)
{
    currentTime = playerIsPlaying ? clamped(playerTime) : clamped(currentTime);
    isPlaying = false;
    lastPlayingPosition.reset();
    graceSnapshot.reset();
}

} // namespace tavlin
