#pragma once

namespace tavlin {

// What the materials playback owner tells its state observer.
struct MaterialsAudioPlaybackState
{
    double currentTime = 0;
    double duration = 0;
    bool isPlaying = false;
    bool isAvailable = false;

    bool operator==(const MaterialsAudioPlaybackState &) const = default;
};

} // namespace tavlin
