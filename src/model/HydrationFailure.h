#pragma once

#include "api/APICallError.h"
#include "content/ProjectMaterialsFacets.h"
#include "model/AudioCloudHydrationTimeoutRace.h"

#include <optional>

namespace tavlin {

// How a failed call of the cloud materials flows reads to the user; none for a cancellation,
// which ends the calling flow silently.
std::optional<AudioCloudHydrationFailure> hydrationFailure(const APICallError &error);
// A lost race: the time-out reads as a lost connection, a cancellation as none.
std::optional<AudioCloudHydrationFailure> hydrationFailure(TimelineOperationTimeoutError error);

} // namespace tavlin
