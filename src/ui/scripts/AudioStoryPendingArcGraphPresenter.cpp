/*
 * Turns generation progress, material length, width, theme and motion settings into what the
 * pending arc shows, and paints its two canvas layers. A setter drops an unchanged value, stores a
 * new one, then calls relayout when the dots can move or publishChanges when they cannot. relayout
 * recomputes the layout, merges it into the point model and ends with the same publishing pass.
 * The backdrop view repaints from the presenter's signals and draws with its layout, size and
 * theme. The wave view knows no presenter: it draws from its own three properties and its item
 * size.
 */
#include "ui/scripts/AudioStoryPendingArcGraphPresenter.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tavlin {

// Going from positions 1, 2, 4 to 2, 3, 4 removes 1, keeps 2, inserts 3 and keeps 4, so the views
// of 2 and 4 survive. A model reset would make a view rebuild them and lose their movement.
void AudioStoryPendingArcPointListModel::setRows(const QList<Row> &rows)
{
    // Both lists are in position order, so one merge walk pairs equal positions.
    qsizetype i = 0;
    qsizetype j = 0;
    // Before each pass the first i stored rows already equal the first j new ones, so the walk
    // ends with m_rows equal to rows. Either list may be empty or run out first.
    while (i < m_rows.size() || j < rows.size()) {
        if (i < m_rows.size() && j < rows.size() && m_rows[i].position == rows[j].position) {
            if (m_rows[i] != rows[j]) {
                m_rows[i] = rows[j];
                const QModelIndex changed = index(int(i));
                // Positions are equal here and the identifier is derived from the position, so
                // only the two coordinate roles can have changed.
                Q_EMIT dataChanged(changed, changed, {xRole, yRole});
            }
            ++i;
            ++j;
        } else if (j == rows.size() || (i < m_rows.size() && m_rows[i].position < rows[j].position)) {
            // Reached when the new rows are used up or the stored position is smaller. i stays put
            // because the next row slides into its place. The change to m_rows must sit between
            // the begin and end calls, or attached views lose count of the rows.
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, rows[j]);
            endInsertRows();
            ++i;
            ++j;
        }
    }
}

int AudioStoryPendingArcPointListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryPendingArcPointListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case positionRole:
        return row.position;
    case identifierRole:
        return ScenarioPendingArcGraph::pointIdentifier(row.position);
    case xRole:
        return row.centre.x();
    case yRole:
        return row.centre.y();
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioStoryPendingArcPointListModel::roleNames() const
{
    // These are the names a QML delegate reads; the coordinates appear there as centreX and
    // centreY, not under the enum's names.
    return {
        {positionRole, "position"}, {identifierRole, "identifier"}, {xRole, "centreX"}, {yRole, "centreY"}};
}

// Runs one publishing pass with signals blocked, so the initial values are recorded without
// notifying anyone. The inner braces end the blocking before the constructor returns.
AudioStoryPendingArcGraphPresenter::AudioStoryPendingArcGraphPresenter(QObject *parent) : QObject(parent)
{
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void AudioStoryPendingArcGraphPresenter::setProgress(const ScenarioGenerationProgress &progress)
{
    // Only beats and stage count as a change; a progress equal in both leaves the stored one in
    // place.
    if (m_progress.beats == progress.beats && m_progress.stage == progress.stage)
        return;
    m_progress = progress;
    relayout();
}

void AudioStoryPendingArcGraphPresenter::setDurationSeconds(std::optional<double> durationSeconds)
{
    // NaN never equals itself; two NaN durations are the same (unusable) duration.
    const auto same = [](std::optional<double> a, std::optional<double> b) {
        // Comparing has_value first means that past !a both optionals hold a number and can be
        // dereferenced. Without the NaN case, setting NaN again would trigger a relayout each
        // time.
        return a.has_value() == b.has_value() && (!a || *a == *b || (std::isnan(*a) && std::isnan(*b)));
    };
    if (same(m_durationSeconds, durationSeconds))
        return;
    m_durationSeconds = durationSeconds;
    relayout();
}

// Overrides the application's setting for the search markers alone; dotsAnimate keeps reading
// m_reduceMotion.
void AudioStoryPendingArcGraphPresenter::setReduceMotionOverride(std::optional<bool> reduceMotionOverride)
{
    if (m_reduceMotionOverride == reduceMotionOverride)
        return;
    m_reduceMotionOverride = reduceMotionOverride;
    publishChanges();
}

void AudioStoryPendingArcGraphPresenter::setThemeRawValue(const QString &theme)
{
    const TavlinTheme value = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (m_theme == value)
        return;
    m_theme = value;
    publishChanges();
}

void AudioStoryPendingArcGraphPresenter::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    publishChanges();
}

void AudioStoryPendingArcGraphPresenter::setIsActiveGeneration(bool isActive)
{
    if (m_isActiveGeneration == isActive)
        return;
    m_isActiveGeneration = isActive;
    publishChanges();
}

void AudioStoryPendingArcGraphPresenter::setGraphWidth(qreal width)
{
    // Cleaned before the comparison: -5, NaN and infinity all become 0, so a repeated NaN counts
    // as unchanged and never reaches the dot placement.
    width = std::isfinite(width) ? std::max(width, qreal(0)) : 0;
    if (m_graphWidth == width)
        return;
    m_graphWidth = width;
    relayout();
}

ScenarioPendingArcPresentation::Phase AudioStoryPendingArcGraphPresenter::markerPhase() const
{
    // The graph knows no transcript; the phase depends on the progress alone.
    return ScenarioPendingArcPresentation::from(AudioTranscriptState{}, m_progress).phase;
}

bool AudioStoryPendingArcGraphPresenter::markersAnimate() const
{
    return ScenarioPendingArcSearchMarkers::animates(markersReduceMotion(), m_isActiveGeneration);
}

// Works from its arguments alone, not from the presenter's state. An unknown phase name is treated
// as searching, and the fixed arrays become lists that QML can index.
QVariantMap AudioStoryPendingArcGraphPresenter::markerStyle(const QString &phase, bool reduceMotion,
                                                            qreal cycle) const
{
    const auto style = ScenarioPendingArcSearchMarkers::markerStyle(
        pendingArcPhaseFromRawValue(phase).value_or(ScenarioPendingArcPresentation::Phase::searching),
        reduceMotion, cycle);
    const auto list = [](const std::array<double, 3> &values) {
        return QVariantList{values[0], values[1], values[2]};
    };
    return {{QStringLiteral("opacities"), list(style.opacities)},
            {QStringLiteral("scales"), list(style.scales)}};
}

qreal AudioStoryPendingArcGraphPresenter::currentCycle() const
{
    // Reads the wall clock and has no notify signal, so a caller must ask again for each tick.
    return ScenarioPendingArcSearchMarkers::cycle(
        ScenarioPendingArcSearchMarkers::secondsSinceReferenceDate(QDateTime::currentMSecsSinceEpoch()));
}

// The order matters: showsSearchMarkers reads m_layout during publishChanges, so the layout must
// be new by then, and layoutChanged comes last so that its listeners find layout, rows and
// properties in agreement.
void AudioStoryPendingArcGraphPresenter::relayout()
{
    m_layout = ScenarioPendingArcGraph::pendingLayout(m_progress.beats, m_durationSeconds);
    QList<AudioStoryPendingArcPointListModel::Row> rows;
    rows.reserve(m_layout.points.size());
    for (const AudioStoryArcPendingPoint &point : m_layout.points)
        rows.append({point.position, ScenarioPendingArcGraph::place(point, graphSize())});
    m_points.setRows(rows);
    publishChanges();
    Q_EMIT layoutChanged();
}

AudioStoryPendingArcBackdropView::AudioStoryPendingArcBackdropView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AudioStoryPendingArcBackdropView::setPresenter(AudioStoryPendingArcGraphPresenter *presenter)
{
    if (m_presenter == presenter)
        return;
    // Without this, the previous presenter would go on triggering repaints of a view that no
    // longer shows it.
    disconnect(m_layoutConnection);
    disconnect(m_themeConnection);
    m_presenter = presenter;
    if (m_presenter) {
        m_layoutConnection = connect(m_presenter, &AudioStoryPendingArcGraphPresenter::layoutChanged, this,
                                     [this] { update(); });
        // A theme change emits no layoutChanged, so this connection brings in new colours. changed
        // follows every publishing pass, but update only schedules a paint, so several calls in a
        // row merge into one.
        m_themeConnection =
            connect(m_presenter, &AudioStoryPendingArcGraphPresenter::changed, this, [this] { update(); });
    }
    Q_EMIT presenterChanged();
    update();
}

void AudioStoryPendingArcBackdropView::paint(QPainter *painter)
{
    if (!m_presenter)
        return;
    // Uses the presenter's graph size, not the item's own, because the dots were placed with that
    // size and the curve has to run through them.
    ScenarioPendingArcGraph::drawBackdrop(*painter, m_presenter->layout(), m_presenter->graphSize(),
                                          m_presenter->theme());
}

AudioStoryPendingArcWaveView::AudioStoryPendingArcWaveView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AudioStoryPendingArcWaveView::setCycle(qreal cycle)
{
    if (m_cycle == cycle)
        return;
    m_cycle = cycle;
    Q_EMIT waveChanged();
    update();
}

void AudioStoryPendingArcWaveView::setAnimating(bool animating)
{
    if (m_animating == animating)
        return;
    m_animating = animating;
    Q_EMIT waveChanged();
    update();
}

void AudioStoryPendingArcWaveView::setStrokeOpacity(qreal opacity)
{
    if (m_strokeOpacity == opacity)
        return;
    m_strokeOpacity = opacity;
    Q_EMIT waveChanged();
    update();
}

void AudioStoryPendingArcWaveView::paint(QPainter *painter)
{
    const QList<QPointF> points =
        ScenarioPendingArcSearchMarkers::wavePoints(QSizeF(width(), height()), m_cycle, m_animating);
    if (points.isEmpty())
        return;
    // The points are joined by straight segments, so the wave looks smooth only through their
    // number.
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    QColor stroke = ScenarioPendingArcGraph::accentColor();
    stroke.setAlphaF(float(m_strokeOpacity));
    QPen pen(stroke, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // drawPath also fills with the current brush, which would close the open wave into a filled
    // shape.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// Reevaluates every notifying property, so a setter need not know what depends on its value. With
// an override of false, turning reduceMotion on signals reduceMotion and dotsAnimate but neither
// marker property. A new property with a notify signal needs its own entry here, or its bindings
// go stale.
void AudioStoryPendingArcGraphPresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.isActiveGeneration.update(isActiveGeneration()))
        Q_EMIT isActiveGenerationChanged();
    if (m_published.graphWidth.update(graphWidth()))
        Q_EMIT graphWidthChanged();
    if (m_published.showsSearchMarkers.update(showsSearchMarkers()))
        Q_EMIT showsSearchMarkersChanged();
    if (m_published.markerPhase.update(markerPhaseRawValue()))
        Q_EMIT markerPhaseChanged();
    if (m_published.markerLabel.update(markerLabel()))
        Q_EMIT markerLabelChanged();
    if (m_published.markersReduceMotion.update(markersReduceMotion()))
        Q_EMIT markersReduceMotionChanged();
    if (m_published.markersAnimate.update(markersAnimate()))
        Q_EMIT markersAnimateChanged();
    if (m_published.waveOpacity.update(waveOpacity()))
        Q_EMIT waveOpacityChanged();
    if (m_published.dotsAnimate.update(dotsAnimate()))
        Q_EMIT dotsAnimateChanged();
    Q_EMIT changed();
}

} // namespace tavlin
