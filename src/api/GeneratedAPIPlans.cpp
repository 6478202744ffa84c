/*
 * Compiles the coders of the story plan records once, matching the extern declarations in the
 * header. The order of the lines is free, since each names its record in full and the structs are
 * already complete after the include.
 */
#include "api/GeneratedAPIPlans.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanWindow>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewItemResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewPlan>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPrefsResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPrefsUpdateRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanPreviewResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanItemResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanStreamItem>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryPlanStreamEvent>;
