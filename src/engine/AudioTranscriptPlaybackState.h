#pragma once

namespace tavlin {

// What the transcript playback owner tells its state observer.
struct AudioTranscriptPlaybackState
{
    double currentTime = 0;
    double duration = 0;
    bool isPlaying = false;
    bool isAvailable = false;

    bool operator==(const AudioTranscriptPlaybackState &) const = default;
};

} // namespace tavlin
