/*
 * Keeps the icon's role, size, rendering and colour as typed state and paints from it. The setters
 * skip an unchanged value; otherwise they store it, emit the shared glyphChanged signal and
 * request a repaint. When the scene graph calls paint, the stored state goes to drawIcon with a
 * centred square box.
 */
#include "ui/presentation/TavlinWebsiteGlyph.h"

#include "ui/presentation/TavlinWebsiteIcons.h"

#include <QPainter>

#include <algorithm>

namespace tavlin {

TavlinWebsiteGlyph::TavlinWebsiteGlyph(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void TavlinWebsiteGlyph::setRoleRawValue(const QString &role)
{
    if (m_roleText == role)
        return;
    m_roleText = role;
    m_role = websiteIconRoleFromRawValue(role);
    Q_EMIT glyphChanged();
    update();
}

void TavlinWebsiteGlyph::setGlyphSize(qreal size)
{
    if (m_size == size)
        return;
    m_size = size;
    // A negative or NaN size gives an implicit side of 0, while m_size keeps the value as it was
    // set.
    const qreal side = size > 0 ? size : 0;
    setImplicitSize(side, side);
    Q_EMIT glyphChanged();
    update();
}

void TavlinWebsiteGlyph::setRenderingRawValue(const QString &rendering)
{
    // The fallback comes before the comparison, so replacing "outline" with an unknown text
    // changes nothing and emits nothing.
    const auto value =
        websiteIconRenderingFromRawValue(rendering).value_or(TavlinWebsiteIconRendering::outline);
    if (m_rendering == value)
        return;
    m_rendering = value;
    Q_EMIT glyphChanged();
    update();
}

void TavlinWebsiteGlyph::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT glyphChanged();
    update();
}

void TavlinWebsiteGlyph::paint(QPainter *painter)
{
    if (!m_role || !(m_size > 0))
        return;
    // The icon fills a size × size frame, shrunk to fit when the item is smaller, centred in the item.
    const qreal side = std::min({m_size, width(), height()});
    if (side <= 0)
        return;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    drawIcon(*painter, *m_role, m_rendering, box, m_color);
}

} // namespace tavlin
