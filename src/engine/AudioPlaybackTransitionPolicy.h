#pragma once

#include <cstdint>
#include <optional>

namespace tavlin {

// The play position and playing flag that a playback owner publishes, and what it needs to
// tell a real end of playback from a stop that a seek or a stall caused.
struct AudioPlaybackTransitionPolicy
{
    struct GraceSnapshot
    {
        double stoppedPosition = 0;
        std::uint64_t timelineEditRevision = 0;

        bool operator==(const GraceSnapshot &) const = default;
    };

    // What one sample of the player means.
    enum class Stop : int {
        stillPlaying = 0, // the policy took the new position
        stopped = 1,      // the player stopped or reached its end; a grace snapshot was taken
        notPlaying = 2,   // the policy is not playing; nothing changed
    };

    double currentTime = 0;
    double duration = 0;
    bool isPlaying = false;
    std::uint64_t timelineEditRevision = 0; // increased at every seek
    std::optional<double> lastPlayingPosition;
    std::optional<GraceSnapshot> graceSnapshot;

    Stop classifyStop(bool playerIsPlaying, double playerTime, double playerDuration);
    // Ends playing; returns the new position: the duration when finished, the sought
    // position when the user sought since the stop, else the stop position.
    double reset(bool finished, std::uint64_t editRevision, double stopPosition);
    void pause(bool playerIsPlaying, double playerTime);

    // Moves to the clamped target and counts the seek; a target that is not finite is
    // ignored (returns false).
    bool seek(double target);
    // Whether playback has to start over from 0 because the position is at the end.
    bool isAtEnd() const;

    // `time` clamped to 0 ... max(duration, 0), a NaN duration counting as 0; 0 when `time`
    // is not finite.
    double clamped(double time) const;

    // |a - b| <= tolerance + 4 units in the last place of the largest of a, b and tolerance.
    // Never true for an `a` that is not finite; a `b` or tolerance that is not finite adds
    // no unit.
    static bool isApproximatelyEqual(double a, double b, double tolerance);

    bool operator==(const AudioPlaybackTransitionPolicy &) const = default;
};

} // namespace tavlin
