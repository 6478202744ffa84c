#pragma once

#include "content/CrossDeviceContinuityState.h"

namespace tavlin {

// What this computer still has to supply.
enum class MaterialsContinuityLocalRequirement {
    none,
    optionalPlaybackAndExactExportBinding,
    relinkMissingSourcesForExport,
    resolveAmbiguousLocalMatch,
    relinkChangedSourcesForExport,
};

// How far the local side is linked.
enum class MaterialsContinuityLocalStage {
    linked,
    optional,
    partiallyLinked,
    relinkRequired,
    ambiguous,
    changed,
    cachedOnly,
};

// The kind of primary action the materials panel offers.
enum class MaterialsContinuityPrimaryActionRole {
    continueCloudWorkspace,
    downloadOrReconnectLocalAudio,
    repairLocalMediaOrReconnectTimeline,
    resolveAmbiguousLocalMatch,
    reconnectChangedTimeline,
    retryCloudWorkspace,
};

// The fixed consequences of a continuity state.
struct MaterialsContinuityStateContract
{
    CrossDeviceContinuityState state = CrossDeviceContinuityState::offlineCloudState;
    MaterialsContinuityLocalRequirement localRequirement = MaterialsContinuityLocalRequirement::none;
    MaterialsContinuityLocalStage localStage = MaterialsContinuityLocalStage::cachedOnly;
    bool cloudCapabilitiesRemainAvailable = false;
    MaterialsContinuityPrimaryActionRole primaryActionRole =
        MaterialsContinuityPrimaryActionRole::retryCloudWorkspace;

    static MaterialsContinuityStateContract forState(CrossDeviceContinuityState state);

    bool operator==(const MaterialsContinuityStateContract &) const = default;
};

} // namespace tavlin
