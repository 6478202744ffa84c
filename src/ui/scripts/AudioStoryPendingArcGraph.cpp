/*
 * Lays out and paints a provisional story arc from the beats received so far, and computes the
 * animated markers and wave that go with it. Beats become points with fractions from 0 to 1, which
 * are scaled to pixels only when a graph size is known, so one layout serves different sizes. The
 * marker functions hold no clock: the caller turns a time into a cycle fraction and passes it in.
 */
#include "ui/scripts/AudioStoryPendingArcGraph.h"

#include "content/AppModelContentStates.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryArcChart.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavlin {

namespace {

enum class Tier { high, medium, low, none };

// Case is ignored but the word must match whole: "HIGH" is high, while an unknown word counts the
// same as a missing tier.
Tier tier(const std::optional<QString> &emotionTier)
{
    if (!emotionTier)
        return Tier::none;
    const QString word = emotionTier->toLower();
    if (word == u"high")
        return Tier::high;
    if (word == u"medium")
        return Tier::medium;
    if (word == u"low")
        return Tier::low;
    return Tier::none;
}

} // namespace

namespace ScenarioPendingArcGraph {

AudioStoryArcPendingLayout pendingLayout(const ScenarioGenerationBeatList &beats,
                                         std::optional<double> durationSeconds)
{
    // Pointers spare copying the beats; they stay valid because the list is not changed here.
    QList<const ScenarioGenerationBeat *> sorted;
    sorted.reserve(beats.size());
    for (const ScenarioGenerationBeat &beat : beats)
        sorted.append(&beat);
    // Stable, so beats with equal positions keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto *a, const auto *b) { return a->position < b->position; });

    const qsizetype n = sorted.size();
    // The > 0 test also rejects NaN; isfinite is there for infinity.
    const bool durationUsable = durationSeconds && *durationSeconds > 0 && std::isfinite(*durationSeconds);

    AudioStoryArcPendingLayout layout;
    layout.points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const ScenarioGenerationBeat &beat = *sorted[i];
        const Tier t = tier(beat.emotionTier);
        if (t != Tier::none)
            ++layout.tieredBeatCount;

        double x = 0;
        // Uses the middle of the beat: 10 to 20 s of 60 s gives 15 / 60 = 0.25. A middle beyond
        // the duration is clamped to 1.
        if (beat.startTime && beat.endTime && durationUsable) {
            const double quotient = ((*beat.startTime + *beat.endTime) * 0.5) / *durationSeconds;
            // std::clamp would let NaN through, so it is caught first.
            x = std::isnan(quotient) ? 0 : std::clamp(quotient, 0.0, 1.0);
        } else {
            // Without usable times the beats are spread by rank: five give 0, 0.25, 0.5, 0.75 and
            // 1. A single beat sits at 0.5, which also avoids dividing by zero.
            x = n < 2 ? 0.5 : double(i) / double(n - 1);
        }
        // Y grows downwards, so high lies near the top. Medium and no tier share the middle.
        const double y = t == Tier::high ? 0.2 : t == Tier::low ? 0.8 : 0.5;
        layout.points.append({beat.position, beat.startTime, beat.endTime, x, y});
    }
    return layout;
}

std::optional<double> durationSeconds(const AudioTranscriptState &transcriptState)
{
    if (transcriptState.kind != AudioTranscriptState::Kind::loaded || !transcriptState.transcript)
        return std::nullopt;
    return transcriptState.transcript->durationSeconds;
}

// Untiered beats do not count: five beats with one tier among them still show the markers.
bool showsSearchMarkers(const AudioStoryArcPendingLayout &layout)
{
    return layout.tieredBeatCount < 2;
}

// Counts points, not tiers, so curve and markers can both be shown.
bool showsCurve(const AudioStoryArcPendingLayout &layout)
{
    return layout.points.size() >= 2;
}

// Clamped at zero, so a graph smaller than its insets gets no negative plot.
QSizeF plotSize(QSizeF graphSize)
{
    return {std::max(graphSize.width() - 2 * insetX, 0.0), std::max(graphSize.height() - 2 * insetY, 0.0)};
}

QPointF place(const AudioStoryArcPendingPoint &point, QSizeF graphSize)
{
    const QSizeF plot = plotSize(graphSize);
    return {insetX + point.xFraction * plot.width(), insetY + point.yFraction * plot.height()};
}

QPainterPath curvePath(const QList<AudioStoryArcPendingPoint> &points, QSizeF graphSize)
{
    QPainterPath path;
    if (points.size() < 2)
        return path;
    QList<QPointF> placed;
    placed.reserve(points.size());
    QList<AudioStoryArcPendingPoint> ordered = points;
    // Timed and rank-spread beats can mix, so order by position need not be order by x; sorting
    // keeps the curve from running backwards.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.xFraction < b.xFraction; });
    for (const AudioStoryArcPendingPoint &point : ordered)
        placed.append(place(point, graphSize));

    path.moveTo(placed.first());
    for (qsizetype i = 1; i < placed.size(); ++i) {
        const QPointF &previous = placed[i - 1];
        const QPointF &next = placed[i];
        const double midX = (previous.x() + next.x()) / 2;
        // Both control points sit at the middle x, so the curve is level at each beat and does not
        // overshoot. From (0, 80) to (100, 20) they are (50, 80) and (50, 20).
        path.cubicTo(QPointF(midX, previous.y()), QPointF(midX, next.y()), next);
    }
    return path;
}

QColor gridColor(TavlinTheme appearance)
{
    return audioStoryArcColor("6F7169", "B7B4AA", appearance);
}

QColor baselineColor(TavlinTheme appearance)
{
    return audioStoryArcColor("948F86", "73726C", appearance);
}

QColor accentColor()
{
    return colorFromHex(QString::fromLatin1(accentHex));
}

// Paints the grid, then the baseline, then the curve, so the curve lies on top. The painter's
// state is saved and restored for the caller.
void drawBackdrop(QPainter &painter, const AudioStoryArcPendingLayout &layout, QSizeF graphSize,
                  TavlinTheme appearance)
{
    const double w = graphSize.width();
    const double plotHeight = plotSize(graphSize).height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    QPen gridPen(withOpacity(gridColor(appearance), 0.42), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths; at width 1 this is 2 on and 4 off.
    gridPen.setDashPattern({2, 4});
    gridPen.setMiterLimit(10);
    painter.setPen(gridPen);
    for (const double f : {0.25, 0.5, 0.75}) {
        const double y = insetY + f * plotHeight;
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
    painter.setPen(QPen(withOpacity(baselineColor(appearance), 0.72), 1, Qt::SolidLine, Qt::FlatCap));
    const double baseline = graphSize.height() - insetY;
    painter.drawLine(QPointF(0, baseline), QPointF(w, baseline));

    if (showsCurve(layout)) {
        QPen curvePen(withOpacity(accentColor(), 0.75), 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        curvePen.setMiterLimit(10);
        painter.setPen(curvePen);
        painter.drawPath(curvePath(layout.points, graphSize));
    }
    painter.restore();
}

QString pointIdentifier(qint64 position)
{
    return QStringLiteral("audio-story-arc-pending-point-") + QString::number(position);
}

} // namespace ScenarioPendingArcGraph

namespace ScenarioPendingArcSearchMarkers {

// Gives three opacities, then three scales. Reduced motion returns fixed values and ignores the
// cycle.
MarkerStyle markerStyle(Phase phase, bool reduceMotion, double cycle)
{
    if (reduceMotion)
        return {{0.72, 1.0, 0.72}, {0.94, 1.0, 0.94}};
    // Swings between 0 and 1: cycle 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0. Cycle 1 meets
    // cycle 0 again, so the loop has no jump; a negative or NaN cycle rests at 0.5.
    const double p = cycle >= 0 ? 0.5 + 0.5 * std::sin(2 * std::numbers::pi * std::min(cycle, 1.0)) : 0.5;
    switch (phase) {
    case Phase::searching:
        // The middle marker leads: at p = 1 the opacities are 0.76, 0.96 and 0.76.
        return {{0.34 + 0.42 * p, 0.62 + 0.34 * p, 0.34 + 0.42 * p},
                {0.86 + 0.12 * p, 0.92 + 0.2 * p, 0.86 + 0.12 * p}};
    case Phase::receiving:
        // Here the outer markers are the stronger ones: at p = 0.5 they have 0.77 against 0.62.
        return {{0.58 + 0.38 * p, 0.48 + 0.28 * p, 0.58 + 0.38 * p},
                {0.92 + 0.1 * p, 0.9 + 0.12 * p, 0.92 + 0.1 * p}};
    case Phase::settling:
        break;
    }
    const double opacity = 0.82 + 0.16 * p;
    const double scale = 0.96 + 0.06 * p;
    return {{opacity, opacity, opacity}, {scale, scale, scale}};
}

bool animates(bool reduceMotion, bool isActiveGeneration)
{
    return !reduceMotion && isActiveGeneration;
}

// fmod keeps the sign, so a time before the reference date gives a negative fraction, which
// markerStyle() treats as rest.
double cycle(double secondsSinceReferenceDate)
{
    return std::fmod(secondsSinceReferenceDate, cycleSeconds) / cycleSeconds;
}

double secondsSinceReferenceDate(qint64 msecsSinceEpoch)
{
    constexpr qint64 referenceDateMsecs = 978307200000; // 2001-01-01T00:00:00Z
    // Subtracts as integers before converting, so milliseconds survive: 1500 ms past the reference
    // gives 1.5.
    return double(msecsSinceEpoch - referenceDateMsecs) / 1000;
}

// Without animation this is a level line at half height.
QList<QPointF> wavePoints(QSizeF size, double cycle, bool animating)
{
    constexpr double pi = std::numbers::pi;
    const double w = size.width();
    const double h = size.height();
    QList<QPointF> points;
    points.reserve(wavePointCount);
    for (int i = 0; i < wavePointCount; ++i) {
        const double u = double(i) / (wavePointCount - 1);
        double y = 0.5;
        if (animating) {
            // Zero at both ends, which pins the wave there to half height. The two sines run in
            // opposite directions and together stray at most 0.125 of the height.
            const double envelope = std::sin(pi * u);
            y += 0.09 * envelope * std::sin(3 * pi * u + 2 * pi * cycle) +
                 0.035 * envelope * std::sin(5 * pi * u - 2 * pi * cycle);
        }
        points.append({u * w, h * y});
    }
    return points;
}

double waveOpacity(Phase phase)
{
    return phase == Phase::searching ? 0.3 : 0.52;
}

double dotSpacing(double width)
{
    // The share of the width wins above 144: a width of 400 gives 50, and 80 gives the minimum of
    // 18.
    return std::max(width * 0.125, 18.0);
}

QString accessibilityLabel(Phase phase)
{
    switch (phase) {
    case Phase::searching:
        return QStringLiteral("Finding story moments; no story results received yet");
    case Phase::receiving:
        return QStringLiteral("Story moments are being received");
    case Phase::settling:
        return QStringLiteral("The story arc is settling");
    }
    // Reached only by a value outside the three phases.
    return {};
}

} // namespace ScenarioPendingArcSearchMarkers

} // namespace tavlin
