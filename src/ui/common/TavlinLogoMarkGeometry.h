#pragma once

#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>

namespace tavlin {

// The product's mark: three bands in a design box 940 units wide and 1324 high, y downwards. The
// logo view draws it at a height of `size` and 0.71 × `size` wide.
class TavlinLogoMarkGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal designWidth READ designWidth CONSTANT)
    Q_PROPERTY(qreal designHeight READ designHeight CONSTANT)
    // SVG path data of the three bands in design units; filled with the non-zero rule.
    Q_PROPERTY(QString pathData READ pathData CONSTANT)

public:
    using Band = std::array<QPointF, 4>;

    static constexpr qreal designWidth() { return 940; }
    static constexpr qreal designHeight() { return 1324; }
    static constexpr qreal widthRatio = 0.71;

    using QObject::QObject;

    // Top, middle and bottom, each a quadrilateral; together they touch every edge of the box.
    static const std::array<Band, 3> &bands();
    static QString pathData();
    // The bands scaled into a canvas of the given size.
    static std::array<QPolygonF, 3> bandsIn(const QSizeF &canvas);

    Q_INVOKABLE static qreal widthFor(qreal size) { return widthRatio * size; }
};

} // namespace tavlin
