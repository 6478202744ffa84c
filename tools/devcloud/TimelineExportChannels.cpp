/*
 * Shifts a stretch's level points by a gain, and takes a medium's audio blocks as its streams only
 * if they account for its channels.
 */
#include "TimelineExportChannels.h"

#include <algorithm>
#include <cmath>

namespace tavlin::devcloud {

std::optional<StretchLevel> shiftedLevel(std::optional<StretchLevel> level, double decibels, double from,
                                         double to)
{
    if (decibels == 0)
        return level;
    StretchLevel moved = level.value_or(StretchLevel{});
    // Without points there is nothing to shift, so a flat line at 0 stands in: moved by -6, it
    // holds -6 at both ends.
    if (moved.points.empty())
        moved.points = {{from, 0}, {to, 0}};
    for (auto &point : moved.points)
        point.second += decibels;
    // Moved back to as recorded, it sets no level.
    if (std::ranges::all_of(moved.points, [](const auto &point) { return std::abs(point.second) < 1e-6; }))
        moved.points.clear();
    if (moved.plain())
        return std::nullopt;
    return moved;
}

QList<int> soundStreams(const TimelineSource &source)
{
    const int channels = std::max(1, source.audioChannels);
    QList<int> streams;
    qint64 total = 0;
    for (const TimelineAudioBlock &block : source.audioBlocks) {
        if (block.channelCount < 1)
            return {channels};
        streams.append(block.channelCount);
        total += block.channelCount;
    }
    // Blocks of 2 and 1 for four channels give {4}; no blocks total 0, below the minimum of 1, and
    // also give one stream.
    return total == channels ? streams : QList<int>{channels};
}

} // namespace tavlin::devcloud
