#pragma once

#include "ui/generation/ScenarioXMLTimelineCardItem.h"
#include "ui/generation/ScenarioXMLTimelineDrawing.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The visible window of the editor timeline: a gutter with the track labels, every clip of the
// window as a rounded bar in its row coloured by its source, the beats cut into the bars, names on
// the bars wide enough for them and the focus line. Draws from the card it is given.
class ScenarioXMLTimelineCanvas : public tavlin::ScenarioXMLTimelineCardItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double rowPitch = 22;
    static constexpr double barTop = 4;
    static constexpr double barHeight = 15;
    static constexpr double minimumBarWidth = 2;
    static constexpr double leastNamedWidth = 34;

    using ScenarioXMLTimelineCardItem::ScenarioXMLTimelineCardItem;

    // The bars of the clips that reach the visible window, in clip order, for a canvas size.
    static QList<ScenarioXMLTimelineDrawItem> drawItems(const ScenarioXMLTimelineCanvasContent &content,
                                                        QSizeF size);
    static ScenarioXMLTimelineDrawColor sourceColor(const TimelinePreviewClip &clip);
    // The palette colour of a source index, before opacity.
    static QColor sourcePaletteColor(int index);
    static QColor fill(const ScenarioXMLTimelineDrawColor &color, bool dark);

    void paint(QPainter *painter) override;
    static void draw(QPainter &painter, const ScenarioXMLTimelineCanvasContent &content, QSizeF size,
                     bool dark);
};

} // namespace tavlin
