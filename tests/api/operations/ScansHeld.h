#pragma once

#include "api/operations/ScenarioEventPayload.h"

namespace tavlin {

// Holds every reading to a width of scan for its life, so the tests run the roads a processor
// with AVX-512, one with AVX2 alone and one with neither take, as far as this one has them.
class ScansHeld
{
public:
    explicit ScansHeld(int bytes) { ScenarioEventPayload::holdScansTo(bytes); }
    ~ScansHeld() { ScenarioEventPayload::holdScansTo(64); }
    ScansHeld(const ScansHeld &) = delete;
    ScansHeld &operator=(const ScansHeld &) = delete;
};

// The widths of scan, widest first.
inline constexpr int scanWidths[] = {64, 32, 16};

inline const char *scanRoadName(int bytes)
{
    return bytes == 64 ? "sixty-four-byte" : bytes == 32 ? "thirty-two-byte" : "sixteen-byte";
}

} // namespace tavlin
