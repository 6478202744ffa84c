/*
 * Emits the coders of the upload, file, job and transcript records once, matching the header's
 * extern declarations line for line; a record added there needs its line here as well.
 */
#include "api/GeneratedAPIFiles.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UploadInitRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UploadInitResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ConfirmUploadBody>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FileSpeakerWarning>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FileResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::JobResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TranscriptSegmentResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::TranscriptResponse>;
