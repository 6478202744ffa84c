#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// One path of an outline symbol: SVG path data on a 24-unit grid, stroked with round caps and
// joins (and filled when `fillColor` is not transparent), scaled to the item's size. Painted, so it
// honours the clip of its ancestors under every scene-graph renderer.
class SymbolStroke : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY strokeChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY strokeChanged)

public:
    explicit SymbolStroke(QQuickItem *parent = nullptr);

    QString path() const { return m_pathData; }
    void setPath(const QString &pathData);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void strokeChanged();

private:
    QString m_pathData;
    QPainterPath m_path;
    QColor m_strokeColor = Qt::black;
    qreal m_strokeWidth = 1;
    QColor m_fillColor = Qt::transparent;
};

} // namespace tavlin
