#include "media/TimelineAudioMixdownClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

constexpr qsizetype longestAssetID = 512;
constexpr qint64 highestSourceChannel = 64;
constexpr double largestSpeedChange = 64; // faster or slower than this is no sound to mix
// The engine takes no time (start, offset, length) above this many milliseconds.
constexpr qint64 longestMixdownMilliseconds = qint64(1) << 42;
constexpr QLatin1String assetPrefix("asset://");

// White space here is Unicode's separators (spaces, line and paragraph), tab, line feed,
// vertical tab, form feed, carriage return and next line: exactly QChar::isSpace.
bool isAssetIdentity(const QString &text)
{
    if (!text.startsWith(assetPrefix) || text.size() <= assetPrefix.size() ||
        text.toUtf8().size() > longestAssetID)
        return false;
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
    }
    return true;
}

// frames × 1000 ÷ rate, rounded half away from zero; nothing when it does not fit.
std::optional<qint64> milliseconds(qint64 frames, double framesPerSecond)
{
    const double value = std::round(double(frames) * 1000.0 / framesPerSecond);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < 0)
        return std::nullopt;
    return qint64(value);
}

} // namespace

std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure>
makeMixdownClips(const QList<TimelineAudioClipDescriptor> &descriptors, double framesPerSecond)
{
    const auto invalid =
        std::unexpected(TimelineAudioMixdownFailure(LocalAudioMixdownError::invalidTimeline));
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0)
        return invalid;

    const auto hasTrackType = [&](QLatin1String type) {
        for (const TimelineAudioClipDescriptor &descriptor : descriptors) {
            if (descriptor.trackType.toLower() == type)
                return true;
        }
        return false;
    };
    const QLatin1String used = hasTrackType(QLatin1String("audio"))   ? QLatin1String("audio")
                               : hasTrackType(QLatin1String("video")) ? QLatin1String("video")
                                                                      : QLatin1String();
    if (used.isEmpty())
        return invalid;

    QList<TimelineAudioMixdownClip> clips;
    for (const TimelineAudioClipDescriptor &descriptor : descriptors) {
        if (descriptor.trackType.toLower() != used)
            continue;
        if (!descriptor.assetID || descriptor.startFrames < 0 || descriptor.inFrames < 0 ||
            descriptor.startFrames >= descriptor.endFrames || descriptor.sourceDurationFrames < 1)
            return invalid;
        if (descriptor.sourceChannel &&
            (*descriptor.sourceChannel < 1 || *descriptor.sourceChannel > highestSourceChannel))
            return invalid;
        if (!isAssetIdentity(*descriptor.assetID))
            return std::unexpected(TimelineAudioMixdownFailure(LocalMediaResolutionError::invalidAssetID));
        qint64 length = 0;
        if (__builtin_sub_overflow(descriptor.endFrames, descriptor.startFrames, &length))
            return invalid;
        const std::optional<qint64> start = milliseconds(descriptor.startFrames, framesPerSecond);
        const std::optional<qint64> offset = milliseconds(descriptor.inFrames, framesPerSecond);
        std::optional<qint64> duration = milliseconds(length, framesPerSecond);
        if (!start || !offset || !duration || *start > longestMixdownMilliseconds ||
            *offset > longestMixdownMilliseconds || *duration > longestMixdownMilliseconds)
            return invalid;
        duration = std::max<qint64>(*duration, 1);
        // An out point that takes more or less of the source than the clip lasts: another speed.
        std::optional<qint64> sourceDuration;
        if (descriptor.outFrames && *descriptor.outFrames > descriptor.inFrames &&
            *descriptor.outFrames - descriptor.inFrames != length) {
            const qint64 taken = *descriptor.outFrames - descriptor.inFrames;
            const double speed = double(taken) / double(length);
            if (speed > largestSpeedChange || speed < 1 / largestSpeedChange)
                return invalid;
            sourceDuration = milliseconds(taken, framesPerSecond);
            if (!sourceDuration)
                return invalid;
            // Rounded to milliseconds, a speed at the limit in frames can pass it by a rounding:
            // the engine, which checks the milliseconds, would refuse the whole mixdown.
            const qint64 largestChange = qint64(largestSpeedChange);
            sourceDuration = std::clamp(*sourceDuration, (*duration + largestChange - 1) / largestChange,
                                        *duration * largestChange);
            if (*sourceDuration > longestMixdownMilliseconds)
                return invalid;
        }
        clips.append({TimelineAssetID{*descriptor.assetID}, *start, *offset, *duration,
                      descriptor.sourceChannel, sourceDuration});
    }
    return clips;
}

} // namespace tavlin
