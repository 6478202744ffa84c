/*
 * Compiles the coders of the four quote and summary records once, matching the header's extern
 * template declarations.
 */
#include "api/GeneratedAPISummaries.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::QuoteResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StorySummaryResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::StorySummaryAcceptedResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::SummaryRequestResponse>;
