#pragma once

#include "engine/LocalAudioMixdownError.h"
#include "engine/MixdownClipLevel.h"
#include "media/LocalMediaResolutionError.h"
#include "media/TimelineAssetID.h"
#include "media/TimelineAudioClipDescriptor.h"

#include <QList>

#include <expected>
#include <optional>
#include <variant>

namespace tavlin {

// One clip of the local mixdown, in milliseconds.
struct TimelineAudioMixdownClip
{
    TimelineAssetID assetID;
    qint64 startMilliseconds = 0;
    qint64 offsetMilliseconds = 0;
    qint64 durationMilliseconds = 0;
    std::optional<qint64> sourceChannel;
    // How much of the source the clip plays when that is not its duration: it plays faster or slower.
    std::optional<qint64> sourceDurationMilliseconds{};
    // The level the editor set, from the timeline's own reading (withClipLevels).
    MixdownClipLevel level{};

    bool operator==(const TimelineAudioMixdownClip &) const = default;
};

using TimelineAudioMixdownFailure = std::variant<LocalAudioMixdownError, LocalMediaResolutionError>;

// The audio clips (or, when there are none, the video clips) at the given frame rate. Fails
// with invalidTimeline for a rate that is not finite and positive, when nothing is usable or a
// used clip is out of range (a speed beyond 1/64 to 64 times included), and with invalidAssetID for
// a clip whose asset is no identity.
std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
makeMixdownClips(const QList<TimelineAudioClipDescriptor> &descriptors, double framesPerSecond);

} // namespace tavlin
