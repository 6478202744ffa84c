/*
 * Keeps the approval state as one case tag with three optional payloads. The named factories set
 * the tag and its payload together and leave the others empty, which makes the defaulted
 * comparison mean same case and equal payload.
 */
#pragma once

#include "api/operations/LegacyAudioApprovalContext.h"
#include "api/operations/LegacyAudioApprovalServiceError.h"
#include "api/operations/ScenarioGenerationPins.h"

#include <optional>

namespace tavlin {

// Approval of an older transcript as the story generator's input.
struct LegacyAudioApprovalState
{
    enum class Kind { reviewRequired, approved, blocked, unavailable, checking, approving };
    // ScenarioComposer lets generation run for unavailable as well as for approved, so a
    // default-constructed state does not hold it back.
    Kind kind = Kind::unavailable;
    std::optional<LegacyAudioApprovalContext> context;    // reviewRequired
    std::optional<ScenarioGenerationPins> pins;           // approved
    std::optional<LegacyAudioApprovalServiceError> error; // blocked

    // Fits the cases without a payload: of(Kind::approved) would give an approved state with empty
    // pins.
    static LegacyAudioApprovalState of(Kind kind) { return {kind, {}, {}, {}}; }
    static LegacyAudioApprovalState reviewRequired(LegacyAudioApprovalContext context)
    {
        return {Kind::reviewRequired, std::move(context), {}, {}};
    }
    static LegacyAudioApprovalState approved(ScenarioGenerationPins pins)
    {
        return {Kind::approved, {}, pins, {}};
    }
    static LegacyAudioApprovalState blocked(LegacyAudioApprovalServiceError error)
    {
        return {Kind::blocked, {}, {}, error};
    }
    bool operator==(const LegacyAudioApprovalState &) const = default;
};

} // namespace tavlin
