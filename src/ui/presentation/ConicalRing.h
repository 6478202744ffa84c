#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// A band around a rounded face, filled with a conical gradient of evenly spaced colours turned by
// `angle` degrees: `lineWidth` wide, centred `outset` points outside the face's edge. The item covers
// the face grown by `padding` on every side (lay it out with that negative margin), and paints only
// there, so the band honours the clip of its ancestors under every scene-graph renderer.
class ConicalRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY ringChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY ringChanged)
    Q_PROPERTY(qreal outset READ outset WRITE setOutset NOTIFY ringChanged)
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY ringChanged)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY ringChanged)
    Q_PROPERTY(qreal padding READ padding NOTIFY ringChanged)

public:
    explicit ConicalRing(QQuickItem *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    qreal outset() const { return m_outset; }
    void setOutset(qreal outset);
    qreal angle() const { return m_angle; }
    void setAngle(qreal angle);
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    // How far the band may reach beyond the face.
    qreal padding() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void ringChanged();

private:
    void changed();

    qreal m_cornerRadius = 0;
    qreal m_lineWidth = 1;
    qreal m_outset = 0;
    qreal m_angle = 0;
    QList<QColor> m_colors;
};

} // namespace tavlin
