/*
 * Keeps the published position and turns player samples into transitions. classifyStop records
 * positions while playing and takes a snapshot at a stop; reset later uses that snapshot's
 * revision to tell whether a seek came in between. Both reset and pause end playing and clear the
 * last playing position and the snapshot, so nothing leaks into the next playback.
 */
#include "engine/AudioPlaybackTransitionPolicy.h"

#include "engine/PlaybackNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

constexpr double endTolerance = 0.001;

// NaN counts as 0.
double nonNegative(double value)
{
    return value > 0 ? value : 0;
}

} // namespace

double AudioPlaybackTransitionPolicy::clamped(double time) const
{
    if (!std::isfinite(time))
        return 0;
    return std::min(nonNegative(time), nonNegative(duration));
}

bool AudioPlaybackTransitionPolicy::isApproximatelyEqual(double a, double b, double tolerance)
{
    return tavlin::isApproximatelyEqual(a, b, tolerance);
}

AudioPlaybackTransitionPolicy::Stop
AudioPlaybackTransitionPolicy::classifyStop(bool playerIsPlaying, double playerTime, double playerDuration)
{
    if (!isPlaying)
        return Stop::notPlaying;
    if (playerIsPlaying) {
        // Publishes 0 but leaves lastPlayingPosition alone, so a later stop can still refer to the
        // last finite position.
        if (!std::isfinite(playerTime)) {
            currentTime = 0;
            return Stop::stillPlaying;
        }
        currentTime = clamped(playerTime);
        // Kept unclamped, as the player gave it.
        lastPlayingPosition = playerTime;
        const bool knownDuration = std::isfinite(playerDuration) && playerDuration > 0;
        // Without a known length no end can be recognised, so playing goes on. A player at its end
        // falls through and is treated as a stop.
        if (!knownDuration ||
            (playerTime < playerDuration && !isApproximatelyEqual(playerTime, playerDuration, endTolerance)))
            return Stop::stillPlaying;
    }
    // currentTime stands in when no finite position was seen while playing.
    graceSnapshot = GraceSnapshot{lastPlayingPosition.value_or(currentTime), timelineEditRevision};
    return Stop::stopped;
}

double AudioPlaybackTransitionPolicy::reset(bool finished, std::uint64_t editRevision, double stopPosition)
{
    // With a snapshot at 4.2 and revision 3, a seek to 7 raises the revision to 4, so reset(false,
    // 3, 4.2) gives 7; without the seek it gives 4.2.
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

bool AudioPlaybackTransitionPolicy::seek(double target)
{
    // Checked first because clamped would turn such a target into 0 and move the position.
    if (!std::isfinite(target))
        return false;
    ++timelineEditRevision;
    currentTime = clamped(target);
    return true;
}

bool AudioPlaybackTransitionPolicy::isAtEnd() const
{
    // The negated comparison makes a NaN position or duration count as the end. With a duration of
    // 10, 9.9995 is at the end and 9.998 is not.
    return !(currentTime < duration - endTolerance);
}

} // namespace tavlin
