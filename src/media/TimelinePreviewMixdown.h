#pragma once

#include "media/TimelineAudioMixdownClip.h"
#include "media/TimelinePreviewState.h"

#include <optional>

namespace tavlin {

// The preview's frame rate: a valid "fps" as given, else the timebase (× 1000 ÷ 1001 for NTSC);
// nothing when the timebase lies outside 1 through 1,000,000 or "fps" is out of range.
std::optional<double> framesPerSecond(const TimelinePreviewResponse &response);

// The clips of the local mixdown; invalidTimeline without a frame rate.
std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
audioMixdownClips(const TimelinePreviewResponse &response);
std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
audioMixdownClips(const TimelinePreview &preview);

} // namespace tavlin
