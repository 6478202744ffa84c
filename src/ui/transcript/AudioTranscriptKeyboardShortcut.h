#pragma once

namespace tavlin {

// The keys that drive transcript playback while the transcript stage is on screen.
enum class AudioTranscriptKeyboardShortcut {
    togglePlayback, // Space
    seekBackward,   // Left Arrow
    seekForward,    // Right Arrow
    nextSpeaker,    // N, only where the layout types a Latin "n" with it
};

} // namespace tavlin
