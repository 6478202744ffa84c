#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// A dashed rounded rectangle along the item's edge, inset by half the line width. Painted, so it
// honours the clip of its ancestors under every scene-graph renderer (a drop zone or a placeholder
// scrolled out of its page leaves nothing behind).
class DashedOutline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY outlineChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY outlineChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY outlineChanged)
    // Dash and gap lengths in points.
    Q_PROPERTY(QList<qreal> dashPattern READ dashPattern WRITE setDashPattern NOTIFY outlineChanged)

public:
    explicit DashedOutline(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QList<qreal> dashPattern() const { return m_dashPattern; }
    void setDashPattern(const QList<qreal> &pattern);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void outlineChanged();

private:
    QColor m_color = Qt::black;
    qreal m_lineWidth = 1;
    qreal m_radius = 0;
    QList<qreal> m_dashPattern{4, 2};
};

} // namespace tavlin
