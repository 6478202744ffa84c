/*
 * Arranges two subviews beside each other or stacked, whichever the width allows. Sizing and
 * placing both go through measure(), so the same width gives the same arrangement in both. Each of
 * them first checks for exactly two subviews, because measure() indexes the list unchecked.
 */
#include "ui/export/AudioExportSummaryLayout.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

AudioExportSummaryLayout::Measurement
AudioExportSummaryLayout::measure(double width,
                                  const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    double ideal = subviews[1](std::nullopt, std::nullopt).width();
    // A NaN or infinite ideal is replaced before the clamp, since clamping NaN gives NaN back.
    if (!std::isfinite(ideal))
        ideal = 240;
    const double second = std::clamp(ideal, 240.0, 380.0);
    Measurement m;
    // With the defaults and an ideal of 300 the row needs 380 + 24 + 300 = 704. At 704 the first
    // subview is offered 380; at 703 both are offered the full width.
    m.sideBySide = width >= minimumChoiceWidth + horizontalSpacing + second;
    const double firstOffer = m.sideBySide ? width - horizontalSpacing - second : width;
    const double secondOffer = m.sideBySide ? second : width;
    m.firstSize = subviews[0](firstOffer, std::nullopt);
    m.secondSize = subviews[1](secondOffer, std::nullopt);
    return m;
}

QSizeF AudioExportSummaryLayout::sizeThatFits(std::optional<double> width,
                                              const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.size() != 2)
        return {0, 0};
    // A negative width counts as 0.
    const double offered = width && std::isfinite(*width) ? std::max(*width, 0.0) : 760;
    const Measurement m = measure(offered, subviews);
    const double height = m.sideBySide ? std::max(m.firstSize.height(), m.secondSize.height())
                                       : m.firstSize.height() + verticalSpacing + m.secondSize.height();
    return {offered, height};
}

std::vector<AudioWorkspaceLayoutPlacement>
AudioExportSummaryLayout::placeSubviews(const QRectF &bounds,
                                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const
{
    if (subviews.size() != 2)
        return {};
    const Measurement m = measure(bounds.width(), subviews);
    // Beside the first, the second subview is set against the right edge by the width it measured,
    // not the width it was offered.
    const QPointF second =
        m.sideBySide ? QPointF(bounds.right() - m.secondSize.width(), bounds.top())
                     : QPointF(bounds.left(), bounds.top() + m.firstSize.height() + verticalSpacing);
    return {{bounds.topLeft(), m.firstSize}, {second, m.secondSize}};
}

void AudioExportSummaryLayoutItem::setMinimumChoiceWidth(qreal width)
{
    setLayoutValue(m_layout.minimumChoiceWidth, width);
}

void AudioExportSummaryLayoutItem::setHorizontalSpacing(qreal spacing)
{
    setLayoutValue(m_layout.horizontalSpacing, spacing);
}

void AudioExportSummaryLayoutItem::setVerticalSpacing(qreal spacing)
{
    setLayoutValue(m_layout.verticalSpacing, spacing);
}

} // namespace tavlin
