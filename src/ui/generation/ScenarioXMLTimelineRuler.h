#pragma once

#include "ui/generation/ScenarioXMLTimelineCardItem.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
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
    static QString accessibilityValue(const ScenarioXMLTimelineViewport &viewport,
                                      TavlinPresentationLocale locale = TavlinPresentationLocale::en);

    // The labels' face, and where a tick's line and its label lie in a strip of `size`.
    static QFont labelFont();
    static QRectF labelRect(const QString &label, double x, QSizeF size, const QFontMetricsF &metrics);
    static QLineF tickLine(double x, QSizeF size, const QFontMetricsF &metrics);

    void paint(QPainter *painter) override;
    static void draw(QPainter &painter, const ScenarioXMLTimelineViewport &viewport, QSizeF size, bool dark,
                     TavlinPresentationLocale locale = TavlinPresentationLocale::en);
};

} // namespace tavlin
