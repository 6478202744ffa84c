#pragma once

#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioPendingArcPresentation.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

struct AudioTranscriptState;

// One received beat placed on the pending plot; identified by its position.
struct AudioStoryArcPendingPoint
{
    qint64 position = 0;
    std::optional<double> startTime;
    std::optional<double> endTime;
    double xFraction = 0; // 0 to 1, from the left of the plot
    double yFraction = 0; // 0.2, 0.5 or 0.8, from the top of the plot

    bool operator==(const AudioStoryArcPendingPoint &) const = default;
};

// The received beats in position order, and how many of them carry a known emotion tier.
struct AudioStoryArcPendingLayout
{
    QList<AudioStoryArcPendingPoint> points;
    qsizetype tieredBeatCount = 0;

    bool operator==(const AudioStoryArcPendingLayout &) const = default;
};

// The pure parts of the arc drawn while a story is being generated.
namespace ScenarioPendingArcGraph {

constexpr double graphHeight = 132;
constexpr double insetX = 14;
constexpr double insetY = 9;
constexpr double cornerRadius = 10;
constexpr double dotDiameter = 8;
// A dot's move, or its arrival from the bottom edge, in milliseconds.
constexpr int dotAnimationDuration = 240;
inline constexpr char accentHex[] = "D97757";

AudioStoryArcPendingLayout pendingLayout(const ScenarioGenerationBeatList &beats,
                                         std::optional<double> durationSeconds);

// The material's length as the pending card passes it on: known only for a loaded transcript.
std::optional<double> durationSeconds(const AudioTranscriptState &transcriptState);

// The markers stay until two received beats carry a known emotion tier.
bool showsSearchMarkers(const AudioStoryArcPendingLayout &layout);
bool showsCurve(const AudioStoryArcPendingLayout &layout);

QSizeF plotSize(QSizeF graphSize);
QPointF place(const AudioStoryArcPendingPoint &point, QSizeF graphSize);

// The curve through the points in ascending horizontal order, level at every dot; empty below two points.
QPainterPath curvePath(const QList<AudioStoryArcPendingPoint> &points, QSizeF graphSize);

QColor gridColor(TavlinTheme appearance);
QColor baselineColor(TavlinTheme appearance);
QColor accentColor();

// Grid, baseline and curve, in that order, over the whole graph.
void drawBackdrop(QPainter &painter, const AudioStoryArcPendingLayout &layout, QSizeF graphSize,
                  TavlinTheme appearance);

QString pointIdentifier(qint64 position);

} // namespace ScenarioPendingArcGraph

// The breathing dots over a slow wave shown while too few beats suggest a shape.
namespace ScenarioPendingArcSearchMarkers {

using Phase = ScenarioPendingArcPresentation::Phase;

constexpr double stillCycle = 0.25;
constexpr double cycleSeconds = 8;
// The ticks of the marker timeline, at most 24 a second.
constexpr int tickInterval = 42;
constexpr double dotDiameter = 7;
constexpr int wavePointCount = 65;

struct MarkerStyle
{
    std::array<double, 3> opacities{};
    std::array<double, 3> scales{};

    bool operator==(const MarkerStyle &) const = default;
};

MarkerStyle markerStyle(Phase phase, bool reduceMotion, double cycle);
bool animates(bool reduceMotion, bool isActiveGeneration);
// The cycle value at a moment given in seconds since 1 January 2001; keeps the sign of the moment.
double cycle(double secondsSinceReferenceDate);
double secondsSinceReferenceDate(qint64 msecsSinceEpoch);

// The wave's points over a frame; a straight line at half height when the markers do not animate.
QList<QPointF> wavePoints(QSizeF size, double cycle, bool animating);
double waveOpacity(Phase phase);
double dotSpacing(double width);

QString accessibilityLabel(Phase phase);

} // namespace ScenarioPendingArcSearchMarkers

} // namespace tavlin
