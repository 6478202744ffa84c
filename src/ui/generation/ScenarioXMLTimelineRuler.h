#pragma once

#include "ui/generation/ScenarioXMLTimelineCardItem.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The seconds strip above the timeline canvas: five ticks at the quarter points of the visible
// window, mapped to x exactly as the canvas maps its bars. Draws the card's viewport.
class ScenarioXMLTimelineRuler : public tavlin::ScenarioXMLTimelineCardItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ScenarioXMLTimelineCardItem::ScenarioXMLTimelineCardItem;

    // The x of a frame for a ruler (or canvas) width.
    static double tickX(const ScenarioXMLTimelineViewport &viewport, qint64 frame, double width);
    // The five tick labels joined with ", ".
    static QString accessibilityValue(const ScenarioXMLTimelineViewport &viewport);

    void paint(QPainter *painter) override;
    static void draw(QPainter &painter, const ScenarioXMLTimelineViewport &viewport, QSizeF size, bool dark);
};

} // namespace tavlin
