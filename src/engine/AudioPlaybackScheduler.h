#pragma once

#include "core/Cancellation.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <stop_token>

namespace tavlin {

// How a playback owner waits between samples of its player; tests replace the sleep.
struct AudioPlaybackScheduler
{
    using Seconds = std::chrono::duration<double>;
    // Fails with `cancelled` as soon as stop is requested. May be called from any thread.
    using SleepOperation =
        std::function<QCoro::Task<Cancellable<void>>(Seconds duration, std::stop_token stop)>;

    SleepOperation sleepOperation;

    // Sleeps on a monotonic clock that keeps counting while the machine is suspended.
    static AudioPlaybackScheduler monotonic();
};

} // namespace tavlin
