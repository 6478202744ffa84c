/*
 * Strokes a rounded rectangle just inside the item's bounds, dashed when the pattern is usable and
 * solid otherwise. Each setter ignores an equal value; a new one is stored before the signal goes
 * out, so handlers read the new state, and then a repaint is scheduled.
 */
#include "ui/presentation/DashedOutline.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tavlin {

DashedOutline::DashedOutline(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedOutline::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT outlineChanged();
    update();
}

void DashedOutline::setLineWidth(qreal width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    Q_EMIT outlineChanged();
    update();
}

void DashedOutline::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    Q_EMIT outlineChanged();
    update();
}

void DashedOutline::setDashPattern(const QList<qreal> &pattern)
{
    if (m_dashPattern == pattern)
        return;
    m_dashPattern = pattern;
    Q_EMIT outlineChanged();
    update();
}

void DashedOutline::paint(QPainter *painter)
{
    // Requiring the item to be larger than the line keeps the inset rectangle's size positive, so
    // the upper bound given to std::clamp below can't fall under its lower bound of 0.
    if (!(m_lineWidth > 0) || m_color.alpha() == 0 || !(width() > m_lineWidth) || !(height() > m_lineWidth))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_lineWidth);
    // A pen's dashes are counted in line widths; the pattern is given in points.
    QList<qreal> dashes;
    bool drawsSomething = false;
    for (const qreal length : m_dashPattern) {
        // A pattern of 6 and 4 with a width of 2 becomes 3 and 2, which the pen draws as 6 and 4
        // points. Negative lengths count as 0.
        dashes.append(std::max(length, 0.0) / m_lineWidth);
        drawsSomething = drawsSomething || length > 0;
    }
    // QPen expects dash and gap in pairs. An empty pattern, an odd count such as a lone 6, or one
    // with no positive length leaves the pen solid.
    if (dashes.size() >= 2 && dashes.size() % 2 == 0 && drawsSomething)
        pen.setDashPattern(dashes);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so moving the path in by half a width keeps the line
    // within the item. The radius shrinks equally: 8 with a width of 2 gives a path radius of 7
    // and an outer edge of 8.
    const qreal inset = m_lineWidth / 2;
    const QRectF edge = boundingRect().adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::clamp(m_radius - inset, 0.0, std::min(edge.width(), edge.height()) / 2);
    painter->drawRoundedRect(edge, radius, radius);
}

} // namespace tavlin
