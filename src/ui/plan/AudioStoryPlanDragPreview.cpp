/*
 * Paints the card that stands for a plan entry while it is dragged. layoutDragPreview() computes a
 * frame for each part from the size and from which texts are empty, drawDragPreview() paints those
 * frames, and renderDragPreview() puts the result on a transparent image. A null rectangle marks a
 * part that is left out, and drawLine() skips it.
 */
#include "ui/plan/AudioStoryPlanDragPreview.h"

#include "ui/presentation/TavlinTheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavlin {

namespace {

// Limits the text before it is measured and elided, so a very long quote costs no more than 1024
// characters.
constexpr qsizetype maximumTextLength = 1024;
constexpr double lineHeight = 19;
constexpr double contentLeft = 58;
// 58 on the left plus 124 on the right, where the badge starts at w - 114 after a gap of 10.
constexpr double reservedWidth = 182; // chevron, number and the badge with its margins

QFont systemFont(int size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QString cut(const QString &text)
{
    return text.left(maximumTextLength);
}

// A rectangle, or the null rectangle when its width leaves nothing to draw.
QRectF slot(double x, double y, double width)
{
    return width > 0 ? QRectF(x, y, width, lineHeight) : QRectF();
}

void drawLine(QPainter &painter, const QString &text, const QRectF &rect, const QFont &font,
              const QColor &color)
{
    if (rect.isNull() || text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(cut(text), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

} // namespace

AudioStoryPlanDragPreview AudioStoryPlanDragPreview::defaultPreview(const QString &title)
{
    AudioStoryPlanDragPreview preview;
    preview.title = title;
    preview.palette = TavlinThemePalette::palette(TavlinTheme::light);
    preview.inclusionTitle = QStringLiteral("In plan");
    return preview;
}

// Pads to two digits: 7 becomes "07", while 123 stays "123".
QString dragPreviewNumberText(int number)
{
    return QString::asprintf("%02d", number);
}

AudioStoryPlanDragPreviewLayout layoutDragPreview(const AudioStoryPlanDragPreview &preview, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    AudioStoryPlanDragPreviewLayout layout;
    // The inset of half a unit keeps the border, 1 wide and centred on this edge, inside the card.
    layout.card = QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5);
    layout.chevron = QRectF(10, 6, 12, lineHeight);
    layout.number = QRectF(28, 9, 24, lineHeight);

    // The role's share of the top line, at most 140. With w = 600 and a role 60 wide, r is 78: the
    // title gets 340 and ends at 398, and the role runs from 406 to 476, which is w - 124. Measure
    // with the font size used for drawing.
    double r = 0;
    if (!preview.role.isEmpty())
        r = std::min(QFontMetricsF(systemFont(10)).horizontalAdvance(cut(preview.role)) + 18, 140.0);
    if (!preview.title.isEmpty())
        layout.title = QRectF(contentLeft, 6, w - reservedWidth - r, lineHeight);
    // A narrow card can make this width negative. Such a rectangle is not null for Qt, so it is
    // reset for drawLine() to skip it.
    if (layout.title.width() <= 0)
        layout.title = QRectF();
    if (!preview.role.isEmpty() && r - 8 > 0)
        layout.role = QRectF(w - 124 - r + 8, 9, r - 8, lineHeight);

    const double c = preview.count.isEmpty() ? 0 : 85;
    const double s =
        preview.speaker.isEmpty() ? 0 : std::min(std::max((w - reservedWidth - c) * 0.45, 70.0), 220.0);
    // The quote takes what the others leave. With w = 600 and all three present, 333 remain after
    // the count, the speaker gets 45 percent or 149.85, and the quote 177.15 after a gap of 6.
    const double q = preview.quote.isEmpty() ? 0 : std::max(w - reservedWidth - c - s - 6, 0.0);
    // Above 55 the quote has its own line and speaker and count sit at the bottom; at 55 or less
    // all three share one line.
    if (h > 55) {
        if (!preview.quote.isEmpty())
            layout.quote = slot(contentLeft, 25, w - reservedWidth);
        if (!preview.speaker.isEmpty())
            layout.speaker = QRectF(contentLeft, h - 23, w - reservedWidth - c, lineHeight);
        if (layout.speaker.width() <= 0)
            layout.speaker = QRectF();
        if (c > 0)
            layout.count = QRectF(w - 209, h - 23, 85, lineHeight);
    } else {
        layout.quote = slot(contentLeft, 24, q);
        if (s > 0)
            layout.speaker = QRectF(contentLeft + q + (preview.quote.isEmpty() ? 0 : 6), 24, s, lineHeight);
        if (c > 0)
            layout.count = QRectF(w - 209, 24, 85, lineHeight);
    }

    layout.badge = QRectF(w - 114, (h - 28) / 2, 104, 28);
    layout.badgeMark = QRectF(layout.badge.x() + 10, layout.badge.y() + 5, 15, lineHeight);
    if (!preview.inclusionTitle.isEmpty())
        layout.badgeTitle = QRectF(layout.badge.x() + 30, layout.badge.y() + 5, 68, lineHeight);
    return layout;
}

void drawDragPreview(QPainter &painter, const AudioStoryPlanDragPreview &preview, QSizeF size)
{
    const AudioStoryPlanDragPreviewLayout layout = layoutDragPreview(preview, size);
    const TavlinThemePalette &palette = preview.palette;
    const QColor secondary = colorFromHex(palette.secondaryText);

    // Paired with restore() at the end, so the caller's painter keeps its font, pen and opacity.
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath card;
    card.addRoundedRect(layout.card, 7, 7);
    painter.fillPath(card, colorFromHex(preview.included ? palette.surface : palette.hover));
    painter.strokePath(card, QPen(colorFromHex(palette.strongBorder), 1));

    drawLine(painter, QStringLiteral("›"), layout.chevron, systemFont(17), secondary);
    drawLine(painter, dragPreviewNumberText(preview.number), layout.number, systemFont(11), secondary);
    drawLine(painter, preview.title, layout.title, systemFont(14, QFont::DemiBold),
             colorFromHex(palette.primaryText));
    drawLine(painter, preview.role, layout.role, systemFont(10), secondary);
    drawLine(painter, preview.quote, layout.quote, systemFont(12), secondary);
    drawLine(painter, preview.speaker, layout.speaker, systemFont(12), secondary);
    drawLine(painter, preview.count, layout.count, systemFont(12), secondary);

    const QColor infoForeground = colorFromHex(palette.info.foreground);
    QColor badgeStroke = infoForeground;
    badgeStroke.setAlphaF(0.65f);
    QPainterPath badge;
    badge.addRoundedRect(layout.badge, 6, 6);
    painter.fillPath(badge, colorFromHex(preview.included ? palette.info.background : palette.surface));
    painter.strokePath(badge, QPen(badgeStroke, 1));
    drawLine(painter, preview.included ? QStringLiteral("✓") : QStringLiteral("+"), layout.badgeMark,
             systemFont(13, QFont::DemiBold), infoForeground);
    drawLine(painter, preview.inclusionTitle, layout.badgeTitle, systemFont(12, QFont::DemiBold),
             infoForeground);

    painter.restore();
}

QImage renderDragPreview(const AudioStoryPlanDragPreview &preview, QSizeF size, qreal devicePixelRatio)
{
    // An empty size gives a null image, which a painter could not draw on.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // The image is sized in device pixels: 300 by 64 at ratio 2 gives 600 by 128. Setting the
    // ratio before the painter opens lets the drawing code keep using logical units.
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, and the area outside the rounded corners is never
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawDragPreview(painter, preview, size);
    return image;
}

} // namespace tavlin
