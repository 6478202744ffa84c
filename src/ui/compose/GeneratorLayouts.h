#pragma once

#include "ui/common/AudioWorkspaceLayouts.h"

#include <vector>

namespace tavlin {

// The story settings stage's two working columns: the plan column beside the material column from
// 1020 points of offered width on (43 % and 57 % of the width without the gap), stacked at full
// width below that. It arranges exactly two children; any other number gives an empty layout.
struct GeneratorColumns
{
    static constexpr double wideWidth = 1020;
    static constexpr double fallbackWidth = 1100;

    double spacing = 0;

    static bool isWide(double width) { return width >= wideWidth; }
    QSizeF sizeThatFits(std::optional<double> proposedWidth,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;

private:
    // The two column widths for a total width.
    std::pair<double, double> widths(double width) const;
};

// The film length and the amount of speech of the parameters card: two equal columns 20 points
// apart from 820 points of offered width on, stacked 12 points apart below that.
struct GeneratorControlsLayout
{
    static constexpr double wideWidth = 820;
    static constexpr double fallbackWidth = 1000;
    static constexpr double columnSpacing = 20;
    static constexpr double rowSpacing = 12;

    static bool isWide(double width) { return width >= wideWidth; }
    QSizeF sizeThatFits(std::optional<double> proposedWidth,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
};

// The stage's measured width, including its side paddings; the last report wins.
struct GeneratorWidthPreference
{
    static constexpr double defaultValue = 1200;
    static constexpr double reduce(double /*current*/, double next) { return next; }
};

} // namespace tavlin
