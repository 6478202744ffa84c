#pragma once

#include "api/operations/ProjectCurrentMaterials.h"
#include "content/CrossDeviceContinuityInput.h"
#include "content/CrossDeviceContinuityState.h"

#include <optional>

namespace tavlin {

// The decided continuity state of the selected project with the flags the files stage reads beside it.
struct CrossDeviceContinuityProjection
{
    CrossDeviceContinuityState state = CrossDeviceContinuityState::offlineCloudState;
    bool cloudWorkspaceReady = false;
    std::optional<CurrentMaterialIdentityState> xmlIdentityState;
    bool hasExactLocalAudioBinding = false;
    bool hasExactLocalTimelineContinuity = false;
    std::optional<AudioCloudHydrationFailure> localTimelineCloudValidationFailure;

    static CrossDeviceContinuityProjection fromInput(const CrossDeviceContinuityInput &input);

    bool operator==(const CrossDeviceContinuityProjection &) const = default;
};

// A project is selected, the session has its projects and the cloud audio is ready.
bool cloudWorkspaceReady(const CrossDeviceContinuityInput &input);

// The state once the offline cases are ruled out; never offlineCloudState.
CrossDeviceContinuityState continuityState(const CrossDeviceContinuityInput &input, bool cloudReady);

} // namespace tavlin
