/*
 * Reduces the errors of an upload step to reasons the interface can act on; the overload for
 * transfer errors passes an API error to the other overload and sorts the rest itself.
 */
#include "media/AudioUploadFailure.h"

namespace tavlin {

AudioUploadFailureReason audioUploadFailureReason(const APIError &error)
{
    using Kind = APIError::Kind;
    switch (error.kind) {
    case Kind::unauthorized:
        return AudioUploadFailureReason::authenticationRequired;
    case Kind::validation:
        return AudioUploadFailureReason::invalidPreparation;
    case Kind::rateLimited:
    case Kind::transport:
        return AudioUploadFailureReason::connectionUnavailable;
    case Kind::forbidden:
    case Kind::invalidResponse:
    case Kind::decoding:
    case Kind::contractUnavailable:
    case Kind::httpStatus:
        return AudioUploadFailureReason::serviceRejected;
    }
    // Reached when kind holds no listed enumerator. The switch has no default, so a compiler can
    // warn about a kind added later.
    return AudioUploadFailureReason::serviceRejected;
}

AudioUploadFailureReason audioUploadFailureReason(const PresignedTransferError &error)
{
    if (const APIError *api = error.apiError())
        return audioUploadFailureReason(*api);
    if (error.urlError())
        return AudioUploadFailureReason::connectionUnavailable;
    return AudioUploadFailureReason::serviceRejected;
}

} // namespace tavlin
