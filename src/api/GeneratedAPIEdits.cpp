/*
 * Holds the one explicit instantiation of each coder that the header declares extern; a line
 * removed here can leave other files with unresolved symbols at link time.
 */
#include "api/GeneratedAPIEdits.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StoryAnalysisResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SegmentTextEditRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SegmentReassignRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SpeakerIdentityChange>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SpeakerIdentityBatch>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FindAlternativeRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FindAlternativeResponse>;
