#pragma once

#include "api/GeneratedAPIPlans.h"
#include "api/MaterialRevisionEvidence.h"

namespace tavlin {

// What a saved plan preference change gives back: the checked preview the service built after
// the save, and the material revision it reported with it.
struct AudioStoryPlanPreviewMutationResponse
{
    GeneratedAPI::StoryPlanPreviewResponse preview;
    MaterialRevisionEvidence revisionEvidence;

    bool operator==(const AudioStoryPlanPreviewMutationResponse &) const = default;
};

} // namespace tavlin
