#pragma once

#include <QtGlobal>

#include <optional>

namespace tavlin {

enum class WholeSecondsRoundingRule {
    toNearestOrAwayFromZero,
    toNearestOrEven,
    up,
    down,
    towardZero,
    awayFromZero,
};

// Seconds as a whole number under `rule`; nothing for a negative, infinite or NaN value or one that
// rounds to 2^63 or more. Callers format the number themselves.
std::optional<qint64> roundedWholeSeconds(double value, WholeSecondsRoundingRule rule);

} // namespace tavlin
