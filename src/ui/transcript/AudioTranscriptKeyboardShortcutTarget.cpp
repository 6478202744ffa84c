/*
 * Maps a keyboard shortcut to calls on the stage's closures, and finds the segment that the
 * speaker jump lands on. Availability is asked first, and each closure is checked before use, so a
 * partly filled target simply does less. The speaker jump reads the model and the current time,
 * searches forward and then from the start, and selects the result before seeking to it.
 */
#include "ui/transcript/AudioTranscriptKeyboardShortcutTarget.h"

namespace tavlin {

std::optional<AudioTranscriptSegment>
audioTranscriptNextSpeakerSegment(const AudioTranscriptStudioModel &model, double currentTime)
{
    const std::optional<AudioTranscriptSegment> heard = model.activeLookup(currentTime).segment;
    // Speakers are compared as optionals, so after a labelled segment an unlabelled one counts as
    // another speaker.
    const auto isOtherSpeaker = [&](const AudioTranscriptSegment &segment) {
        if (heard)
            return segment.speaker != heard->speaker;
        return segment.speaker.has_value();
    };
    // The margin skips a segment the position has practically reached: at 11.9995 one starting at
    // 12 is passed over, since 12 is not above 12.0005.
    for (const AudioTranscriptSegment &segment : model.segments) {
        if (segment.startTime > currentTime + 0.001 && isOtherSpeaker(segment))
            return segment;
    }
    for (const AudioTranscriptSegment &segment : model.segments) {
        if (isOtherSpeaker(segment))
            return segment;
    }
    return std::nullopt;
}

void performAudioTranscriptKeyboardShortcut(AudioTranscriptKeyboardShortcut shortcut,
                                            const AudioTranscriptKeyboardShortcutTarget &target)
{
    if (!target.isPlaybackAvailable || !target.isPlaybackAvailable())
        return;
    // The sum may leave the playable range, as 5 seconds minus 15 gives -10; the target's seek
    // does the clamping.
    const auto seekBy = [&](double step) {
        if (target.seek && target.currentTime)
            target.seek(target.currentTime() + step);
    };
    switch (shortcut) {
    case AudioTranscriptKeyboardShortcut::togglePlayback:
        if (target.togglePlayback)
            target.togglePlayback();
        return;
    case AudioTranscriptKeyboardShortcut::seekBackward:
        seekBy(-AudioTranscriptKeyboardShortcutTarget::seekStepSeconds);
        return;
    case AudioTranscriptKeyboardShortcut::seekForward:
        seekBy(AudioTranscriptKeyboardShortcutTarget::seekStepSeconds);
        return;
    case AudioTranscriptKeyboardShortcut::nextSpeaker: {
        const AudioTranscriptStudioModel *model = target.studioModel ? target.studioModel() : nullptr;
        if (!model || !target.currentTime)
            return;
        const std::optional<AudioTranscriptSegment> next =
            audioTranscriptNextSpeakerSegment(*model, target.currentTime());
        // Empty when no segment has a different speaker, as in a transcript with a single voice;
        // selection and position then stay as they are.
        if (!next)
            return;
        if (target.selectSegment)
            target.selectSegment(*next);
        if (target.seek)
            target.seek(next->startTime);
        return;
    }
    }
}

} // namespace tavlin
