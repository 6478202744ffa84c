/*
 * Paints one rounded card with its wrapped caption in the application's palette and font, and
 * leaves the painter's state as it was found.
 */
#include "extension/FinalCutCaptionCard.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace tavlin::fcp {

void drawCaptionCard(QPainter &painter, const QString &caption, bool enabled, const QRectF &rect)
{
    const QPalette palette = QGuiApplication::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath card;
    // The outline straddles its path, so the path is inset by one pixel to keep the stroke inside
    // rect.
    card.addRoundedRect(rect.adjusted(1, 1, -1, -1), 10, 10);
    painter.fillPath(card, palette.color(QPalette::Base));
    painter.setPen(QPen(palette.color(enabled ? QPalette::Highlight : QPalette::Mid), 1));
    painter.drawPath(card);

    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(palette.color(enabled ? QPalette::WindowText : QPalette::PlaceholderText));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Leaves 16 pixels on each side, so a card 200 wide gives the text 168. Below a width of 52
    // the text keeps 20 pixels and may run into the margin.
    const qreal width = std::max(rect.width() - 32, qreal(20));
    const qreal height = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1000), flags, caption).height();
    painter.drawText(QRectF(rect.x() + 16, rect.y() + (rect.height() - height) * 0.5, width, height), flags,
                     caption);
    painter.restore();
}

} // namespace tavlin::fcp
