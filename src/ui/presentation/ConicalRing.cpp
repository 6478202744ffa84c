/*
 * Paints a ring around a rounded rectangle as the area between two rounded rectangles, filled with
 * a conical gradient. Each setter that sees a real change goes through `changed`, which notifies
 * QML and schedules a repaint. `padding` links layout and painting: the item is laid out larger by
 * it, and paint takes it off again to find the face.
 */
#include "ui/presentation/ConicalRing.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavlin {

ConicalRing::ConicalRing(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// One signal serves every property, so a binding on `padding` is also evaluated again when
// `outset` or `lineWidth` changes.
void ConicalRing::changed()
{
    Q_EMIT ringChanged();
    update();
}

void ConicalRing::setCornerRadius(qreal radius)
{
    if (m_cornerRadius != radius) {
        m_cornerRadius = radius;
        changed();
    }
}

void ConicalRing::setLineWidth(qreal width)
{
    if (m_lineWidth != width) {
        m_lineWidth = width;
        changed();
    }
}

void ConicalRing::setOutset(qreal outset)
{
    if (m_outset != outset) {
        m_outset = outset;
        changed();
    }
}

void ConicalRing::setAngle(qreal angle)
{
    if (m_angle != angle) {
        m_angle = angle;
        changed();
    }
}

void ConicalRing::setColors(const QList<QColor> &colors)
{
    if (m_colors != colors) {
        m_colors = colors;
        changed();
    }
}

qreal ConicalRing::padding() const
{
    // With an outset of 3 and a width of 3 the band reaches 4.5 out, which gives 5 + 1 = 6; the
    // extra point leaves room for the smoothed edge. A band lying wholly inside the face still
    // gets 1.
    return std::ceil(std::max(m_outset + m_lineWidth / 2, 0.0)) + 1;
}

void ConicalRing::paint(QPainter *painter)
{
    const qreal pad = padding();
    const QRectF face = boundingRect().adjusted(pad, pad, -pad, -pad);
    // Written as negated comparisons so that NaN sizes are turned away too.
    if (m_colors.isEmpty() || !(m_lineWidth > 0) || !(face.width() > 0) || !(face.height() > 0))
        return;
    const qreal outer = m_outset + m_lineWidth / 2;
    // Negative when the band reaches into the face: outset 0 and width 2 give -1, which moves the
    // inner edge 1 inside.
    const qreal inner = m_outset - m_lineWidth / 2;
    QPainterPath band;
    // The inner rectangle lies within the outer one and is covered twice, so this rule leaves it
    // unfilled and only the band remains.
    band.setFillRule(Qt::OddEvenFill);
    const qreal outerRadius = std::max(m_cornerRadius + outer, 0.0);
    const qreal innerRadius = std::max(m_cornerRadius + inner, 0.0);
    band.addRoundedRect(face.adjusted(-outer, -outer, outer, outer), outerRadius, outerRadius);
    band.addRoundedRect(face.adjusted(-inner, -inner, inner, inner), innerRadius, innerRadius);

    QConicalGradient gradient(face.center(), m_angle);
    // A single colour is handled apart because the spacing below would divide by zero.
    if (m_colors.size() == 1) {
        gradient.setColorAt(0, m_colors.front());
        gradient.setColorAt(1, m_colors.front());
    } else {
        // Three colours land at 0, 0.5 and 1. Positions 0 and 1 are the same angle, so the ring
        // shows a seam there unless the first and last colours match.
        for (qsizetype i = 0; i < m_colors.size(); ++i)
            gradient.setColorAt(qreal(i) / qreal(m_colors.size() - 1), m_colors[i]);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(band, gradient);
}

} // namespace tavlin
