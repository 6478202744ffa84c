#pragma once

#include <optional>

namespace tavlin {

// The nearest of 23.976, 24, 25, 29.97, 30, 50, 59.94 and 60 (the earlier one on a tie) when it
// lies within 0.001 of rate; none otherwise, and for a rate that is not finite.
std::optional<double> standardFrameRate(double rate);

} // namespace tavlin
