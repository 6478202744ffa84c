/*
 * Turns a timeline preview into the clip list of the local audio mixdown. The frame rate is
 * settled first and handed to makeMixdownClips with one descriptor for each clip, in the preview's
 * order.
 */
#include "media/TimelinePreviewMixdown.h"

#include <cmath>

namespace tavlin {

namespace {

constexpr qint64 mixdownHighestTimebase = 1'000'000;
constexpr double mixdownHighestFrameRate = 1000.0;

} // namespace

std::optional<double> framesPerSecond(const TimelinePreviewResponse &response)
{
    // Tested before fps, so a valid fps does not make up for a timebase out of range.
    if (response.timebase < 1 || response.timebase > mixdownHighestTimebase)
        return std::nullopt;
    if (response.fps) {
        const double fps = *response.fps;
        if (std::isfinite(fps) && fps > 0 && fps <= mixdownHighestFrameRate)
            return fps;
        // A given but unusable fps ends the search; the timebase stands in only for an absent one.
        return std::nullopt;
    }
    // A timebase of 30 gives about 29.97.
    if (response.ntsc)
        return double(response.timebase) * 1000.0 / 1001.0;
    return double(response.timebase);
}

std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
audioMixdownClips(const TimelinePreviewResponse &response)
{
    const std::optional<double> rate = framesPerSecond(response);
    if (!rate)
        return std::unexpected(TimelineAudioMixdownFailure(LocalAudioMixdownError::invalidTimeline));
    QList<TimelineAudioClipDescriptor> descriptors;
    descriptors.reserve(response.clips.size());
    for (const TimelinePreviewClip &clip : response.clips) {
        // Filled by position: outFrames comes last, apart from inFrames.
        descriptors.append({clip.sourceFile, clip.trackType, clip.startFrames, clip.endFrames, clip.inFrames,
                            clip.durationFrames, clip.sourceTrackIndex, clip.outFrames});
    }
    return makeMixdownClips(descriptors, *rate);
}

std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
audioMixdownClips(const TimelinePreview &preview)
{
    return audioMixdownClips(preview.response);
}

} // namespace tavlin
