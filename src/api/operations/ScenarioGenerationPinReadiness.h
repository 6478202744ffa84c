/*
 * Pairs the verdict on starting a generation with the data that belongs to it; each factory fills
 * the payload matching its kind, if there is one, and leaves the rest empty.
 */
#pragma once

#include "api/operations/ScenarioGenerationPins.h"
#include "api/operations/ScenarioGenerationServiceBlocker.h"

#include <optional>

namespace tavlin {

// Whether story generation may start, and with which pins. Payloads are set only for their case.
struct ScenarioGenerationPinReadiness
{
    enum class Kind { available, serviceDisabled, missingApprovedSyncRun, missingApprovedAudioSelects };

    // A default-constructed value reports a missing sync run with no payload, so it cannot pass
    // for available.
    Kind kind = Kind::missingApprovedSyncRun;
    std::optional<ScenarioGenerationPins> pins;              // available
    std::optional<ScenarioGenerationServiceBlocker> blocker; // serviceDisabled

    // The braces fill kind, pins and blocker in declaration order, so reordering the fields means
    // changing each factory.
    static ScenarioGenerationPinReadiness available(ScenarioGenerationPins pins)
    {
        return {Kind::available, pins, std::nullopt};
    }
    static ScenarioGenerationPinReadiness serviceDisabled(ScenarioGenerationServiceBlocker blocker)
    {
        return {Kind::serviceDisabled, std::nullopt, blocker};
    }
    static ScenarioGenerationPinReadiness missingApprovedSyncRun()
    {
        return {Kind::missingApprovedSyncRun, std::nullopt, std::nullopt};
    }
    static ScenarioGenerationPinReadiness missingApprovedAudioSelects()
    {
        return {Kind::missingApprovedAudioSelects, std::nullopt, std::nullopt};
    }

    bool operator==(const ScenarioGenerationPinReadiness &) const = default;
};

} // namespace tavlin
