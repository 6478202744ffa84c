/*
 * Draws one SVG path scaled from a 24-unit grid to the item's size. Each setter ignores an equal
 * value; otherwise it stores the new one, signals the change and schedules a repaint, which
 * paint() then serves from the stored state.
 */
#include "ui/presentation/SymbolStroke.h"

#include "ui/presentation/TavlinSVGPathParser.h"

#include <QPainter>
#include <QPen>

namespace tavlin {

SymbolStroke::SymbolStroke(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

void SymbolStroke::setPath(const QString &pathData)
{
    if (m_pathData == pathData)
        return;
    m_pathData = pathData;
    // The parser appends, so without this reset the old outline would stay under the new one.
    m_path = QPainterPath();
    TavlinSVGPathParser(pathData).append(m_path);
    Q_EMIT strokeChanged();
    update();
}

void SymbolStroke::setStrokeColor(const QColor &color)
{
    if (m_strokeColor == color)
        return;
    m_strokeColor = color;
    Q_EMIT strokeChanged();
    update();
}

void SymbolStroke::setStrokeWidth(qreal width)
{
    if (m_strokeWidth == width)
        return;
    m_strokeWidth = width;
    Q_EMIT strokeChanged();
    update();
}

void SymbolStroke::setFillColor(const QColor &color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    Q_EMIT strokeChanged();
    update();
}

void SymbolStroke::paint(QPainter *painter)
{
    // Written as negated comparisons so that a NaN size is rejected too.
    if (m_path.isEmpty() || !(width() > 0) || !(height() > 0))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen is scaled along with the path: in a 48 by 48 item a stroke width of 2 is drawn 4
    // units wide.
    painter->scale(width() / 24, height() / 24);
    if (m_fillColor.alpha() > 0)
        painter->fillPath(m_path, m_fillColor);
    if (m_strokeColor.alpha() > 0 && m_strokeWidth > 0) {
        QPen pen(m_strokeColor, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->strokePath(m_path, pen);
    }
}

} // namespace tavlin
