/*
 * Wraps children into rows and derives from them both the height a container needs and the place
 * of each child. Measuring and placing both go through rows(), so they agree on the wrapping when
 * given the same width and sizes.
 */
#include "ui/transcript/AudioTranscriptDockLayout.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

std::vector<AudioTranscriptDockLayout::Row>
AudioTranscriptDockLayout::rows(double width, const std::vector<QSizeF> &sizes) const
{
    std::vector<Row> made;
    double rowWidth = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes[i];
        // The first child opens a row even if it is wider than the width, so no row is empty. With
        // spacing 10, width 100 and children 40, 50 and 30 wide, the second just fits (40 + 10 +
        // 50 = 100) and the third starts a new row.
        if (made.empty() || width < rowWidth + spacing + size.width()) {
            made.push_back({i, i, 0});
            rowWidth = size.width();
        } else {
            rowWidth += spacing + size.width();
        }
        made.back().end = i + 1;
        made.back().height = std::max(made.back().height, size.height());
    }
    return made;
}

QSizeF AudioTranscriptDockLayout::sizeThatFits(std::optional<double> proposedWidth,
                                               const std::vector<QSizeF> &sizes) const
{
    double width = 0;
    if (proposedWidth && std::isfinite(*proposedWidth)) {
        width = *proposedWidth;
    } else {
        for (const QSizeF &size : sizes)
            width += size.width() + spacing;
    }
    const std::vector<Row> filled = rows(width, sizes);
    double height = 0;
    for (std::size_t i = 0; i < filled.size(); ++i)
        height += filled[i].height + (i > 0 ? spacing : 0);
    return {width, height};
}

std::vector<AudioTranscriptDockLayout::Placement>
AudioTranscriptDockLayout::placeSubviews(const QRectF &bounds, const std::vector<QSizeF> &sizes) const
{
    std::vector<Placement> placements(sizes.size());
    double y = bounds.top();
    for (const Row &row : rows(bounds.width(), sizes)) {
        double x = bounds.left();
        for (std::size_t i = row.first; i < row.end; ++i) {
            placements[i] = {QPointF(x, y + (row.height - sizes[i].height()) / 2), sizes[i]};
            x += sizes[i].width() + spacing;
        }
        y += row.height + spacing;
    }
    // back() needs at least one child. In bounds from 0 to 100, a last child 30 wide moves to x =
    // 70 unless it already lies further right.
    if (!sizes.empty()) {
        Placement &last = placements.back();
        last.origin.setX(std::max(last.origin.x(), bounds.right() - sizes.back().width()));
    }
    return placements;
}

} // namespace tavlin
