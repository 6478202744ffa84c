#pragma once

#include "content/AudioTranscriptStudioModel.h"
#include "ui/transcript/AudioTranscriptKeyboardShortcut.h"

#include <functional>
#include <optional>

namespace tavlin {

// What the transcript stage lets the keyboard shortcuts do: its playback owner's operations and its
// own selection. Every closure runs on the main thread.
struct AudioTranscriptKeyboardShortcutTarget
{
    static constexpr double seekStepSeconds = 15;

    std::function<bool()> isPlaybackAvailable;
    std::function<double()> currentTime;
    std::function<void()> togglePlayback;     // pauses while playing, plays otherwise
    std::function<void(double seconds)> seek; // clamps to the playable range itself
    std::function<void(const AudioTranscriptSegment &)> selectSegment;
    std::function<const AudioTranscriptStudioModel *()> studioModel; // none before the first build
};

// Carries out one shortcut; nothing happens unless the target's playback is available at this moment.
void performAudioTranscriptKeyboardShortcut(AudioTranscriptKeyboardShortcut shortcut,
                                            const AudioTranscriptKeyboardShortcutTarget &target);

// Where the jump to the next speaker lands from `currentTime`: the first segment starting more than
// a millisecond later whose label, exactly as stored, differs from the one heard now (any labelled one
// when nothing is heard); failing that, the first such segment from the start of the transcript.
std::optional<AudioTranscriptSegment>
audioTranscriptNextSpeakerSegment(const AudioTranscriptStudioModel &model, double currentTime);

} // namespace tavlin
