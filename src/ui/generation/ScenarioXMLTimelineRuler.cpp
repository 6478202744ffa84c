/*
 * Draws the timeline's ruler strip: a tick line and a label for each tick frame the viewport
 * supplies. The paint method takes viewport, colours and locale from the card and hands them to
 * draw, which works from its arguments. For each tick, tickX turns the frame into a horizontal
 * position, and tickLine and labelRect place line and text from the same font metrics so they stay
 * apart. The accessibility text is built from the same ticks and labels.
 */
#include "ui/generation/ScenarioXMLTimelineRuler.h"

#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioXMLTimelineCanvas.h"
#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"
#include "ui/generation/ScenarioXMLTimelineFrames.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace tavlin {

double ScenarioXMLTimelineRuler::tickX(const ScenarioXMLTimelineViewport &viewport, qint64 frame,
                                       double width)
{
    using namespace xmltimeline;
    const double gutter = timelineGutterWidth(width);
    const qint64 s = viewport.frameRange.startFrame;
    // At least 1, so the division below is never by zero.
    const double span = double(std::max<qint64>(saturatingSubtract(viewport.frameRange.endFrame, s), 1));
    // For width 600, gutter 45 and frames 100 to 300, tick 150 lands at 45 + 555 * 0.25 = 183.75.
    // Frames outside the window are pinned to its edges.
    return gutter +
           std::max(width - gutter, 1.0) * std::clamp(double(saturatingSubtract(frame, s)) / span, 0.0, 1.0);
}

QString ScenarioXMLTimelineRuler::accessibilityValue(const ScenarioXMLTimelineViewport &viewport,
                                                     TavlinPresentationLocale locale)
{
    QStringList labels;
    for (const qint64 tick : viewport.rulerTickFrames())
        labels.append(viewport.rulerTickLabel(tick, locale));
    return labels.join(u", ");
}

void ScenarioXMLTimelineRuler::paint(QPainter *painter)
{
    // Without a card there is no viewport to read, so nothing is painted.
    if (card())
        draw(*painter, card()->viewport(), size(), card()->colors().dark, card()->locale());
}

QFont ScenarioXMLTimelineRuler::labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(8);
    font.setWeight(QFont::Medium);
    return font;
}

QRectF ScenarioXMLTimelineRuler::labelRect(const QString &label, double x, QSizeF size,
                                           const QFontMetricsF &metrics)
{
    // Centred under its tick, but kept inside the strip so the last label is not cut off.
    const double width = metrics.horizontalAdvance(label);
    // The upper limit is kept at 0 or more because std::clamp needs ordered bounds; a label wider
    // than the strip starts at 0. In a 600 wide strip, a 30 wide label for x 600 moves from 585 to
    // 570.
    const double left = std::clamp(x - width / 2, 0.0, std::max(size.width() - width, 0.0));
    return {left, size.height() - 1 - metrics.height(), width, metrics.height()};
}

QLineF ScenarioXMLTimelineRuler::tickLine(double x, QSizeF size, const QFontMetricsF &metrics)
{
    // The tick stands above its label, never through it.
    const double labelTop = size.height() - 1 - metrics.height();
    // With height 20 and a text height of 10 the tick runs from 1 to 8. In a very low strip it
    // shrinks to a point at 1.
    return {QPointF(x, 1), QPointF(x, std::max(labelTop - 1, 1.0))};
}

void ScenarioXMLTimelineRuler::draw(QPainter &painter, const ScenarioXMLTimelineViewport &viewport,
                                    QSizeF size, bool dark, TavlinPresentationLocale locale)
{
    const QColor secondary =
        ScenarioGenerationColors::make(dark ? TavlinTheme::dark : TavlinTheme::light).secondaryText;
    const QFont font = labelFont();
    // The painter must use the font the metrics measure, or the label boxes would not fit the
    // text.
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen tickPen(withOpacity(secondary, 0.46), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QColor labelColor = withOpacity(secondary, 0.86);
    for (const qint64 tick : viewport.rulerTickFrames()) {
        const double x = tickX(viewport, tick, size.width());
        // Set anew for every tick, since drawing the label changes the pen.
        painter.setPen(tickPen);
        painter.drawLine(tickLine(x, size, metrics));
        const QString label = viewport.rulerTickLabel(tick, locale);
        const QRectF box = labelRect(label, x, size, metrics);
        painter.setPen(labelColor);
        // Drawing text at a point places its baseline there, hence the descent above the box's
        // bottom.
        painter.drawText(QPointF(box.left(), box.bottom() - metrics.descent()), label);
    }
}

} // namespace tavlin
