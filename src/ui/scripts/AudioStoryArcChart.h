#pragma once

#include "content/AudioStoryArcModel.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

class QPainter;

namespace tavlin {

// The fixed measures of the chart area, derived from its width.
struct AudioStoryArcGeometry
{
    static constexpr double chartHeight = 178;
    static constexpr double plotLeft = 14;
    static constexpr double plotTop = 10;

    double width = 0;
    double height = chartHeight;

    double plotWidth() const;
    double baselineY() const;
    double plotHeight() const;
    QPointF position(double xFraction, double yFraction) const;

    bool operator==(const AudioStoryArcGeometry &) const = default;
};

// The drawn layer of the chart: guides, act lines and the curve or the neutral dashes.
struct AudioStoryArcCurve
{
    QList<QPointF> positions;
    QSizeF size;
    bool hasSemanticArc = false;
    QList<double> actBoundaryFractions;
    TavlinTheme appearance = TavlinTheme::light;

    static QPainterPath smoothedPath(const QList<QPointF> &points);
    void draw(QPainter &painter) const;

    bool operator==(const AudioStoryArcCurve &) const = default;
};

// A colour of the chart from its dark and light six-digit words.
QColor audioStoryArcColor(const char *darkHex, const char *lightHex, TavlinTheme appearance);

// The horizontal extent of one beat's hit zone; it runs from the top of the chart to the baseline.
struct AudioStoryArcHitZone
{
    double left = 0;
    double width = 0;

    bool operator==(const AudioStoryArcHitZone &) const = default;
};

// The pure parts of the story arc deck: everything it shows is computed here from its inputs.
namespace AudioStoryArcDeck {

constexpr int maximumRevealedPointCount = 32;

// True when the version is not range-generated and there is at least one point.
bool hasSemanticArc(const AudioStoryArcModel &model);

QList<double> actBoundaryFractions(const AudioStoryArcModel &model);
// The three act centres; none unless there are exactly two boundaries.
QList<double> actCentreFractions(const QList<double> &boundaries);

// The positions of the model's points in chart coordinates, in point order.
QList<QPointF> positions(const AudioStoryArcModel &model, const AudioStoryArcGeometry &geometry);

AudioStoryArcCurve curve(const AudioStoryArcModel &model, double width, TavlinTheme appearance);

// One zone per position; neighbouring zones meet half-way and together cover [0, width].
QList<AudioStoryArcHitZone> hitZones(const QList<QPointF> &positions, double width);

QString beatIdentifier(qint64 position);
// The identifier of the next point's hit control; none after the last point or for an unknown beat.
std::optional<QString> nextBeatIdentifier(const AudioStoryArcModel &model, const QUuid &beatID);

// A score in [0, 1] as a whole percentage, rounded half away from zero.
qint64 scorePercent(double score);

QString accessibilityValue(const AudioStoryArcPoint &point, bool isSelected, bool isSemantic,
                           const TavlinVersionsCatalog &strings);

// The neutral notice in the catalog's language.
QString neutralNotice(const TavlinVersionsCatalog &strings);

// The horizontal centre of the 210-wide callout over a beat at x.
double calloutCentreX(double x, double width);

double effectiveRevealFraction(qsizetype pointCount, bool reduceMotion, double terminalRevealFraction);
// Whether coming on screen, or a change of the points' beat ids, animates the reveal.
bool animatesReveal(qsizetype pointCount, bool reduceMotion);

} // namespace AudioStoryArcDeck

} // namespace tavlin
