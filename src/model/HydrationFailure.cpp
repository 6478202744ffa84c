/*
 * Maps failed calls and lost time-out races to the failure that the cloud materials flows report.
 * Both overloads test for cancellation first and answer it with an empty optional.
 */
#include "model/HydrationFailure.h"

namespace tavlin {

std::optional<AudioCloudHydrationFailure> hydrationFailure(const APICallError &error)
{
    if (error.isCancelled())
        return std::nullopt;
    const APIError *api = error.apiError();
    if (!api)
        return AudioCloudHydrationFailure::connectionUnavailable;
    // Without a default label a compiler can warn about a newly added kind; the return after the
    // switch covers a value that matches no label.
    switch (api->kind) {
    case APIError::Kind::unauthorized:
        return AudioCloudHydrationFailure::authenticationRequired;
    case APIError::Kind::rateLimited:
    case APIError::Kind::transport:
        return AudioCloudHydrationFailure::connectionUnavailable;
    case APIError::Kind::httpStatus:
    case APIError::Kind::forbidden:
    case APIError::Kind::validation:
    case APIError::Kind::invalidResponse:
    case APIError::Kind::decoding:
    case APIError::Kind::contractUnavailable:
        return AudioCloudHydrationFailure::invalidServerState;
    }
    return AudioCloudHydrationFailure::invalidServerState;
}

std::optional<AudioCloudHydrationFailure> hydrationFailure(TimelineOperationTimeoutError error)
{
    if (error == TimelineOperationTimeoutError::cancelled)
        return std::nullopt;
    return AudioCloudHydrationFailure::connectionUnavailable;
}

} // namespace tavlin
