#pragma once

#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// One outline icon drawn at a point size, centred in the item, in `color`. `role` and `rendering` are the raw
// values ("home", "fillCurrent"); an unknown role draws nothing, an unknown rendering draws the outline. The
// item is decoration: the surrounding control carries the label.
class TavlinWebsiteGlyph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString role READ roleRawValue WRITE setRoleRawValue NOTIFY glyphChanged)
    Q_PROPERTY(qreal size READ glyphSize WRITE setGlyphSize NOTIFY glyphChanged)
    Q_PROPERTY(QString rendering READ renderingRawValue WRITE setRenderingRawValue NOTIFY glyphChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY glyphChanged)

public:
    explicit TavlinWebsiteGlyph(QQuickItem *parent = nullptr);

    std::optional<TavlinWebsiteIconRole> role() const { return m_role; }
    QString roleRawValue() const { return m_roleText; }
    void setRoleRawValue(const QString &role);
    qreal glyphSize() const { return m_size; }
    void setGlyphSize(qreal size);
    TavlinWebsiteIconRendering rendering() const { return m_rendering; }
    QString renderingRawValue() const { return rawValue(m_rendering); }
    void setRenderingRawValue(const QString &rendering);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void glyphChanged();

private:
    QString m_roleText;
    std::optional<TavlinWebsiteIconRole> m_role;
    qreal m_size = 16;
    TavlinWebsiteIconRendering m_rendering = TavlinWebsiteIconRendering::outline;
    QColor m_color = Qt::black;
};

} // namespace tavlin
