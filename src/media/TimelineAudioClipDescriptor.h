#pragma once

#include <QString>

#include <optional>

namespace tavlin {

// One timeline clip as the local mixdown reads it, in frames.
struct TimelineAudioClipDescriptor
{
    std::optional<QString> assetID;
    QString trackType;
    qint64 startFrames = 0;
    qint64 endFrames = 0;
    qint64 inFrames = 0;
    qint64 sourceDurationFrames = 0;
    std::optional<qint64> sourceChannel;
    // The source frame where the clip's material ends; a clip whose material is longer or shorter
    // than its place on the timeline plays its source faster or slower.
    std::optional<qint64> outFrames{};

    bool operator==(const TimelineAudioClipDescriptor &) const = default;
};

} // namespace tavlin
