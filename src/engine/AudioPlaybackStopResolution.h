#pragma once

#include <optional>

namespace tavlin {

// Whether a player's own position counts as its end: a finite position at, past or within a
// millisecond of a finite positive length.
bool isPlayerTimeAtEnd(double time, double duration);

// What a stop that a playback owner saw means once its grace period has passed.
enum class AudioPlaybackStopResolution {
    resume,     // the player plays again: keep following it
    reachedEnd, // settle at the end
    stoppedAt,  // settle where it stopped (or where the user sought meanwhile)
};

// Decides a stop from the player's state after the grace period. A player that stopped by
// itself without a usable position or length still counts as finished when the last position
// seen while it played was within `lastPositionWindow` seconds of its length; no window: never.
AudioPlaybackStopResolution resolvePlaybackStop(bool playerIsPlaying, double time, double duration,
                                                std::optional<double> lastPlayingPosition,
                                                std::optional<double> lastPositionWindow);

} // namespace tavlin
