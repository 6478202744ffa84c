/*
 * Paints the icon of an editor from vector paths and palette colours. The canvas item turns its
 * host name and dark flag into an enum value and a palette, centres a square in itself and calls
 * drawConnectorEditorIcon, which paints the tile and then one glyph on top. The Premiere glyph is
 * sized in fractions of the side, while the other two use fixed coordinates on a scaled painter.
 * Saving and restoring the painter around these steps keeps transforms, clips and pens from
 * reaching later drawing.
 */
#include "ui/common/ConnectorEditorIcon.h"

#include <QPainterPath>
#include <QPolygonF>

namespace tavlin {

namespace {

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

void fillPolygon(QPainter &painter, const QPolygonF &shape, const QColor &color)
{
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    painter.fillPath(path, color);
}

// A rounded rectangle stroked inside its edge.
void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal lineWidth)
{
    // A pen is centred on its path, so half the line would fall outside the rectangle. Moving the
    // path in by that half keeps the stroke inside, and taking the same amount off the radius
    // keeps the corners concentric with the filled shape.
    const qreal inset = lineWidth / 2;
    QPen pen(color, lineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.setPen(Qt::NoPen);
}

void drawPremiere(QPainter &painter, qreal s, const TavlinThemePalette &palette)
{
    const QColor letters = colorFromHex(palette.projectTypes.wedding.foreground);
    // Leaves a margin of 0.13 of the side all round: at 48 the inner tile starts at 6.24 and is
    // 35.52 wide.
    const QRectF inner(0.13 * s, 0.13 * s, s - 0.26 * s, s - 0.26 * s);
    const qreal radius = 0.14 * s;
    QPainterPath tile;
    tile.addRoundedRect(inner, radius, radius);
    painter.fillPath(tile, colorFromHex(palette.projectTypes.wedding.background));
    strokeInside(painter, inner, radius,
                 withOpacity(colorFromHex(palette.projectTypes.wedding.foreground), 0.6), 1);

    QFont font;
    // QFont needs a pixel size above 0, and at a side of 1 the product rounds to 0, hence the
    // lower bound. At 48 it gives 21.6, rounded to 22.
    font.setPixelSize(qMax(1, qRound(0.45 * s)));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.025 * s);
    painter.setFont(font);
    painter.setPen(letters);
    painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("Pr"));
    painter.setPen(Qt::NoPen);
}

void drawResolve(QPainter &painter, const TavlinThemePalette &palette)
{
    painter.setPen(QPen(withOpacity(colorFromHex(palette.primaryText), 0.25), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(6, 6, 36, 36));
    painter.setPen(Qt::NoPen);

    QPainterPath petal;
    petal.moveTo(23, 21);
    petal.cubicTo(20, 22, 15, 20, 15, 16);
    petal.cubicTo(13, 12, 14, 9, 18, 8);
    petal.cubicTo(22, 6, 27, 7, 29, 10);
    petal.cubicTo(33, 16, 28, 18, 26, 21);
    petal.closeSubpath();

    const QString *colors[] = {&palette.projectTypes.wedding.foreground,
                               &palette.projectTypes.documentary.foreground,
                               &palette.projectTypes.commercial.foreground};
    for (int turn = 0; turn < 3; ++turn) {
        // Each turn starts from the unrotated painter. Without the save and restore the angles
        // would add up to 0, 120 and 360 degrees, and the third petal would cover the first.
        painter.save();
        // Moves the ring's centre (24, 24) to the origin and back, so the petal turns around that
        // point and not around the tile's corner.
        painter.translate(24, 24);
        painter.rotate(turn * 120.0); // 2π/3 radians each, clockwise on screen
        painter.translate(-24, -24);
        painter.fillPath(petal, colorFromHex(*colors[turn]));
        painter.restore();
    }

    // Drawn last, so it lies over the inner ends of the petals.
    QPainterPath dot;
    dot.addEllipse(QRectF(22, 22, 4, 4));
    painter.fillPath(dot, colorFromHex(palette.primaryText));
}

void drawFinalCut(QPainter &painter, const TavlinThemePalette &palette)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 18, 34, 23), 4, 4);
    // The slanted stripes reach from x = 4 to x = 51 while the body spans 7 to 41; the clip trims
    // them to its rounded outline. It has to be lifted before the arm, which lies mostly above the
    // body.
    painter.save();
    painter.setClipPath(body);
    painter.fillPath(body, colorFromHex(palette.projectTypes.wedding.foreground));
    fillPolygon(painter, polygon({{4, 18}, {15, 18}, {27, 41}, {16, 41}}),
                colorFromHex(palette.projectTypes.commercial.foreground));
    fillPolygon(painter, polygon({{16, 18}, {27, 18}, {39, 41}, {28, 41}}),
                colorFromHex(palette.projectTypes.documentary.foreground));
    fillPolygon(painter, polygon({{28, 18}, {39, 18}, {51, 41}, {40, 41}}),
                withOpacity(colorFromHex(palette.projectTypes.wedding.foreground), 0.5));
    painter.restore();

    const QPolygonF armShape = polygon({{6, 11}, {39, 6}, {41, 15}, {8, 20}});
    fillPolygon(painter, armShape, colorFromHex(palette.primaryText));
    QPainterPath arm;
    arm.addPolygon(armShape);
    arm.closeSubpath();
    painter.save();
    painter.setClipPath(arm);
    // Runs for x = 7, 19 and 31. Each stripe leans 12 units to the right between y = 5 and y = 22,
    // past the arm's upper and lower edges, so the clip gives it clean ends.
    for (qreal x = 7; x < 42; x += 12)
        fillPolygon(painter, polygon({{x, 5}, {x + 6, 5}, {x + 12, 22}, {x + 6, 22}}),
                    colorFromHex(palette.canvas));
    painter.restore();
}

} // namespace

ConnectorEditorIconArt connectorEditorIconArt(LocalConnectorHost host, TavlinTheme theme)
{
    return {rawValue(host), theme == TavlinTheme::dark};
}

void drawConnectorEditorIcon(QPainter &painter, QSizeF size, LocalConnectorHost host,
                             const TavlinThemePalette &palette)
{
    // An empty or negative size draws nothing and leaves the painter untouched.
    const qreal s = qMin(size.width(), size.height());
    if (s <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QRectF tile(0, 0, s, s);
    const qreal radius = 0.23 * s;
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, radius, radius);
    painter.fillPath(tilePath, colorFromHex(palette.hover));
    strokeInside(painter, tile, radius, withOpacity(colorFromHex(palette.strongBorder), 0.7), 0.7);

    if (host == LocalConnectorHost::premiere) {
        drawPremiere(painter, s, palette);
    } else {
        // Scaling comes after the tile, which is measured in unscaled units, and is skipped for
        // Premiere, which works from s. At 24 by 24 one glyph unit is half a unit of the painter,
        // line widths included.
        painter.scale(size.width() / 48, size.height() / 48);
        if (host == LocalConnectorHost::resolve)
            drawResolve(painter, palette);
        else
            drawFinalCut(painter, palette);
    }
    painter.restore();
}

ConnectorEditorIconCanvas::ConnectorEditorIconCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ConnectorEditorIconCanvas::setHost(const QString &host)
{
    if (m_host == host)
        return;
    m_host = host;
    // This only schedules a repaint; paint reads the members later, so they have to be set first.
    update();
    Q_EMIT iconChanged();
}

void ConnectorEditorIconCanvas::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
    Q_EMIT iconChanged();
}

void ConnectorEditorIconCanvas::paint(QPainter *painter)
{
    // A name that matches no host leaves the item blank.
    const std::optional<LocalConnectorHost> host = localConnectorHostFromRawValue(m_host);
    if (!host)
        return;
    const qreal s = qMin(width(), height());
    painter->save();
    // Centres the square: an item of 60 by 40 gives s = 40 and a shift of 10 across and 0 down.
    painter->translate((width() - s) / 2, (height() - s) / 2);
    drawConnectorEditorIcon(*painter, QSizeF(s, s), *host,
                            TavlinThemePalette::palette(m_dark ? TavlinTheme::dark : TavlinTheme::light));
    painter->restore();
}

} // namespace tavlin
