#pragma once

#include "api/APICallError.h"

namespace tavlin {

// Whether a write that failed this way may still have been applied by the service: its reply was
// lost or came too late (a transport failure or time-out), the service failed on it (a 5xx), or
// its reply could not be read at all. A readable reply the client refuses is not one. Such a write is settled
// by reading the service's state again, never by sending it blindly once more.
inline bool isLostWriteReply(const APICallError &error)
{
    const APIError *api = error.apiError();
    if (!api)
        return false;
    return *api == APIError::transport || api->isServerFault() || *api == APIError::decoding;
}

} // namespace tavlin
