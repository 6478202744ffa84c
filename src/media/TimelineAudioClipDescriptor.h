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

    bool operator==(const TimelineAudioClipDescriptor &) const = default;
};

} // namespace tavlin
