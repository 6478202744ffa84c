#pragma once

namespace tavlin {

// What a local audio playback owner tells its state observer.
struct LocalAudioPlaybackState
{
    double currentTime = 0;
    double duration = 0;
    bool isPlaying = false;
    bool isAvailable = false;

    bool operator==(const LocalAudioPlaybackState &) const = default;
};

} // namespace tavlin
