/*
 * Computes the sizes and child rectangles of two layouts that switch between side by side and
 * stacked at a width threshold. sizeThatFits answers for a proposed width, and placeSubviews
 * repeats the same column and height calculation for the bounds it is given. The two must derive
 * their widths alike, or the reported height would not match the placed children. Heights come
 * from asking each child at its column width, and nothing is kept between calls.
 */
#include "ui/compose/GeneratorLayouts.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// A missing, infinite or NaN width gives the fallback; zero and negative widths pass through
// unchanged.
double offeredWidth(std::optional<double> width, double fallback)
{
    return width && std::isfinite(*width) ? *width : fallback;
}

double measuredHeight(const AudioWorkspaceLayoutSubview &subview, double width)
{
    // Only the width is proposed, so the child picks its height. A non-finite answer counts as 0
    // and cannot spoil a sum or maximum.
    const double height = subview(width, std::nullopt).height();
    return std::isfinite(height) ? height : 0;
}

} // namespace

std::pair<double, double> GeneratorColumns::widths(double width) const
{
    if (!isWide(width))
        return {width, width};
    // The gap comes off before the split and the second column takes the remainder, so both plus
    // the gap fill the width: 1120 with spacing 20 gives 473 and 627.
    const double first = 0.43 * (width - spacing);
    return {first, width - spacing - first};
}

QSizeF GeneratorColumns::sizeThatFits(std::optional<double> proposedWidth,
                                      const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.size() != 2)
        return {0, 0};
    const double width = offeredWidth(proposedWidth, fallbackWidth);
    const auto [first, second] = widths(width);
    const double firstHeight = measuredHeight(subviews[0], first);
    const double secondHeight = measuredHeight(subviews[1], second);
    if (isWide(width))
        return {width, std::max(firstHeight, secondHeight)};
    return {width, firstHeight + spacing + secondHeight};
}

std::vector<AudioWorkspaceLayoutPlacement>
GeneratorColumns::placeSubviews(const QRectF &bounds,
                                const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.size() != 2)
        return {};
    const double width = bounds.width();
    const auto [first, second] = widths(width);
    const double firstHeight = measuredHeight(subviews[0], first);
    const double secondHeight = measuredHeight(subviews[1], second);
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    // Each child keeps its own measured height; the shorter column is not stretched to the taller
    // one.
    placements.push_back({bounds.topLeft(), QSizeF(first, firstHeight)});
    if (isWide(width))
        placements.push_back(
            {QPointF(bounds.left() + first + spacing, bounds.top()), QSizeF(second, secondHeight)});
    else
        placements.push_back(
            {QPointF(bounds.left(), bounds.top() + firstHeight + spacing), QSizeF(second, secondHeight)});
    return placements;
}

QSizeF GeneratorControlsLayout::sizeThatFits(std::optional<double> proposedWidth,
                                             const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    const double width = offeredWidth(proposedWidth, fallbackWidth);
    const bool wide = isWide(width);
    const double columnWidth = wide ? (width - columnSpacing) * 0.5 : width;
    double height = 0;
    for (const AudioWorkspaceLayoutSubview &subview : subviews) {
        const double h = measuredHeight(subview, columnWidth);
        // Side by side the tallest child decides; stacked, the heights add up, so 40 and 60 become
        // 112 with the row gap below.
        height = wide ? std::max(height, h) : height + h;
    }
    if (!wide && !subviews.empty())
        height += rowSpacing;
    return {width, height};
}

std::vector<AudioWorkspaceLayoutPlacement>
GeneratorControlsLayout::placeSubviews(const QRectF &bounds,
                                       const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    const double width = bounds.width();
    const bool wide = isWide(width);
    const double columnWidth = wide ? (width - columnSpacing) * 0.5 : width;
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    placements.reserve(subviews.size());
    double y = bounds.top();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const double h = measuredHeight(subviews[i], columnWidth);
        // At width 820 each column is 400 wide and the second starts 420 from the left edge.
        if (wide) {
            placements.push_back(
                {QPointF(bounds.left() + double(i) * (columnWidth + columnSpacing), bounds.top()),
                 QSizeF(columnWidth, h)});
        } else {
            placements.push_back({QPointF(bounds.left(), y), QSizeF(columnWidth, h)});
            y += h + rowSpacing;
        }
    }
    return placements;
}

} // namespace tavlin
