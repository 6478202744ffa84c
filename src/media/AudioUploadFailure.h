#pragma once

#include "api/APIError.h"
#include "media/PresignedTransferError.h"

#include <optional>

namespace tavlin {

enum class AudioUploadFailureReason {
    authenticationRequired,
    invalidPreparation,
    connectionUnavailable,
    confirmationPending,
    serviceRejected,
};

// Why an audio upload failed, and whether the user may try again.
struct AudioUploadFailure
{
    AudioUploadFailureReason reason = AudioUploadFailureReason::serviceRejected;
    bool canRetry = false;
    std::optional<SizeLimitExceeded> sizeLimit = std::nullopt; // the audio file was over this limit

    friend bool operator==(const AudioUploadFailure &, const AudioUploadFailure &) = default;
};

// The reason an upload step's service error stands for. A platform loading failure reaches the
// upload flows as APIError::transport; `confirmationPending` is never the reason of an error.
AudioUploadFailureReason audioUploadFailureReason(const APIError &error);
// Any failure of an upload step: an API error as above, a platform URL error
// `connectionUnavailable`, anything else `serviceRejected`.
AudioUploadFailureReason audioUploadFailureReason(const PresignedTransferError &error);

} // namespace tavlin
