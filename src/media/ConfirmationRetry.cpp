/*
 * Supplies the standard waits and the test by which confirmWithRetries() decides to send again.
 */
#include "media/ConfirmationRetry.h"

#include "core/Sleep.h"

#include <algorithm>
#include <chrono>

namespace tavlin {

ConfirmationRetryPolicy ConfirmationRetryPolicy::standard()
{
    TransferRetrySleep sleep = [](qint64 attempt, std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
        // Attempt 1 waits 500 << 0 = 500 ms, attempt 2 waits 1000 ms; the clamp bounds the shift
        // for other attempt numbers.
        const qint64 exponent = std::clamp<qint64>(attempt - 1, 0, 16);
        return sleepFor(std::chrono::milliseconds(500LL << exponent), std::move(stop));
    };
    return {3, std::move(sleep)};
}

bool isRetriedConfirmationError(const APICallError &error)
{
    const APIError *api = error.apiError();
    return api && (*api == APIError::rateLimited || *api == APIError::transport || api->isServerFault());
}

} // namespace tavlin
