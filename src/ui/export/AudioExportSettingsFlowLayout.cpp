/*
 * Lays out children in wrapping rows. arrange does the work in one pass from a local origin;
 * sizeThatFits takes its size and placeSubviews shifts its frames to the bounds, so measuring and
 * placing follow the same rules.
 */
#include "ui/export/AudioExportSettingsFlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlin {

AudioExportSettingsFlowLayout::Arrangement
AudioExportSettingsFlowLayout::arrange(std::optional<double> width,
                                       const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    const bool bounded = width && std::isfinite(*width);
    // A negative width counts as 0; without a finite one the limit is so large that no child
    // wraps.
    const double limit = bounded ? std::max(*width, 0.0) : std::numeric_limits<double>::max();
    Arrangement arrangement;
    arrangement.frames.reserve(subviews.size());
    double x = 0, y = 0, rowHeight = 0, maximumX = 0;
    for (const AudioWorkspaceLayoutSubview &subview : subviews) {
        const double ideal = subview(std::nullopt, std::nullopt).width();
        // The child is measured again at its ideal width capped to the row, as a narrower child
        // may answer another height.
        const QSizeF size = subview(std::min(ideal, limit), std::nullopt);
        // x already includes the gap after the previous child. With a width of 200 and a gap of
        // 20, children 100 and 80 wide share a row (120 + 80 = 200), and a third of 50 wraps,
        // since 220 + 50 exceeds 200.
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + verticalSpacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.frames.emplace_back(x, y, size.width(), size.height());
        // Taken before the gap is added, so the width of an unbounded row has no trailing spacing.
        maximumX = std::max(maximumX, x + size.width());
        x += size.width() + horizontalSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    arrangement.size = QSizeF(bounded ? limit : maximumX, y + rowHeight);
    return arrangement;
}

QSizeF
AudioExportSettingsFlowLayout::sizeThatFits(std::optional<double> width,
                                            const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    return arrange(width, subviews).size;
}

std::vector<AudioWorkspaceLayoutPlacement>
AudioExportSettingsFlowLayout::placeSubviews(const QRectF &bounds,
                                             const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    const Arrangement arrangement = arrange(bounds.width(), subviews);
    std::vector<AudioWorkspaceLayoutPlacement> placements;
    placements.reserve(arrangement.frames.size());
    for (const QRectF &frame : arrangement.frames)
        placements.push_back({bounds.topLeft() + frame.topLeft(), frame.size()});
    return placements;
}

void AudioExportSettingsFlowLayoutItem::setHorizontalSpacing(qreal spacing)
{
    setLayoutValue(m_layout.horizontalSpacing, spacing);
}

void AudioExportSettingsFlowLayoutItem::setVerticalSpacing(qreal spacing)
{
    setLayoutValue(m_layout.verticalSpacing, spacing);
}

} // namespace tavlin
