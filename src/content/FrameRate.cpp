/*
 * Turns decimal rates into exact ratios and converts between seconds and frame numbers,
 * multiplying before dividing in long double so that rounding comes last.
 */
#include "content/FrameRate.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

FrameRate FrameRate::of(double fps)
{
    if (!std::isfinite(fps) || fps <= 0)
        return {};
    const double whole = std::round(fps);
    if (whole >= 1 && std::abs(fps - whole) < 1e-6)
        return {qint64(whole), 1};
    // For 29.97 the base is 30, and 30000/1001 is about 29.97003, well within 0.005.
    const double ntscBase = std::round(fps * 1.001);
    if (ntscBase >= 1 && std::abs(fps - ntscBase * 1000.0 / 1001.0) < 0.005)
        return {qint64(ntscBase) * 1000, 1001};
    return {std::llround(fps * 1000.0), 1000};
}

qint64 FrameRate::timebase() const
{
    // Adding half the divisor rounds to nearest: (30000 + 500) / 1001 is 30.
    return std::max<qint64>(1, (frames + seconds / 2) / seconds);
}

std::optional<qint64> FrameRate::nearestFrame(double time) const
{
    if (!std::isfinite(time) || time < 0)
        return std::nullopt;
    const long double count = std::roundl(static_cast<long double>(time) * frames / seconds);
    if (count >= 4611686018427387904.0L)
        return std::nullopt;
    return static_cast<qint64>(count);
}

double FrameRate::secondsOf(qint64 frame) const
{
    return double(static_cast<long double>(frame) * seconds / frames);
}

} // namespace tavlin
