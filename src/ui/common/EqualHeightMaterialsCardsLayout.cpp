/*
 * Shares a row's width evenly among its cards, less the gaps, and places them left to right.
 * Measuring and placing both take the card width from cardWidth, so a card's measured height holds
 * as long as the bounds are as wide as the size returned.
 */
#include "ui/common/EqualHeightMaterialsCardsLayout.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

double EqualHeightMaterialsCardsLayout::cardWidth(double width, std::size_t count) const
{
    // Checked first because count is unsigned: count - 1 would wrap around at zero.
    if (count == 0)
        return 0;
    const double gaps = double(count - 1) * spacing;
    const double card = (width - gaps) / double(count);
    // NaN fails every comparison, so it needs its own test; a row narrower than its gaps also
    // gives 0.
    return std::isnan(card) || card < 0 ? 0 : card;
}

QSizeF
EqualHeightMaterialsCardsLayout::sizeThatFits(std::optional<double> proposedWidth,
                                              const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.empty())
        return {0, 0};
    double width = 0;
    if (proposedWidth) {
        width = *proposedWidth;
    } else {
        // Ideal widths only add up to the row: cards of 100 and 200 with spacing 10 make 310, and
        // each is then measured at 150.
        for (const AudioWorkspaceLayoutSubview &subview : subviews)
            width += subview(std::nullopt, std::nullopt).width();
        width += double(subviews.size() - 1) * spacing;
    }
    const double card = cardWidth(width, subviews.size());
    double height = 0;
    for (const AudioWorkspaceLayoutSubview &subview : subviews)
        height = std::max(height, subview(card, std::nullopt).height());
    return {width, height};
}

std::vector<AudioWorkspaceLayoutPlacement>
EqualHeightMaterialsCardsLayout::placeSubviews(const QRectF &bounds,
                                               const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    const double card = cardWidth(bounds.width(), subviews.size());
    for (std::size_t i = 0; i < subviews.size(); ++i)
        placements.push_back({QPointF(bounds.left() + double(i) * (card + spacing), bounds.top()),
                              QSizeF(card, bounds.height())});
    return placements;
}

} // namespace tavlin
