/*
 * Refuses negative and non-finite input, rounds by the chosen rule, then checks that the result
 * fits a qint64.
 */
#include "core/RoundedWholeSeconds.h"

#include <cmath>

namespace tavlin {

std::optional<qint64> roundedWholeSeconds(double value, WholeSecondsRoundingRule rule)
{
    if (!std::isfinite(value) || value < 0)
        return std::nullopt;
    double rounded = value;
    switch (rule) {
    case WholeSecondsRoundingRule::toNearestOrAwayFromZero:
        rounded = std::round(value);
        break;
    case WholeSecondsRoundingRule::toNearestOrEven: {
        // 2.5 has the even floor 2 and gives 2; 3.5 has the odd floor 3 and gives 4.
        const double down = std::floor(value);
        const double fraction = value - down;
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0))
            rounded = down + 1;
        else
            rounded = down;
        break;
    }
    case WholeSecondsRoundingRule::up:
    case WholeSecondsRoundingRule::awayFromZero:
        rounded = std::ceil(value);
        break;
    case WholeSecondsRoundingRule::down:
    case WholeSecondsRoundingRule::towardZero:
        rounded = std::floor(value);
        break;
    }
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Tested after rounding and before the cast, because converting a double that is out of range
    // is undefined.
    if (rounded >= limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace tavlin
