#pragma once

#include "core/Cancellation.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <stop_token>

namespace tavlin {

// Waits for duration on the calling thread's event loop; fails with `cancelled` as soon as
// stop is requested, or at once when it already was.
QCoro::Task<Cancellable<void>> sleepFor(std::chrono::milliseconds duration, std::stop_token stop);

} // namespace tavlin
