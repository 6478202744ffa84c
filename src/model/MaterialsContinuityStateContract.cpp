/*
 * Looks up the fixed requirement, link stage, cloud availability and primary action for a
 * continuity state, with no other input.
 */
#include "model/MaterialsContinuityStateContract.h"

namespace tavlin {

MaterialsContinuityStateContract MaterialsContinuityStateContract::forState(CrossDeviceContinuityState state)
{
    using State = CrossDeviceContinuityState;
    using Requirement = MaterialsContinuityLocalRequirement;
    using Stage = MaterialsContinuityLocalStage;
    using Role = MaterialsContinuityPrimaryActionRole;
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a newly added state.
    switch (state) {
    case State::cloudReady:
        return {state, Requirement::none, Stage::linked, true, Role::continueCloudWorkspace};
    case State::localMediaNotLinkedOnThisMac:
        return {state, Requirement::optionalPlaybackAndExactExportBinding, Stage::optional, true,
                Role::downloadOrReconnectLocalAudio};
    // Shares requirement and role with relinkRequired; only the stage differs.
    case State::partiallyLinked:
        return {state, Requirement::relinkMissingSourcesForExport, Stage::partiallyLinked, true,
                Role::repairLocalMediaOrReconnectTimeline};
    case State::relinkRequired:
        return {state, Requirement::relinkMissingSourcesForExport, Stage::relinkRequired, true,
                Role::repairLocalMediaOrReconnectTimeline};
    case State::ambiguousMatch:
        return {state, Requirement::resolveAmbiguousLocalMatch, Stage::ambiguous, true,
                Role::resolveAmbiguousLocalMatch};
    case State::localMediaChanged:
        return {state, Requirement::relinkChangedSourcesForExport, Stage::changed, true,
                Role::reconnectChangedTimeline};
    case State::offlineCloudState:
        break;
    }
    // Names the offline state instead of passing on the argument, so a value outside the
    // enumerators also ends as offline. This is the one row without cloud capabilities.
    return {State::offlineCloudState, Requirement::none, Stage::cachedOnly, false, Role::retryCloudWorkspace};
}

} // namespace tavlin
