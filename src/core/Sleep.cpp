/*
 * Suspends a coroutine until either a timer or a stop request sets one shared result: true for
 * time elapsed, false for stopped.
 */
#include "core/Sleep.h"

#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QTimer>

namespace tavlin {

QCoro::Task<Cancellable<void>> sleepFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);

    OneShot<bool> elapsed;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // A stop requested since the check above is not lost, as StopSignal also fires for a token
    // already stopped.
    StopSignal stopSignal(stop);
    QObject::connect(&timer, &QTimer::timeout, &timer, [elapsed] { elapsed.set(true); });
    QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal, [elapsed] { elapsed.set(false); });
    timer.start(std::max(duration, std::chrono::milliseconds::zero()));

    if (co_await elapsed.wait())
        co_return Cancellable<void>();
    co_return std::unexpected(cancelled);
}

} // namespace tavlin
