#include "ui/generation/ScenarioXMLTimelineCanvas.h"

#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"
#include "ui/generation/ScenarioXMLTimelineFrames.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlin {

namespace {

using namespace xmltimeline;

constexpr std::array<const char16_t *, 11> sourceColorPalette = {
    u"C0894A", u"9A9A4E", u"7E9A5C", u"5FA07A", u"4F9D97", u"5B8FB5",
    u"6F7FB0", u"8675B8", u"A06BB0", u"B06A9A", u"BD6A86",
};

constexpr double cornerRadius = 3;

QFont labelFont(bool monospaced, QFont::Weight weight)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPixelSize(8);
    font.setWeight(weight);
    return font;
}

// Draws text with the midpoint of its leading edge at anchor.
void drawLeading(QPainter &painter, const QString &text, QPointF anchor)
{
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(anchor.x(), anchor.y() + (metrics.ascent() - metrics.descent()) / 2), text);
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The clip incisions of every clip the incisions name, each beat incision once per clip.
QHash<qint64, QList<ScenarioXMLTimelineClipIncision>>
incisionsByClip(const QList<ScenarioXMLTimelineBeatIncision> &incisions)
{
    QHash<qint64, QList<ScenarioXMLTimelineClipIncision>> byClip;
    QHash<qint64, qsizetype> lastIncision;
    for (qsizetype i = 0; i < incisions.size(); ++i) {
        const ScenarioXMLTimelineBeatIncision &incision = incisions[i];
        for (const qint64 clipIndex : incision.clipIndices) {
            const auto seen = lastIncision.constFind(clipIndex);
            if (seen != lastIncision.constEnd() && *seen == i)
                continue;
            lastIncision.insert(clipIndex, i);
            byClip[clipIndex].append({incision.beatPosition, incision.startFrame, incision.endFrame});
        }
    }
    return byClip;
}

} // namespace

double timelineGutterWidth(double width)
{
    const double gutter = 0.075 * width;
    if (std::isnan(gutter) || gutter < 34)
        return 34;
    return std::min(gutter, 48.0);
}

ScenarioXMLTimelineDrawColor ScenarioXMLTimelineCanvas::sourceColor(const TimelinePreviewClip &clip)
{
    const QString &text = clip.fileRefID    ? *clip.fileRefID
                          : clip.sourceFile ? *clip.sourceFile
                          : clip.sourceName ? *clip.sourceName
                                            : clip.name;
    quint32 hash = 0;
    for (const char32_t scalar : text.toUcs4())
        hash = hash * 31 + quint32(scalar);
    return ScenarioXMLTimelineDrawColor::source(int(hash % sourceColorPalette.size()),
                                                clip.trackType.contains(u"audio", Qt::CaseInsensitive));
}

QColor ScenarioXMLTimelineCanvas::sourcePaletteColor(int index)
{
    const qsizetype count = qsizetype(sourceColorPalette.size());
    return colorFromHex(QString::fromUtf16(sourceColorPalette[((index % count) + count) % count]));
}

QColor ScenarioXMLTimelineCanvas::fill(const ScenarioXMLTimelineDrawColor &color, bool dark)
{
    using Kind = ScenarioXMLTimelineDrawColor::Kind;
    switch (color.kind) {
    case Kind::selected:
        return generationAccentColor();
    case Kind::unrevealed:
        return withOpacity(
            ScenarioGenerationColors::make(dark ? TavlinTheme::dark : TavlinTheme::light).primaryText, 0.08);
    case Kind::source:
        break;
    }
    return withOpacity(sourcePaletteColor(color.index), color.isAudio ? 0.76 : 0.62);
}

QList<ScenarioXMLTimelineDrawItem>
ScenarioXMLTimelineCanvas::drawItems(const ScenarioXMLTimelineCanvasContent &content, QSizeF size)
{
    const ScenarioXMLTimelineViewport &viewport = content.viewport;
    const ScenarioXMLTimelineLayout &layout = viewport.layout;
    const double gutter = timelineGutterWidth(size.width());
    const double contentWidth = std::max(size.width() - gutter, 1.0);
    const qint64 s = viewport.frameRange.startFrame;
    const qint64 e = viewport.frameRange.endFrame;
    const double span = double(std::max<qint64>(saturatingSubtract(e, s), 1));

    const QList<TimelinePreviewClip> clips = viewport.windowClips();
    QList<ScenarioXMLTimelineDrawItem> items;
    if (clips.isEmpty())
        return items;
    const ScenarioXMLTimelineBeatCoverage coverage(content.beats);
    QHash<qint64, QList<ScenarioXMLTimelineClipIncision>> incisions = incisionsByClip(content.incisions);
    items.reserve(clips.size());
    for (const TimelinePreviewClip &clip : clips) {
        const qint64 visibleStart = std::max(clip.startFrames, s);
        const qint64 visibleEnd = std::min(std::max(clip.endFrames, saturatingAdd(clip.startFrames, 1)), e);
        const double f0 = std::clamp(double(saturatingSubtract(visibleStart, s)) / span, 0.0, 1.0);
        const double f1 = std::min(std::max(double(saturatingSubtract(visibleEnd, s)) / span, f0), 1.0);
        const int row = layout.row(clip);
        const auto seconds = layout.timingCoordinates().seconds(clip.startFrames, clip.endFrames);

        ScenarioXMLTimelineDrawItem item;
        item.clipIndex = clip.index;
        item.label = clip.name;
        item.trackLabel = row < layout.trackLabels().size() ? layout.trackLabels()[row] : QString();
        item.startFrames = clip.startFrames;
        item.endFrames = clip.endFrames;
        if (seconds) {
            item.startSeconds = seconds->first;
            item.endSeconds = seconds->second;
        }
        item.rect = QRectF(gutter + f0 * contentWidth, barTop + rowPitch * row,
                           std::max((f1 - f0) * contentWidth - 1, minimumBarWidth), barHeight);
        item.row = row;
        item.selected = seconds && coverage.covers(seconds->first, seconds->second);
        item.color = sourceColor(clip);
        item.incisions = incisions.take(clip.index);
        items.append(std::move(item));
    }
    return items;
}

void ScenarioXMLTimelineCanvas::paint(QPainter *painter)
{
    if (!card())
        return;
    draw(*painter, card()->canvasContent(), size(), card()->colors().dark);
}

void ScenarioXMLTimelineCanvas::draw(QPainter &painter, const ScenarioXMLTimelineCanvasContent &content,
                                     QSizeF size, bool dark)
{
    const ScenarioGenerationColors colors =
        ScenarioGenerationColors::make(dark ? TavlinTheme::dark : TavlinTheme::light);
    const QColor accent = generationAccentColor();
    const ScenarioXMLTimelineViewport &viewport = content.viewport;
    const ScenarioXMLTimelineLayout &layout = viewport.layout;
    const double width = size.width();
    const double height = size.height();
    const qint64 s = viewport.frameRange.startFrame;
    const qint64 e = viewport.frameRange.endFrame;
    painter.setRenderHint(QPainter::Antialiasing);

    // The background, behind everything else.
    painter.setPen(QPen(withOpacity(colors.primaryText, 0.08), 1));
    painter.setBrush(withOpacity(colors.primaryText, 0.035));
    painter.drawPath(roundedRect(QRectF(0.5, 0.5, std::max(width - 1, 0.0), std::max(height - 1, 0.0)), 9));

    painter.setFont(labelFont(true, QFont::DemiBold));
    painter.setPen(withOpacity(colors.secondaryText, 0.82));
    for (qsizetype row = 0; row < layout.trackLabels().size(); ++row)
        drawLeading(painter, layout.trackLabels()[row], QPointF(6, 11.5 + rowPitch * row));

    const QColor nameColor = dark ? QColor::fromRgbF(1, 1, 1, 0.94f) : QColor::fromRgbF(0, 0, 0, 0.82f);
    const QFont nameFont = labelFont(false, QFont::DemiBold);
    QPen incisionPen(withOpacity(accent, 0.88), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (const ScenarioXMLTimelineDrawItem &item : drawItems(content, size)) {
        const QRectF &rect = item.rect;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill(item.color, dark));
        painter.drawPath(roundedRect(rect, cornerRadius));

        const qint64 visibleStart = std::max(item.startFrames, s);
        const qint64 visibleEnd = std::min(item.endFrames, e);
        const double incisionSpan = double(std::max<qint64>(saturatingSubtract(visibleEnd, visibleStart), 1));
        for (const ScenarioXMLTimelineClipIncision &incision : item.incisions) {
            const qint64 a = std::max(incision.startFrame, visibleStart);
            const qint64 b = std::min(incision.endFrame, visibleEnd);
            if (a >= b)
                continue;
            const double g0 = double(saturatingSubtract(a, visibleStart)) / incisionSpan;
            const double g1 = double(saturatingSubtract(b, visibleStart)) / incisionSpan;
            const QRectF cut = QRectF(rect.left() + rect.width() * g0, rect.top(),
                                      std::max(rect.width() * (g1 - g0), minimumBarWidth), rect.height())
                                   .intersected(rect);
            if (cut.isEmpty())
                continue;
            painter.setPen(incisionPen);
            painter.setBrush(withOpacity(accent, 0.26));
            painter.drawPath(roundedRect(cut, cornerRadius));
        }

        if (rect.width() >= leastNamedWidth &&
            item.color.kind != ScenarioXMLTimelineDrawColor::Kind::unrevealed) {
            painter.save();
            painter.setClipRect(rect.adjusted(3, 1, -3, -1));
            painter.setFont(nameFont);
            painter.setPen(item.color.kind == ScenarioXMLTimelineDrawColor::Kind::selected
                               ? QColor::fromRgbF(0, 0, 0, 0.84f)
                               : nameColor);
            drawLeading(painter, item.label, QPointF(rect.left() + 4, rect.center().y()));
            painter.restore();
        }
    }

    const std::optional<qint64> focus =
        viewport.focusFrame ? viewport.focusFrame : viewport.latestBeatFrame(content.beats);
    if (!focus)
        return;
    const double gutter = timelineGutterWidth(width);
    const double fraction = std::clamp(double(saturatingSubtract(*focus, s)) /
                                           double(std::max<qint64>(saturatingSubtract(e, s), 1)),
                                       0.0, 1.0);
    const double x = gutter + std::max(width - gutter, 0.0) * fraction;
    painter.setPen(QPen(withOpacity(accent, 0.88), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, 2), QPointF(x, std::max(height - 2, 2.0)));
}

} // namespace tavlin
