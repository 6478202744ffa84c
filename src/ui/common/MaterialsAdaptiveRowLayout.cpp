/*
 * Decides for a given width whether subviews share a row or are stacked, then reports either the
 * total size or a position for each subview. Sizing and placing both go through the same measuring
 * step, which asks the subview callbacks afresh on each call, so equal widths and equal answers
 * lead to the same mode. Results keep the order of the subviews.
 */
#include "ui/common/MaterialsAdaptiveRowLayout.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// The count is unsigned, so zero is handled apart: 0 - 1 would wrap to a huge number. Three
// subviews at spacing 8 give 16.
double gaps(std::size_t count, double spacing)
{
    return spacing * double(count > 0 ? count - 1 : 0);
}

} // namespace

MaterialsAdaptiveRowLayout::Measurement
MaterialsAdaptiveRowLayout::measure(double width, const std::vector<Subview> &subviews) const
{
    Measurement result;
    double rowWidth = gaps(subviews.size(), spacing);
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const QSizeF size = i == 1 && trailingWidth
                                ? subviews[i](std::min(*trailingWidth, width), std::nullopt)
                                : subviews[i](std::nullopt, std::nullopt);
        rowWidth += size.width();
        result.sizes.push_back(size);
    }
    // Widths of 100 and 60 with spacing 8 need 168: a width of 168 keeps the row, 167 stacks. A
    // NaN width fails the comparison and stacks as well.
    if (width >= rowWidth)
        return result;
    result.mode = Mode::stacked;
    // The sizes taken for the row no longer hold, since a subview may change its height at the
    // full width, so each entry is overwritten.
    for (std::size_t i = 0; i < subviews.size(); ++i)
        result.sizes[i] = subviews[i](width, std::nullopt);
    return result;
}

QSizeF MaterialsAdaptiveRowLayout::sizeThatFits(std::optional<double> proposedWidth,
                                                const std::vector<Subview> &subviews) const
{
    double width = 0;
    if (!proposedWidth || !std::isfinite(*proposedWidth)) {
        width = gaps(subviews.size(), spacing);
        for (const Subview &subview : subviews)
            width += subview(std::nullopt, std::nullopt).width();
    } else {
        width = std::max(*proposedWidth, 0.0);
    }
    const Measurement measured = measure(width, subviews);
    double height = 0;
    if (measured.mode == Mode::row) {
        for (const QSizeF &size : measured.sizes)
            height = std::max(height, size.height());
    } else {
        height = gaps(measured.sizes.size(), stackedSpacing);
        for (const QSizeF &size : measured.sizes)
            height += size.height();
    }
    return {width, height};
}

std::vector<MaterialsAdaptiveRowLayout::Placement>
MaterialsAdaptiveRowLayout::placeSubviews(const QRectF &bounds, const std::vector<Subview> &subviews) const
{
    const Measurement measured = measure(bounds.width(), subviews);
    std::vector<Placement> placements;
    if (measured.mode == Mode::row) {
        double x = bounds.left();
        for (std::size_t i = 0; i < measured.sizes.size(); ++i) {
            const QSizeF size = measured.sizes[i];
            const bool last = i + 1 == measured.sizes.size();
            const double left = alignsTrailing && last ? bounds.right() - size.width() : x;
            placements.push_back({QPointF(left, bounds.center().y() - size.height() / 2), size});
            x += size.width() + spacing;
        }
    } else {
        double y = bounds.top();
        for (const QSizeF &size : measured.sizes) {
            placements.push_back({QPointF(bounds.left(), y), QSizeF(bounds.width(), size.height())});
            y += size.height() + stackedSpacing;
        }
    }
    return placements;
}

} // namespace tavlin
