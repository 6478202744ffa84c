#pragma once

#include "ui/presentation/TavlinThemePalette.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QImage;
class QPainter;

namespace tavlin {

// What the drag image of a plan row shows. An empty text is not drawn.
struct AudioStoryPlanDragPreview
{
    int number = 0; // the item's position as shown
    QString title;
    QString quote;
    QString speaker;
    QString count; // the item's quote-count text
    QString role;  // the role title
    bool included = true;
    TavlinThemePalette palette;
    QString inclusionTitle; // the badge text

    bool operator==(const AudioStoryPlanDragPreview &) const = default;

    // The preview of a row that gives none: number 0, the row's title, a badge "In plan" and
    // the light palette whatever the theme.
    static AudioStoryPlanDragPreview defaultPreview(const QString &title);
};

// Where each element of the drag image goes for an image of the given size (top-left origin).
// A rectangle is empty (null) when its element is not drawn.
struct AudioStoryPlanDragPreviewLayout
{
    QRectF card;
    QRectF chevron;
    QRectF number;
    QRectF title;
    QRectF role;
    QRectF quote;
    QRectF speaker;
    QRectF count;
    QRectF badge;
    QRectF badgeMark;
    QRectF badgeTitle;

    bool operator==(const AudioStoryPlanDragPreviewLayout &) const = default;
};

AudioStoryPlanDragPreviewLayout layoutDragPreview(const AudioStoryPlanDragPreview &preview, QSizeF size);

// The number as the preview shows it: at least two digits ("07", "123").
QString dragPreviewNumberText(int number);

// Draws the preview into an image of the given size at full opacity. The painter's state is
// restored afterwards.
void drawDragPreview(QPainter &painter, const AudioStoryPlanDragPreview &preview, QSizeF size);
QImage renderDragPreview(const AudioStoryPlanDragPreview &preview, QSizeF size, qreal devicePixelRatio = 1);

} // namespace tavlin
