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

} // namespace tavlin::devcloud
