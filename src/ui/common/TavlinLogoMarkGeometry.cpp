/*
 * Keeps the mark as one constant table of corner points and derives both outputs from it, a path
 * string in design units and polygons scaled to a canvas, so a changed corner reaches both.
 */
#include "ui/common/TavlinLogoMarkGeometry.h"

#include <QStringList>

namespace tavlin {

const std::array<TavlinLogoMarkGeometry::Band, 3> &TavlinLogoMarkGeometry::bands()
{
    // A bar across the top, a stem beneath it and a wedge beside the stem.
    static const std::array<Band, 3> marks{{
        {{{0, 0}, {940, 0}, {860, 264}, {80, 264}}},
        {{{330, 344}, {610, 344}, {560, 1324}, {380, 1324}}},
        {{{650, 344}, {900, 344}, {700, 824}, {650, 764}}},
    }};
    return marks;
}

QString TavlinLogoMarkGeometry::pathData()
{
    QStringList commands;
    for (const Band &band : bands()) {
        // The first corner moves the pen and the other three draw lines, so the stem becomes "M330
        // 344 L610 344 L560 1324 L380 1324 Z".
        for (size_t i = 0; i < band.size(); ++i)
            commands << QStringLiteral("%1%2 %3")
                            .arg(i == 0 ? QLatin1Char('M') : QLatin1Char('L'))
                            .arg(band[i].x())
                            .arg(band[i].y());
        commands << QStringLiteral("Z");
    }
    return commands.join(u' ');
}

std::array<QPolygonF, 3> TavlinLogoMarkGeometry::bandsIn(const QSizeF &canvas)
{
    // Width and height scale independently, so a canvas of another proportion stretches the mark:
    // at 470 by 1324 the corner (860, 264) lands on (430, 264).
    const qreal sx = canvas.width() / designWidth();
    const qreal sy = canvas.height() / designHeight();
    std::array<QPolygonF, 3> scaled;
    for (size_t b = 0; b < bands().size(); ++b) {
        for (const QPointF &point : bands()[b])
            scaled[b] << QPointF(point.x() * sx, point.y() * sy);
    }
    return scaled;
}

} // namespace tavlin
