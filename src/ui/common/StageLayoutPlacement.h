#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tavlin {

// Where the stages' own layouts put their children inside the bounds they were given; the sizing
// halves that measure the children belong to the stages. Each child is placed at its top-leading
// corner with the frame's size as its proposal.

// The export summary's two blocks as its arrangement measured them: side by side, or the second
// under the first.
struct ExportSummaryArrangement
{
    bool sideBySide = false;
    QSizeF first;
    QSizeF second;
};

// Nothing unless there are exactly two children; side by side the second ends at the right edge.
QList<QRectF> placeExportSummary(const QRectF &bounds, qsizetype childCount,
                                 const ExportSummaryArrangement &arrangement, qreal verticalSpacing);

// The export settings chips at their flow frames (relative to the layout's corner), one per child
// while both last.
QList<QRectF> placeExportSettingsFlow(const QRectF &bounds, qsizetype childCount,
                                      const QList<QRectF> &frames);

// The files stage's cards side by side, all as wide as the spacing leaves (never less than 0) and as
// tall as the bounds.
QList<QRectF> placeEqualHeightCards(const QRectF &bounds, qsizetype childCount, qreal spacing);

} // namespace tavlin
