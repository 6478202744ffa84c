/*
 * Draws a zoomable timeline of tracks and clips and turns mouse presses and arrow keys into a
 * selection. The painting, the hit test and the scroll target share one scale and one set of
 * margins, so a change to either has to reach all three. Setters store a value, resize the item
 * through applySizing where its extent depends on that value, and emit their signal only on a
 * change. Both input paths end in applySelection, which settles the selected id and its
 * accessibility text before it reports the choice through select.
 */
#include "ui/files/MaterialsTimelineDrawingView.h"

#include "ui/files/MaterialsTimelineOverviewCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace Geometry = MaterialsTimelineGeometry;
using Clip = MaterialsTimelineOverviewModel::Clip;

double MaterialsTimelineGeometry::plotWidth(double viewWidth)
{
    // The floor of 1 keeps the scale above zero when the item is narrower than its margins. A view
    // 800 wide leaves 800 - 54 - 12 = 734 for the plot.
    return std::max(viewWidth - gutter - rightMargin, 1.0);
}

QSizeF MaterialsTimelineGeometry::documentSize(double visibleWidth, int zoom,
                                               const std::optional<MaterialsTimelineOverviewModel> &model)
{
    // Zoom stretches the width only; rows keep their height. At zoom 2 a visible width of 150
    // counts as 200 and gives 400. A model without tracks still gets one row, 38 + 30 = 68, the
    // height used when there is no model.
    const double width = std::max(visibleWidth, minimumWidth) * zoom;
    if (!model)
        return {width, emptyHeight};
    return {width, double(std::max<qsizetype>(qsizetype(model->tracks.size()), 1)) * rowHeight + rulerHeight};
}

double MaterialsTimelineGeometry::tickStep(double duration, double plotWidth)
{
    // Rounds the wanted spacing up to 1, 2, 5 or 10 times a power of ten. For 600 seconds on 734
    // points there is room for 6.67 ticks, so target is 89.9 and base 10; 10, 20 and 50 are too
    // small and the step is 100. A plot too narrow for one tick aims at the whole duration, and
    // 0.001 keeps the logarithm finite for a zero duration.
    const double ticks = plotWidth / tickSpacing;
    const double target = ticks >= 1 ? duration / ticks : duration;
    const double base = std::pow(10.0, std::floor(std::log10(std::max(target, 0.001))));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * base >= target)
            return factor * base;
    return 10 * base;
}

QRectF MaterialsTimelineGeometry::clipRect(const Clip &clip, qsizetype row, double pointsPerSecond)
{
    const double top = rulerHeight + rowHeight * double(row);
    // The clip takes 31 of the row's 38 points, with 3 above and 4 below. The point taken off the
    // width leaves a gap between clips that touch in time, and the minimum of 2 keeps very short
    // ones visible.
    return {gutter + clip.start * pointsPerSecond, top + 3,
            std::max((clip.end - clip.start) * pointsPerSecond - 1, 2.0), 31};
}

QPointF MaterialsTimelineGeometry::revealOffset(QRectF target, QPointF offset, QSizeF viewport,
                                                QSizeF content)
{
    // A target larger than the viewport, or one starting before it, is aligned at its low edge.
    // With offset 100 and 300 visible, a target from 380 to 460 ends past 400, so the offset
    // becomes 160.
    auto axis = [](double low, double high, double current, double visible, double total) {
        if (high - low > visible || low < current)
            current = low;
        else if (high > current + visible)
            current = high - visible;
        // The inner max keeps the upper bound from falling below zero when the content is smaller
        // than the viewport; clamp needs ordered bounds.
        return std::clamp(current, 0.0, std::max(total - visible, 0.0));
    };
    return {axis(target.left(), target.right(), offset.x(), viewport.width(), content.width()),
            axis(target.top(), target.bottom(), offset.y(), viewport.height(), content.height())};
}

MaterialsTimelineDrawingView::MaterialsTimelineDrawingView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // A QQuickItem accepts no mouse buttons by default, so without this mousePressEvent would not
    // be called.
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    setFillColor(Qt::transparent);
}

void MaterialsTimelineDrawingView::setModelValue(const MaterialsTimelineOverviewModelValue &model)
{
    if (m_model == model)
        return;
    // The selection is kept across models. If no clip of the new one has the selected id, none is
    // outlined and the next arrow key starts at the first clip.
    m_model = model;
    applySizing();
    update();
    Q_EMIT modelChanged();
}

void MaterialsTimelineDrawingView::setZoom(int zoom)
{
    if (m_zoom == zoom)
        return;
    m_zoom = zoom;
    applySizing();
    update();
    Q_EMIT zoomChanged();
}

void MaterialsTimelineDrawingView::setThemeRawValue(const QString &theme)
{
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (m_theme == chosen)
        return;
    m_theme = chosen;
    update();
    Q_EMIT themeChanged();
}

void MaterialsTimelineDrawingView::setRu(bool ru)
{
    if (m_ru == ru)
        return;
    // No repaint here: draw does not read m_ru. ruChanged also serves as the notification for
    // accessibilityLabel.
    m_ru = ru;
    Q_EMIT ruChanged();
}

void MaterialsTimelineDrawingView::setSelectedIDValue(int id)
{
    // Any negative id means no selection. Unlike applySelection this does not emit select, so a
    // selection set from outside is not reported back as a choice made in the view.
    const std::optional<qint64> selected = id >= 0 ? std::optional<qint64>(id) : std::nullopt;
    if (m_selectedID == selected)
        return;
    m_selectedID = selected;
    update();
    Q_EMIT selectedIDChanged();
}

void MaterialsTimelineDrawingView::setVisibleWidth(qreal width)
{
    if (m_visibleWidth == width)
        return;
    m_visibleWidth = width;
    applySizing();
    Q_EMIT visibleWidthChanged();
}

QString MaterialsTimelineDrawingView::accessibilityLabel() const
{
    return MaterialsTimelineOverviewCatalog::catalog(m_ru ? TavlinPresentationLocale::ru
                                                          : TavlinPresentationLocale::en)
        .canvasLabel;
}

QColor MaterialsTimelineDrawingView::trackColor(const QString &type, TavlinTheme theme)
{
    const bool dark = theme == TavlinTheme::dark;
    if (type == u"audio")
        return dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
    if (type == u"video")
        return dark ? QColor(94, 92, 230) : QColor(88, 86, 214);
    // Any type other than the exact words audio and video is drawn grey.
    return dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
}

void MaterialsTimelineDrawingView::applySizing()
{
    // A negative width means the enclosing scroll view is not known yet, so the item keeps its
    // size until setVisibleWidth delivers one.
    if (m_visibleWidth < 0)
        return;
    const QSizeF wanted = Geometry::documentSize(m_visibleWidth, m_zoom, model());
    if (wanted != size())
        setSize(wanted);
}

void MaterialsTimelineDrawingView::paint(QPainter *painter)
{
    const QRectF dirty = painter->hasClipping() ? painter->clipBoundingRect() : boundingRect();
    draw(*painter, dirty.intersected(boundingRect()));
}

void MaterialsTimelineDrawingView::draw(QPainter &painter, const QRectF &dirty) const
{
    if (!model())
        return;
    const MaterialsTimelineOverviewModel &overview = *model();
    const TavlinThemePalette &palette = TavlinThemePalette::palette(m_theme);
    const QColor canvas = colorFromHex(palette.canvas);
    const QColor border = colorFromHex(palette.border);
    const QColor secondaryText = colorFromHex(palette.secondaryText);
    const QColor primaryText = colorFromHex(palette.primaryText);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(dirty, canvas);

    const double viewWidth = width();
    const double plotWidth = Geometry::plotWidth(viewWidth);
    // The duration divides here, so a model has to have one above zero. The visible times below
    // invert this scale; the left one is clamped because the gutter lies before time 0.
    const double pointsPerSecond = plotWidth / overview.duration;
    const double visibleStart = std::max(0.0, (dirty.left() - Geometry::gutter) / pointsPerSecond);
    const double visibleEnd = (dirty.right() - Geometry::gutter) / pointsPerSecond;
    const double tickEnd = std::min(visibleEnd, overview.duration);

    QFont labelFont = painter.font();
    labelFont.setPixelSize(11);
    labelFont.setWeight(QFont::Normal);
    QFont trackFont = labelFont;
    trackFont.setWeight(QFont::DemiBold);
    auto drawText = [&painter](const QRectF &rect, const QString &text, const QFont &font) {
        painter.setFont(font);
        const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    };

    const double step = Geometry::tickStep(overview.duration, plotWidth);
    // Rounding down to a multiple of the step puts ticks at the same times whichever part is
    // repainted: a visible start of 250 with step 100 begins at 200. It also repaints the tick
    // just left of the area, whose label may reach into it.
    const double firstTick = std::max(0.0, std::floor(visibleStart / step) * step);
    // A label stands just right of its tick; one near the right edge is pulled in to fit, and is
    // left out where that would run it into the label of the tick before.
    const QFontMetricsF labelMetrics(labelFont);
    const auto labelLeft = [&](double t) {
        // The label box is 90 wide, so this limit ends it 2 points before the right edge.
        return std::min(Geometry::gutter + t * pointsPerSecond + 3, viewWidth - 92);
    };
    const auto labelFits = [&](double t) {
        const double before = t - step;
        // With width 800, duration 600 and step 100, the label at 600 is pulled from 791 back to
        // 708. The one at 500 starts near 668.7, so the last label is drawn only if that one is at
        // most about 31 points wide.
        return before < 0 ||
               labelLeft(t) >= labelLeft(before) +
                                   labelMetrics.horizontalAdvance(overviewRulerLabel(overview, before)) + 8;
    };
    for (qint64 k = 0;; ++k) {
        // Multiplying by k instead of adding the step each time keeps rounding errors from
        // building up. The negated test also ends the loop if t is not a number.
        const double t = firstTick + double(k) * step;
        if (!(t <= tickEnd))
            break;
        const double x = Geometry::gutter + t * pointsPerSecond;
        painter.fillRect(QRectF(x, 25, 1, height() - 25), border);
        if (!labelFits(t))
            continue;
        painter.setPen(secondaryText);
        drawText(QRectF(labelLeft(t), 5, 90, 17), overviewRulerLabel(overview, t), labelFont);
    }

    const double fillOpacity = m_theme == TavlinTheme::dark ? 0.55 : 0.22;
    for (qsizetype row = 0; row < qsizetype(overview.tracks.size()); ++row) {
        const double top = Geometry::rulerHeight + Geometry::rowHeight * double(row);
        if (!(dirty.bottom() > top && dirty.top() < top + Geometry::rowHeight))
            continue;
        const MaterialsTimelineOverviewModel::Track &track = overview.tracks[size_t(row)];
        painter.setPen(secondaryText);
        drawText(QRectF(8, top + 9, 40, 18), overviewTrackLabel(track), trackFont);

        const QColor color = trackColor(track.type, m_theme);
        QColor fill = color;
        fill.setAlphaF(float(fillOpacity));
        QColor outline = color;
        outline.setAlphaF(0.65f);
        const OverviewClipRange range =
            visibleClipRange(track.clips, track.prefixEnds, visibleStart, visibleEnd);
        for (qsizetype i = range.lo; i < range.hi; ++i) {
            const Clip &clip = track.clips[size_t(i)];
            const QRectF rect = Geometry::clipRect(clip, row, pointsPerSecond);
            QPainterPath path;
            path.addRoundedRect(rect, 4, 4);
            // What the editor switched off is drawn faint, its outline dashed.
            QColor clipFill = fill;
            // The factor applies to the theme's opacity: 0.22 becomes about 0.08 in the light
            // theme, 0.55 about 0.19 in the dark one.
            if (!clip.enabled)
                clipFill.setAlphaF(fill.alphaF() * 0.35f);
            painter.fillPath(path, clipFill);
            const bool selected = m_selectedID && *m_selectedID == clip.id;
            QPen pen(selected ? primaryText : outline, selected ? 2 : 1);
            if (!clip.enabled)
                pen.setStyle(Qt::DashLine);
            painter.strokePath(path, pen);
            // The name is inset by 6 on both sides, so narrower clips would have 24 points or less
            // for it.
            if (rect.width() > 36) {
                painter.setPen(primaryText);
                drawText(rect.adjusted(6, 7, -6, -7), clip.name, labelFont);
            }
        }
    }
    painter.restore();
}

std::optional<std::optional<Clip>> MaterialsTimelineDrawingView::clickTarget(QPointF point) const
{
    // An empty outer optional means the click changes nothing: no model, or a point on the ruler
    // or in the gutter. An empty inner one clears the selection.
    if (!model() || point.y() < Geometry::rulerHeight || point.x() < Geometry::gutter)
        return std::nullopt;
    const auto row = qint64(std::floor((point.y() - Geometry::rulerHeight) / Geometry::rowHeight));
    // Inverts the drawing's scale; 66 is gutter plus rightMargin and must follow them. At width
    // 800 and duration 600, x = 421 gives 367 / 734 * 600 = 300 seconds.
    const double time = (point.x() - Geometry::gutter) / std::max(width() - 66, 1.0) * model()->duration;
    return clipAt(row, model()->tracks, time);
}

void MaterialsTimelineDrawingView::applySelection(const std::optional<Clip> &clip)
{
    QString value;
    if (clip) {
        const auto label = [this](double seconds) {
            return model() ? overviewRulerLabel(*model(), seconds) : overviewTimeLabel(seconds);
        };
        value = clip->name + QStringLiteral(", ") + label(clip->start) + QStringLiteral(" \u2013 ") +
                label(clip->end);
    } else {
        value = MaterialsTimelineOverviewCatalog::catalog(m_ru ? TavlinPresentationLocale::ru
                                                               : TavlinPresentationLocale::en)
                    .emptyTrackRegion;
    }
    const std::optional<qint64> id = clip ? std::optional(clip->id) : std::nullopt;
    // Both members are set before any signal goes out, so a handler reads the new id together with
    // its text. The change signals depend on a difference, while select is emitted even when the
    // same clip is chosen again.
    const bool idChanged = m_selectedID != id;
    m_selectedID = id;
    const bool valueChanged = m_accessibilityValue != value;
    m_accessibilityValue = value;
    if (idChanged)
        Q_EMIT selectedIDChanged();
    if (valueChanged)
        Q_EMIT accessibilityValueChanged();
    Q_EMIT select(clip ? int(clip->id) : -1);
    update();
}

bool MaterialsTimelineDrawingView::moveSelection(bool forward)
{
    if (!model())
        return false;
    const MaterialsTimelineOverviewModel &overview = *model();
    // Clips are lined up track after track, so a step past a track's last clip lands on the first
    // clip of the next track that has any. With tracks of 3 and 2 clips, index 2 moves forward to
    // 3, and index 4 stays at 4.
    std::vector<const Clip *> all;
    for (const auto &track : overview.tracks)
        for (const Clip &clip : track.clips)
            all.push_back(&clip);
    // With a model but no clips the key still counts as handled; without a model it is passed on.
    if (all.empty())
        return true;
    // Without a selection, or with an id the model lacks, either arrow picks the first clip.
    qsizetype position = 0;
    if (m_selectedID) {
        const auto found = std::find_if(all.begin(), all.end(),
                                        [this](const Clip *clip) { return clip->id == *m_selectedID; });
        if (found != all.end()) {
            const qsizetype k = found - all.begin();
            position = std::clamp<qsizetype>(forward ? k + 1 : k - 1, 0, qsizetype(all.size()) - 1);
        }
    }
    const Clip chosen = *all[size_t(position)];
    applySelection(chosen);

    for (qsizetype i = 0; i < qsizetype(overview.tracks.size()); ++i) {
        const auto &clips = overview.tracks[size_t(i)].clips;
        if (std::any_of(clips.begin(), clips.end(), [&](const Clip &clip) { return clip.id == chosen.id; })) {
            const double x = (chosen.start / overview.duration) * (width() - 66) + Geometry::gutter;
            // The rectangle covers 80 points from the clip's start, not its full length, so a long
            // clip is revealed at its beginning.
            Q_EMIT revealRequested(
                QRectF(x, Geometry::rulerHeight + Geometry::rowHeight * double(i), 80, Geometry::rowHeight));
            break;
        }
    }
    return true;
}

void MaterialsTimelineDrawingView::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken even when the click selects nothing, so the arrow keys work afterwards.
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
    if (const auto target = clickTarget(event->position()))
        applySelection(*target);
}

void MaterialsTimelineDrawingView::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // The order matters: moveSelection changes the selection, so it may run only once the key is
    // known to be an arrow.
    if (arrow && moveSelection(event->key() == Qt::Key_Right)) {
        event->accept();
        return;
    }
    QQuickPaintedItem::keyPressEvent(event);
}

} // namespace tavlin
