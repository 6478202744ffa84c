/*
 * Works out where child views go, in two ways: a grid of equal columns and a flow that wraps into
 * rows. Both know a child only through a callback that returns its size for a proposed width and
 * height. The grid sends sizing and placing alike through columns and then rowHeights, so equal
 * widths give equal cells. The flow instead repeats its wrapping rule in both passes, and the two
 * copies have to stay in step. The selection tracker at the end is independent of both layouts.
 */
#include "ui/common/AudioWorkspaceLayouts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

namespace {

// Turns NaN and infinity into an absent width, so the caller has a single case to test.
std::optional<double> finiteWidth(std::optional<double> width)
{
    if (width && std::isfinite(*width))
        return width;
    return std::nullopt;
}

QSizeF idealSize(const AudioWorkspaceLayoutSubview &subview)
{
    return subview(std::nullopt, std::nullopt);
}

} // namespace

std::vector<QSizeF> idealSizesOf(const std::vector<AudioWorkspaceLayoutSubview> &subviews)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(subviews.size());
    for (const AudioWorkspaceLayoutSubview &subview : subviews)
        sizes.push_back(idealSize(subview));
    return sizes;
}

AudioWorkspaceGridColumns AudioWorkspaceEagerAdaptiveGrid::columns(std::optional<double> width,
                                                                   int childCount) const
{
    const double m = minimumColumnWidth;
    const double s = spacing;
    const bool positiveMinimum = std::isfinite(m) && m > 0;
    const std::optional<double> w = finiteWidth(width);

    AudioWorkspaceGridColumns result;
    // Without a usable width the grid takes the room of one minimum column, or 1 when the minimum
    // is unusable too. A negative width counts as 0.
    result.availableWidth = w ? std::max(*w, 0.0) : (positiveMinimum ? m : 1);
    if (childCount <= 0)
        return result;

    // The test on m + s keeps a negative spacing that cancels the minimum from making the divisor
    // below zero or negative.
    if (!w || *w <= 0 || !positiveMinimum || !std::isfinite(s) || m + s <= 0) {
        result.count = 1;
    } else {
        // n columns need n * m + (n - 1) * s, which solves to n <= (w + s) / (m + s). With w =
        // 500, m = 150 and s = 10 that is 510 / 160 = 3.19, so 3 columns, each (500 - 20) / 3 =
        // 160 wide.
        const double q = (*w + s) / (m + s);
        // The quotient is compared with the child count before the cast, so a huge one never
        // reaches the conversion to int. Two children in the 500 wide example get 2 columns of 245
        // and leave no empty third one.
        if (!std::isfinite(q) || q < 1)
            result.count = 1;
        else if (q >= childCount)
            result.count = childCount;
        else
            result.count = static_cast<int>(std::floor(q));
    }
    const double gaps = std::isfinite(s) ? s * (result.count - 1) : 0;
    result.columnWidth = std::max((result.availableWidth - gaps) / result.count, 0.0);
    return result;
}

std::vector<double>
AudioWorkspaceEagerAdaptiveGrid::rowHeights(const AudioWorkspaceGridColumns &columns,
                                            const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    // A count of 0 comes from columns when there are no children; leaving here avoids dividing by
    // it.
    if (columns.count <= 0)
        return {};
    const auto n = static_cast<int>(subviews.size());
    // The division rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    std::vector<double> heights((n + columns.count - 1) / columns.count, 0.0);
    for (int i = 0; i < n; ++i) {
        const double h = subviews[i](columns.columnWidth, std::nullopt).height();
        double &row = heights[i / columns.count];
        // A child that reports a non-finite height adds nothing to its row, so one such child
        // can't spoil the total.
        if (std::isfinite(h))
            row = std::max(row, h);
    }
    return heights;
}

QSizeF
AudioWorkspaceEagerAdaptiveGrid::sizeThatFits(std::optional<double> proposedWidth,
                                              const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.empty())
        return {0, 0};
    const AudioWorkspaceGridColumns c = columns(proposedWidth, static_cast<int>(subviews.size()));
    const std::vector<double> heights = rowHeights(c, subviews);
    double height = 0;
    for (const double h : heights)
        height += h;
    // There is at least one row here because an empty list has already returned; otherwise the
    // unsigned size() - 1 would wrap around.
    height += spacing * static_cast<double>(heights.size() - 1);
    return {c.availableWidth, height};
}

std::vector<AudioWorkspaceLayoutPlacement>
AudioWorkspaceEagerAdaptiveGrid::placeSubviews(const QRectF &bounds,
                                               const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    if (subviews.empty() || !std::isfinite(bounds.left()) || !std::isfinite(bounds.top()))
        return placements;
    const auto n = static_cast<int>(subviews.size());
    const AudioWorkspaceGridColumns c = columns(bounds.width(), n);
    const std::vector<double> heights = rowHeights(c, subviews);
    placements.reserve(subviews.size());
    double y = bounds.top();
    for (int i = 0; i < n; ++i) {
        const int row = i / c.count;
        const int column = i % c.count;
        placements.push_back(
            {{bounds.left() + column * (c.columnWidth + spacing), y}, {c.columnWidth, heights[row]}});
        // All cells of a row share one y, so it moves on only after the last column or the last
        // child.
        if (column == c.count - 1 || i == n - 1)
            y += heights[row] + spacing;
    }
    return placements;
}

QSizeF AudioStudioFlowLayout::sizeThatFits(std::optional<double> proposedWidth,
                                           const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    const double limit = proposedWidth.value_or(std::numeric_limits<double>::max());
    double rowWidth = 0;
    double rowHeight = 0;
    double widestRow = 0;
    double totalHeight = 0;
    for (const AudioWorkspaceLayoutSubview &subview : subviews) {
        const QSizeF size = idealSize(subview);
        // A rowWidth of 0 marks an empty row, whose first child takes no spacing and never wraps.
        // With limit 100, spacing 10 and widths 40, 50 and 30, the row grows to 40 and then 100,
        // which still fits; 140 does not, so the third child starts a new row.
        const double candidate = rowWidth == 0 ? size.width() : rowWidth + spacing + size.width();
        if (rowWidth > 0 && candidate > limit) {
            widestRow = std::max(widestRow, rowWidth);
            totalHeight += rowHeight + spacing;
            rowWidth = size.width();
            rowHeight = size.height();
        } else {
            rowWidth = candidate;
            rowHeight = std::max(rowHeight, size.height());
        }
    }
    totalHeight += rowHeight;
    // A proposed width is returned as it came, even if a child is wider. The last row was never
    // folded into widestRow, so it is compared here.
    return {proposedWidth ? *proposedWidth : std::max(widestRow, rowWidth), totalHeight};
}

std::vector<AudioWorkspaceLayoutPlacement>
AudioStudioFlowLayout::placeSubviews(const QRectF &bounds,
                                     const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    placements.reserve(subviews.size());
    double x = bounds.left();
    double y = bounds.top();
    double rowHeight = 0;
    for (const AudioWorkspaceLayoutSubview &subview : subviews) {
        const QSizeF size = idealSize(subview);
        // x already includes the spacing after the previous child, so this matches the candidate
        // test in sizeThatFits when the bounds have the proposed width.
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        placements.push_back({{x, y}, size});
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return placements;
}

bool AudioWorkspaceSelectionReveal::apply(bool isSelected)
{
    // The old state has to be read before the next line overwrites it.
    const bool reveals = isSelected && !wasSelected;
    wasSelected = isSelected;
    return reveals;
}

} // namespace tavlin
