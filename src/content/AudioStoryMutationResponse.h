#pragma once

#include "api/MaterialRevisionEvidence.h"
#include "content/AudioStoryMutationPayload.h"

namespace tavlin {

// A committed story write: what it changed and the material revision the service reported after it.
struct AudioStoryMutationResponse
{
    AudioStoryMutationPayload payload;
    MaterialRevisionEvidence revisionEvidence;

    bool operator==(const AudioStoryMutationResponse &) const = default;
};

} // namespace tavlin
