#pragma once

#include "api/GeneratedAPIGeneration.h"
#include "content/ScenarioGenerationRequest.h"

namespace tavlin {

// The body of a story generation: every preference as its wire text, the project type and every
// list and map always present (possibly empty), no target duration. The request's ids never
// enter it.
GeneratedAPI::StoryGenerateRequest storyGenerateRequest(const ScenarioGenerationRequest &request);

} // namespace tavlin
