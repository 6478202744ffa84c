#pragma once

#include "api/MaterialRevisionEvidence.h"
#include "content/AudioStoryAlternativeCandidate.h"

namespace tavlin {

// A checked alternative quote and the material revision the service reported with it.
struct AudioStoryAlternativeResponse
{
    AudioStoryAlternativeCandidate candidate;
    MaterialRevisionEvidence revisionEvidence;

    bool operator==(const AudioStoryAlternativeResponse &) const = default;
};

} // namespace tavlin
