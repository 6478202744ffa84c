// The clips of the local mixdown made from the service's timeline preview, on arbitrary input.
// The first byte picks the form: the preview reply's JSON, or clips spelled out in binary (eight
// bytes for the rate, then per clip one byte of flags and five 8-byte numbers). No crash; every
// clip made names an asset identity and lies where the engine can mix it, at a speed the engine
// can play, and a failure is one the mixdown reports.

#include "FuzzRequire.h"
#include "api/TimelinePreviewResponse.h"
#include "media/TimelineAudioMixdownClip.h"
#include "media/TimelinePreviewMixdown.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tavlin;

using tavlin::fuzz::require;

void checkClips(const std::expected<QList<TimelineAudioMixdownClip>, TimelineAudioMixdownFailure> &clips,
                qsizetype descriptors)
{
    if (!clips) {
        const auto *mixdown = std::get_if<LocalAudioMixdownError>(&clips.error());
        require(mixdown ? *mixdown == LocalAudioMixdownError::invalidTimeline
                        : std::get<LocalMediaResolutionError>(clips.error()) ==
                              LocalMediaResolutionError::invalidAssetID);
        return;
    }
    require(clips->size() <= descriptors);
    for (const TimelineAudioMixdownClip &clip : *clips) {
        require(clip.assetID.rawValue.startsWith(QLatin1StringView("asset://")) &&
                clip.assetID.rawValue.size() > 8);
        require(clip.startMilliseconds >= 0 && clip.offsetMilliseconds >= 0 &&
                clip.durationMilliseconds >= 1);
        require(!clip.sourceChannel || (*clip.sourceChannel >= 1 && *clip.sourceChannel <= 64));
        // The engine plays a clip's source between 1/64 and 64 times as fast, in whole milliseconds.
        if (clip.sourceDurationMilliseconds)
            require(*clip.sourceDurationMilliseconds >= 1 &&
                    __int128(*clip.sourceDurationMilliseconds) <= __int128(clip.durationMilliseconds) * 64 &&
                    __int128(clip.durationMilliseconds) <= __int128(*clip.sourceDurationMilliseconds) * 64);
    }
}

void fromPreview(QByteArrayView json)
{
    const auto preview = coding::decodeJSON<TimelinePreviewResponse>(json);
    if (!preview)
        return;
    const std::optional<double> rate = framesPerSecond(*preview);
    require(!rate || (std::isfinite(*rate) && *rate > 0 && *rate <= 1'000'000));
    const auto clips = audioMixdownClips(*preview);
    if (!rate)
        require(!clips);
    checkClips(clips, preview->clips.size());
}

std::int64_t number(const std::uint8_t *&at, const std::uint8_t *end)
{
    std::int64_t value = 0;
    const std::size_t count = std::min<std::size_t>(sizeof value, std::size_t(end - at));
    std::memcpy(&value, at, count);
    at += count;
    return value;
}

void fromDescriptors(const std::uint8_t *at, const std::uint8_t *end)
{
    double rate = 0;
    const std::int64_t rateBits = number(at, end);
    std::memcpy(&rate, &rateBits, sizeof rate);
    QList<TimelineAudioClipDescriptor> descriptors;
    while (at < end && descriptors.size() < 64) {
        const std::uint8_t flags = *at++;
        TimelineAudioClipDescriptor descriptor;
        static const QString kinds[] = {QStringLiteral("audio"), QStringLiteral("Video"),
                                        QStringLiteral("title")};
        descriptor.trackType = kinds[flags % 3];
        if (flags & 0x04)
            descriptor.assetID = QStringLiteral("asset://clip-%1").arg(descriptors.size());
        else if (flags & 0x08)
            descriptor.assetID = QStringLiteral("/Users/ed/clip.mov");
        // Small numbers most of the time, so that clips fit together; any value otherwise.
        const auto next = [&] { return flags & 0x80 ? number(at, end) : number(at, end) % 100'000; };
        descriptor.startFrames = next();
        descriptor.endFrames = next();
        descriptor.inFrames = next();
        descriptor.sourceDurationFrames = next();
        if (flags & 0x10)
            descriptor.sourceChannel = next() % 80;
        if (flags & 0x20)
            descriptor.outFrames = next();
        descriptors.append(descriptor);
    }
    checkClips(makeMixdownClips(descriptors, rate), descriptors.size());
    // A whole-number rate, as a timebase gives it.
    checkClips(makeMixdownClips(descriptors, double(1 + (rateBits & 0xff))), descriptors.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        fromDescriptors(data + 1, data + size);
    else
        fromPreview(QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    return 0;
}
