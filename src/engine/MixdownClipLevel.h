#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavlin {

// A point of a clip's level: its gain in decibels at a time of the clip, in milliseconds from its
// start; between points the level runs in a straight line of decibels.
struct MixdownGainPoint
{
    qint64 atMilliseconds = 0;
    double decibels = 0;

    bool operator==(const MixdownGainPoint &) const = default;
};

// How a fade's amplitude runs between silence and the full level: in a straight line, slowly out
// of silence (the square of the share of the way from it), quickly out of it (the mirror image of
// that), slowly at both ends (half a cosine), or along a quarter sine, so that two sounds
// crossfaded so keep their power (each 3 dB down at the middle). A fade out runs the same curve
// backwards.
enum class MixdownFadeCurve { linear, quadratic, invertedQuadratic, sCurve, equalPower };

// The amplitude of a fade along its curve, `fromSilence` of the way (0 to 1) from silence to the
// full level.
inline double mixdownFadeGain(MixdownFadeCurve curve, double fromSilence)
{
    const double q = std::clamp(fromSilence, 0.0, 1.0);
    switch (curve) {
    case MixdownFadeCurve::linear:
        break;
    case MixdownFadeCurve::quadratic:
        return q * q;
    case MixdownFadeCurve::invertedQuadratic:
        return 1 - (1 - q) * (1 - q);
    case MixdownFadeCurve::sCurve:
        return (1 - std::cos(std::numbers::pi * q)) / 2;
    case MixdownFadeCurve::equalPower:
        return std::sin(std::numbers::pi * q / 2);
    }
    return q;
}

// The curve's name in the engine's requests.
inline QString mixdownFadeCurveName(MixdownFadeCurve curve)
{
    switch (curve) {
    case MixdownFadeCurve::linear:
        break;
    case MixdownFadeCurve::quadratic:
        return QStringLiteral("quadratic");
    case MixdownFadeCurve::invertedQuadratic:
        return QStringLiteral("invertedQuadratic");
    case MixdownFadeCurve::sCurve:
        return QStringLiteral("sCurve");
    case MixdownFadeCurve::equalPower:
        return QStringLiteral("equalPower");
    }
    return QStringLiteral("linear");
}

// The level the editor plays a clip at: no points play it as recorded, one holds it, more follow a
// curve; the fades raise it from silence over its first and lower it to silence over its last
// milliseconds, each along its curve.
struct MixdownClipLevel
{
    QList<MixdownGainPoint> gain;
    qint64 fadeInMilliseconds = 0;
    qint64 fadeOutMilliseconds = 0;
    MixdownFadeCurve fadeInCurve = MixdownFadeCurve::linear;
    MixdownFadeCurve fadeOutCurve = MixdownFadeCurve::linear;

    bool isPlain() const { return gain.isEmpty() && fadeInMilliseconds == 0 && fadeOutMilliseconds == 0; }
    bool operator==(const MixdownClipLevel &) const = default;
};

} // namespace tavlin
