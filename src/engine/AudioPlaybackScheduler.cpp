/*
 * Supplies the sleep used between player samples: a one-shot timerfd under Linux, sleepFor
 * elsewhere or when the timer cannot be started. The Linux coroutine waits on a single OneShot
 * that the timer sets to true and a stop request sets to false, and that value decides between
 * success and `cancelled`.
 */
#include "engine/AudioPlaybackScheduler.h"

#include "core/Sleep.h"

#include <algorithm>
#include <cmath>

#ifdef __linux__
#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace tavlin {

namespace {

#ifdef __linux__

// A timer on CLOCK_BOOTTIME, which keeps counting while the machine is suspended.
class BootClockTimer
{
public:
    BootClockTimer() : m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~BootClockTimer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it twice.
    BootClockTimer(const BootClockTimer &) = delete;
    BootClockTimer &operator=(const BootClockTimer &) = delete;

    int descriptor() const { return m_fd; }

    bool start(std::chrono::nanoseconds duration)
    {
        // An all-zero expiry would disarm the timer.
        const auto nanoseconds = std::max<std::chrono::nanoseconds::rep>(duration.count(), 1);
        itimerspec spec{};
        // 1.5 s, or 1,500,000,000 ns, splits into 1 and 500,000,000, since tv_nsec must stay below
        // one second. it_interval stays zero, so the timer fires once.
        spec.it_value.tv_sec = time_t(nanoseconds / 1'000'000'000);
        spec.it_value.tv_nsec = long(nanoseconds % 1'000'000'000);
        return m_fd >= 0 && ::timerfd_settime(m_fd, 0, &spec, nullptr) == 0;
    }

private:
    int m_fd;
};

QCoro::Task<Cancellable<void>> sleepOnBootClock(AudioPlaybackScheduler::Seconds duration,
                                                std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    // A NaN or negative duration does not wait; a day bounds the conversion.
    const double seconds = duration.count() > 0 ? std::min(duration.count(), 86'400.0) : 0.0;
    // A day is 8.64e13 ns, far inside 64 bits; 0.1 s becomes 100,000,000.
    const auto nanoseconds = std::chrono::nanoseconds(std::llround(seconds * 1e9));

    BootClockTimer timer;
    if (!timer.start(nanoseconds)) {
        // Rounding up keeps the fallback from asking for less than the requested time: 100.2 ms
        // becomes 101 ms.
        co_return co_await sleepFor(std::chrono::ceil<std::chrono::milliseconds>(nanoseconds),
                                    std::move(stop));
    }
    OneShot<bool> elapsed;
    // Declared after the timer, so it is destroyed first, while the descriptor is still open.
    QSocketNotifier notifier(qintptr(timer.descriptor()), QSocketNotifier::Read);
    StopSignal stopSignal(stop);
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [elapsed, &notifier] {
        // The expiry count is not read, so the descriptor stays readable and an enabled notifier
        // would keep firing.
        notifier.setEnabled(false);
        elapsed.set(true);
    });
    QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal, [elapsed] { elapsed.set(false); });

    if (co_await elapsed.wait())
        co_return Cancellable<void>();
    co_return std::unexpected(cancelled);
}

#endif

} // namespace

AudioPlaybackScheduler AudioPlaybackScheduler::monotonic()
{
#ifdef __linux__
    return {sleepOnBootClock};
#else
    return {[](Seconds duration, std::stop_token stop) {
        return sleepFor(std::chrono::ceil<std::chrono::milliseconds>(duration), std::move(stop));
    }};
#endif
}

} // namespace tavlin
