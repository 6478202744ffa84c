/*
 * Snaps a frame rate to a standard one, finding the nearest candidate before testing the
 * tolerance: 30000/1001, about 29.97003, becomes 29.97, while 29.98 yields none.
 */
#include "content/StandardFrameRate.h"

#include <array>
#include <cmath>

namespace tavlin {

std::optional<double> standardFrameRate(double rate)
{
    static constexpr std::array candidates{23.976, 24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0};
    if (!std::isfinite(rate))
        return std::nullopt;
    double best = candidates.front();
    for (const double candidate : candidates) {
        if (std::abs(candidate - rate) < std::abs(best - rate))
            best = candidate;
    }
    if (std::abs(best - rate) <= 0.001)
        return best;
    return std::nullopt;
}

} // namespace tavlin
