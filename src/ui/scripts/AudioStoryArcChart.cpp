/*
 * Computes and paints the story arc chart from a model, a width and a theme. The geometry turns
 * fractions between 0 and 1 into chart coordinates, the deck functions derive positions, act
 * boundaries, hit zones and reveal rules from the model, and curve() bundles what draw() needs
 * into one comparable value. draw() rebuilds the geometry from the stored size, so the positions
 * must have been computed for that same size or the curve and its guides drift apart.
 */
#include "ui/scripts/AudioStoryArcChart.h"

#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/ScriptsStageTexts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tavlin {

double AudioStoryArcGeometry::plotWidth() const
{
    // The margin is taken off both sides: a width of 300 leaves 272. A chart narrower than its
    // margins gets 0, not a negative width.
    return std::max(width - 2 * plotLeft, 0.0);
}

double AudioStoryArcGeometry::baselineY() const
{
    // Leaves 52 below the plot: the height of 178 puts the baseline at 126 and makes the plot 116
    // high. The floor of 11 keeps it below the plot's top at 10.
    return std::max(height - 52, 11.0);
}

double AudioStoryArcGeometry::plotHeight() const
{
    return std::max(baselineY() - plotTop, 0.0);
}

QPointF AudioStoryArcGeometry::position(double xFraction, double yFraction) const
{
    // A yFraction of 0 is the top of the plot and 1 the baseline, as y grows downwards.
    return {plotLeft + xFraction * plotWidth(), plotTop + yFraction * plotHeight()};
}

QColor audioStoryArcColor(const char *darkHex, const char *lightHex, TavlinTheme appearance)
{
    return colorFromHex(QString::fromLatin1(appearance == TavlinTheme::dark ? darkHex : lightHex));
}

namespace {

QColor markerColor(AudioStoryArcRoleCategory::Kind kind, TavlinTheme appearance)
{
    // A category is built from the kind alone just to ask for its marker colour.
    return colorFromHex(AudioStoryArcRoleCategory{kind, {}}.markerColorHex(appearance == TavlinTheme::dark));
}

} // namespace

QPainterPath AudioStoryArcCurve::smoothedPath(const QList<QPointF> &points)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n == 0)
        return path;
    // A single point leaves a path with a start and no segment.
    path.moveTo(points.first());
    if (n == 2) {
        path.lineTo(points[1]);
    } else if (n >= 3) {
        // Tangents are clamped at both ends: the point before the first is the first itself.
        const auto at = [&](qsizetype k) { return points[std::clamp<qsizetype>(k, 0, n - 1)]; };
        for (qsizetype k = 0; k + 1 < n; ++k) {
            // Each control point follows the line between the neighbours. For (0,0), (100,50),
            // (200,0) the first segment gets c1 = (35,17.5) and c2 = (30,50), so the curve runs
            // level through the middle point.
            const QPointF c1 = at(k) + 0.35 * (at(k + 1) - at(k - 1));
            const QPointF c2 = at(k + 1) - 0.35 * (at(k + 2) - at(k));
            path.cubicTo(c1, c2, at(k + 1));
        }
    }
    return path;
}

void AudioStoryArcCurve::draw(QPainter &painter) const
{
    const AudioStoryArcGeometry geometry{size.width(), size.height()};
    const double w = size.width();
    const double y = geometry.baselineY();
    const double ph = geometry.plotHeight();
    const QColor guide = audioStoryArcColor("6F7169", "B7B4AA", appearance);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    QPen guidePen(withOpacity(guide, 0.42), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a width of 1 they are pixels: 2 drawn, 4 left out.
    guidePen.setDashPattern({2, 4});
    guidePen.setMiterLimit(10);
    painter.setPen(guidePen);
    for (const double f : {0.25, 0.5, 0.75}) {
        // At the standard height these lie at 39, 68 and 97, and they cross the whole width,
        // margins included.
        const double gy = AudioStoryArcGeometry::plotTop + f * ph;
        painter.drawLine(QPointF(0, gy), QPointF(w, gy));
    }

    QPen actPen(withOpacity(guide, 0.62), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    actPen.setDashPattern({3, 3});
    painter.setPen(actPen);
    for (const double b : actBoundaryFractions) {
        const double x = AudioStoryArcGeometry::plotLeft + b * geometry.plotWidth();
        painter.drawLine(QPointF(x, AudioStoryArcGeometry::plotTop), QPointF(x, y));
    }

    if (positions.isEmpty()) {
        // Each way out has to undo the save() above, or the painter's state stack stays
        // unbalanced.
        painter.restore();
        return;
    }

    if (hasSemanticArc) {
        painter.setPen(QPen(withOpacity(audioStoryArcColor("948F86", "73726C", appearance), 0.72), 1));
        painter.drawLine(QPointF(0, y), QPointF(w, y));

        const QPainterPath curvePath = smoothedPath(positions);
        QPainterPath area = curvePath;
        // From the curve's end down to the baseline and back below its start, which makes the open
        // curve a closed area.
        area.lineTo(positions.last().x(), y);
        area.lineTo(positions.first().x(), y);
        area.closeSubpath();
        area.setFillRule(Qt::WindingFill);
        QLinearGradient areaFill(QPointF(0, AudioStoryArcGeometry::plotTop), QPointF(0, y));
        const QColor peak = markerColor(AudioStoryArcRoleCategory::Kind::peak, appearance);
        areaFill.setColorAt(0, withOpacity(peak, 0.14));
        areaFill.setColorAt(1, withOpacity(peak, 0));
        // No pen here, or the sides and the bottom of the area would be outlined.
        painter.setPen(Qt::NoPen);
        painter.setBrush(areaFill);
        painter.drawPath(area);

        using Kind = AudioStoryArcRoleCategory::Kind;
        const Kind stops[] = {Kind::quiet, Kind::tension, Kind::tension, Kind::peak, Kind::tension};
        // The colours run over the chart's width in five even stops, so they depend on x and not
        // on the roles of the points.
        QLinearGradient stroke(QPointF(0, 0), QPointF(w, 0));
        for (int i = 0; i < 5; ++i)
            stroke.setColorAt(i / 4.0, markerColor(stops[i], appearance));
        // The gradient brush is still set from the area and would fill the open curve a second
        // time.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(stroke), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(curvePath);
    } else {
        // Without scores the heights mean nothing, so each point becomes a dash 14 long at half
        // height, cut off at the chart's edges.
        const double m = AudioStoryArcGeometry::plotTop + 0.5 * ph;
        QPainterPath dashes;
        for (const QPointF &p : positions) {
            dashes.moveTo(std::max(p.x() - 7, 0.0), m);
            dashes.lineTo(std::min(p.x() + 7, w), m);
        }
        painter.setPen(QPen(withOpacity(audioStoryArcColor("D6A25A", "9A6B3F", appearance), 0.82), 1.5,
                            Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        painter.drawPath(dashes);
    }
    painter.restore();
}

namespace AudioStoryArcDeck {

bool hasSemanticArc(const AudioStoryArcModel &model)
{
    return !model.isRangeGeneration && !model.points.isEmpty();
}

QList<double> actBoundaryFractions(const AudioStoryArcModel &model)
{
    const qsizetype n = model.points.size();
    // Up to two points cannot be split into three acts, and a range generation gets none.
    if (model.isRangeGeneration || n <= 2)
        return {};
    const auto boundary = [&](qsizetype i, double fallback) {
        if (i >= 1 && i < n)
            return (model.points[i - 1].xFraction + model.points[i].xFraction) / 2;
        return fallback;
    };
    // Each boundary lies midway between two neighbouring points. With 8 points these are points 1
    // and 2, then 5 and 6, counted from 0; with 3 points n / 4 is 0, so the first falls back to
    // 0.25.
    return {boundary(n / 4, 0.25), boundary(3 * n / 4, 0.75)};
}

QList<double> actCentreFractions(const QList<double> &boundaries)
{
    if (boundaries.size() != 2)
        return {};
    // Boundaries at 0.25 and 0.75 give centres at 0.125, 0.5 and 0.875.
    return {boundaries[0] / 2, (boundaries[0] + boundaries[1]) / 2, (boundaries[1] + 1) / 2};
}

QList<QPointF> positions(const AudioStoryArcModel &model, const AudioStoryArcGeometry &geometry)
{
    QList<QPointF> result;
    result.reserve(model.points.size());
    for (const AudioStoryArcPoint &point : model.points)
        result.append(geometry.position(point.xFraction, point.yFraction));
    return result;
}

AudioStoryArcCurve curve(const AudioStoryArcModel &model, double width, TavlinTheme appearance)
{
    const AudioStoryArcGeometry geometry{width};
    return {positions(model, geometry), QSizeF(width, geometry.height), hasSemanticArc(model),
            actBoundaryFractions(model), appearance};
}

QList<AudioStoryArcHitZone> hitZones(const QList<QPointF> &positions, double width)
{
    QList<AudioStoryArcHitZone> zones;
    zones.reserve(positions.size());
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const double x = positions[i].x();
        // The outer zones reach the chart's edges. Positions 14, 100 and 286 in a width of 300
        // give zones 0 to 57, 57 to 193 and 193 to 300; this needs positions in ascending order.
        const double left = i == 0 ? 0 : (positions[i - 1].x() + x) / 2;
        const double right = i + 1 == positions.size() ? width : (x + positions[i + 1].x()) / 2;
        zones.append({left, std::max(right - left, 0.0)});
    }
    return zones;
}

QString beatIdentifier(qint64 position)
{
    return QStringLiteral("audio-story-arc-beat-") + QString::number(position);
}

std::optional<QString> nextBeatIdentifier(const AudioStoryArcModel &model, const QUuid &beatID)
{
    // Stops one short of the end, so the last point finds no successor.
    for (qsizetype i = 0; i + 1 < model.points.size(); ++i) {
        if (model.points[i].beat.id == beatID)
            return beatIdentifier(model.points[i + 1].beat.position);
    }
    return std::nullopt;
}

qint64 scorePercent(double score)
{
    // Clamping would let NaN through, and rounding it has no defined result.
    if (std::isnan(score))
        return 0;
    return std::llround(std::clamp(score, 0.0, 1.0) * 100);
}

QString accessibilityValue(const AudioStoryArcPoint &point, bool isSelected, bool isSemantic,
                           const TavlinVersionsCatalog &strings)
{
    const QString word = isSelected ? strings.arcSelected : strings.arcNotSelected;
    if (!isSemantic)
        return word;
    return word + QStringLiteral(", ") + strings.arcScore + u' ' +
           QString::number(scorePercent(point.beat.score));
}

QString neutralNotice(const TavlinVersionsCatalog &strings)
{
    return ScriptsStageTexts::of(strings.locale).emotionalScoresAreNotCalculated;
}

double calloutCentreX(double x, double width)
{
    // Keeps the callout 5 away from both edges: in a width of 300 the centre stays between 110 and
    // 190. Below 220 the upper bound is raised to 110, because clamp needs its bounds in order.
    return std::clamp(x, 110.0, std::max(width - 110, 110.0));
}

double effectiveRevealFraction(qsizetype pointCount, bool reduceMotion, double terminalRevealFraction)
{
    // The same limits as animatesReveal(): where nothing animates, the curve must be fully
    // revealed at once. 32 points still animate, 33 do not.
    if (pointCount == 0 || pointCount > maximumRevealedPointCount || reduceMotion)
        return 1;
    return terminalRevealFraction;
}

bool animatesReveal(qsizetype pointCount, bool reduceMotion)
{
    return pointCount >= 1 && pointCount <= maximumRevealedPointCount && !reduceMotion;
}

} // namespace AudioStoryArcDeck

} // namespace tavlin
