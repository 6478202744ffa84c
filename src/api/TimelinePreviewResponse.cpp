/*
 * Emits the one explicit instantiation of each preview record's coder that the header declares
 * extern.
 */
#include "api/TimelinePreviewResponse.h"

template struct tavlin::coding::Coder<tavlin::TimelinePreviewAudioBlock>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewClip>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSourceFile>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewResponse>;
