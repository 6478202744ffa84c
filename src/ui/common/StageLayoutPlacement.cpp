/*
 * Computes the children's rectangles in child order, in the same coordinates as the bounds, from
 * nothing but the arguments.
 */
#include "ui/common/StageLayoutPlacement.h"

#include <algorithm>

namespace tavlin {

QList<QRectF> placeExportSummary(const QRectF &bounds, qsizetype childCount,
                                 const ExportSummaryArrangement &arrangement, qreal verticalSpacing)
{
    if (childCount != 2)
        return {};
    const QRectF first(bounds.topLeft(), arrangement.first);
    // The second block keeps its measured size and only its corner moves: in bounds from 0 to 300
    // a block 100 wide starts at 200.
    const QPointF secondCorner =
        arrangement.sideBySide
            ? QPointF(bounds.right() - arrangement.second.width(), bounds.top())
            : QPointF(bounds.left(), bounds.top() + arrangement.first.height() + verticalSpacing);
    return {first, QRectF(secondCorner, arrangement.second)};
}

QList<QRectF> placeExportSettingsFlow(const QRectF &bounds, qsizetype childCount, const QList<QRectF> &frames)
{
    QList<QRectF> placed;
    const qsizetype count = std::min(childCount, frames.size());
    placed.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        placed.append(frames[i].translated(bounds.topLeft()));
    return placed;
}

QList<QRectF> placeEqualHeightCards(const QRectF &bounds, qsizetype childCount, qreal spacing)
{
    QList<QRectF> placed;
    if (childCount <= 0)
        return placed;
    // There is one gap fewer than there are cards: 3 cards in a width of 320 with spacing 10 get
    // (320 - 20) / 3 = 100 each and start at 0, 110 and 220.
    const qreal width =
        std::max<qreal>(0, (bounds.width() - qreal(childCount - 1) * spacing) / qreal(childCount));
    placed.reserve(childCount);
    for (qsizetype i = 0; i < childCount; ++i)
        placed.append(
            QRectF(bounds.left() + qreal(i) * (width + spacing), bounds.top(), width, bounds.height()));
    return placed;
}

} // namespace tavlin
