/*
 * Holds the single explicit instantiation of the coders for the five timeline records, so that
 * including the header does not compile them again.
 */
#include "api/GeneratedAPITimeline.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewAudioBlockResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewClipResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlPreviewSourceFileResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlParsePreviewResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::XmlContextDetailResponse>;
