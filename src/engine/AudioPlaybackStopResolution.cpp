/*
 * Decides what a stop means from the player's values alone, keeping no state. The player's own
 * position is judged first, then its playing flag, and the last position seen while playing serves
 * as the fallback for a stop that is not at the end.
 */
#include "engine/AudioPlaybackStopResolution.h"

#include "engine/PlaybackNumbers.h"

#include <cmath>

namespace tavlin {

namespace {

constexpr double stopEndTolerance = 0.001;

bool isPositiveFiniteTime(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

bool isPlayerTimeAtEnd(double time, double duration)
{
    // With a length of 10, a time of 9.9995 is at the end and 9.99 is not.
    return std::isfinite(time) && isPositiveFiniteTime(duration) &&
           (time >= duration || isApproximatelyEqual(time, duration, stopEndTolerance));
}

AudioPlaybackStopResolution resolvePlaybackStop(bool playerIsPlaying, double time, double duration,
                                                std::optional<double> lastPlayingPosition,
                                                std::optional<double> lastPositionWindow)
{
    // Catches a player that finished but no longer says so: time 0, length 10, last playing
    // position 9.8 and a window of 0.25 give reachedEnd, as 0.2 lies inside the window.
    const auto stoppedNearEnd = [&] {
        return lastPlayingPosition && std::isfinite(*lastPlayingPosition) && std::isfinite(duration) &&
               lastPositionWindow &&
               isApproximatelyEqual(*lastPlayingPosition, duration, *lastPositionWindow);
    };
    const auto stopped = [&] {
        return stoppedNearEnd() ? AudioPlaybackStopResolution::reachedEnd
                                : AudioPlaybackStopResolution::stoppedAt;
    };
    if (!std::isfinite(time) || !isPositiveFiniteTime(duration))
        return playerIsPlaying ? AudioPlaybackStopResolution::resume : stopped();
    // Tested before the playing flag, so a player that still reports playing at its end counts as
    // finished.
    if (isPlayerTimeAtEnd(time, duration))
        return AudioPlaybackStopResolution::reachedEnd;
    return playerIsPlaying ? AudioPlaybackStopResolution::resume : stopped();
}

} // namespace tavlin
