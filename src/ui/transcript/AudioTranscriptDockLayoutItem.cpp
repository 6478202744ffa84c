/*
 * Connects the flow layout to the workspace's layout interface: subviews are measured here, the
 * layout itself works on plain sizes, and its placements are converted back in the same order.
 */
#include "ui/transcript/AudioTranscriptDockLayoutItem.h"

namespace tavlin {

namespace {

// Proposes neither width nor height, so each subview answers with its own size. Order is kept:
// size i belongs to subview i. Nothing is cached, so sizing and placing each measure again.
std::vector<QSizeF> idealSizes(const std::vector<AudioWorkspaceLayoutSubview> &subviews)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(subviews.size());
    for (const AudioWorkspaceLayoutSubview &subview : subviews)
        sizes.push_back(subview(std::nullopt, std::nullopt));
    return sizes;
}

} // namespace

QSizeF
AudioTranscriptDockLayoutItem::sizeThatFits(std::optional<double> width,
                                            const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    return layout().sizeThatFits(width, idealSizes(subviews));
}

std::vector<AudioWorkspaceLayoutPlacement>
AudioTranscriptDockLayoutItem::placeSubviews(const QRectF &bounds,
                                             const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    for (const AudioTranscriptDockLayout::Placement &placement :
         layout().placeSubviews(bounds, idealSizes(subviews)))
        placements.push_back({placement.origin, placement.proposal});
    return placements;
}

} // namespace tavlin
