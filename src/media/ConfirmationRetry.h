#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIClientProtocol.h"
#include "media/PresignedUploadTransport.h"

#include <QCoro/QCoroTask>

#include <stop_token>
#include <utility>

namespace tavlin {

// How an upload's confirmation is sent again when the service could not answer it. Confirming an
// upload is idempotent: the service answers a second confirmation of a stored file as the first.
struct ConfirmationRetryPolicy
{
    qint64 maximumAttempts = 1; // in all, the first included
    TransferRetrySleep sleep;   // the wait after each failed attempt; none when empty

    // The application's settings: 3 attempts, waits of 0.5 s then 1 s.
    static ConfirmationRetryPolicy standard();
};

// A failure a later confirmation may get past: rate limited, no reply, or a server fault (5xx).
bool isRetriedConfirmationError(const APICallError &error);

// Sends a confirmation (`send()` gives the call's task) until one is answered, one fails in a way
// a retry cannot mend, the policy's attempts are spent (the last failure is given) or the task is
// cancelled (the cancellation error, also when it comes during a wait).
template<class T, class Send>
QCoro::Task<APICallOutcome<T>> confirmWithRetries(ConfirmationRetryPolicy policy, Send send,
                                                  std::stop_token stop)
{
    for (qint64 attempt = 1;; ++attempt) {
        APICallOutcome<T> reply = co_await send();
        if (reply)
            co_return reply;
        if (reply.error().isCancelled() || stop.stop_requested())
            co_return std::unexpected(APICallError(cancelled));
        if (attempt >= policy.maximumAttempts || !isRetriedConfirmationError(reply.error()))
            co_return reply;
        if (policy.sleep) {
            const auto slept = co_await policy.sleep(attempt, stop);
            if (!slept)
                co_return std::unexpected(APICallError(cancelled));
        }
        if (stop.stop_requested())
            co_return std::unexpected(APICallError(cancelled));
    }
}

} // namespace tavlin
