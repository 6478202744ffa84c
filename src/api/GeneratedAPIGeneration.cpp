/*
 * Emits the coders for inserts, overrides, the drop journal, both generation requests and the
 * conflict reply, so files that include the header link to these copies. The list must stay in
 * step with the header's extern lines.
 */
#include "api/GeneratedAPIGeneration.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::BeatFromSegmentRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::IncludeOverrideCreateRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::IncludeOverrideResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreLlmDropRecordResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PreLlmDropsResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerateRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryShortGenerateRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerationConflictDetail>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryGenerationConflictResponse>;
