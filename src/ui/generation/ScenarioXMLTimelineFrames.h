#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

// Frame arithmetic of the XML timeline. Frame numbers of real timelines stay far below the 64-bit
// range; these keep the few sums and conversions that could leave it at its edges instead.
namespace tavlin::xmltimeline {

inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// The integer of an already whole double; nothing when it is not finite or outside the range.
inline std::optional<qint64> exactFrame(double whole)
{
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (!std::isfinite(whole) || whole < -twoToThe63 || whole >= twoToThe63)
        return std::nullopt;
    return qint64(whole);
}

// A double as an integer frame, clamped to the range; NaN counts as 0.
inline qint64 clampedFrame(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// Rounded to the nearest integer, halves away from zero, then clamped.
inline qint64 roundedFrame(double value)
{
    return clampedFrame(std::round(value));
}

// A usable frame rate: finite and above 0, else 1.
inline double usableRate(double framesPerSecond)
{
    return std::isfinite(framesPerSecond) && framesPerSecond > 0 ? framesPerSecond : 1;
}

} // namespace tavlin::xmltimeline
