/*
 * Turns attempt numbers into waiting times, runs the timeline sanitiser on a worker thread, and
 * fills the empty entries of a set of replaceable clocks with working defaults. The default sleeps
 * pass their durations to sleepFor, and the default sanitise operation uses the coroutine that
 * reports progress. Entries the caller has set pass through unchanged, so a test can replace one
 * wait and keep the rest.
 */
#include "model/AppModelClocks.h"

#include "core/Sleep.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tavlin {

using namespace std::chrono_literals;

std::chrono::milliseconds audioProcessingSleepDuration(std::uint64_t attempt)
{
    // Capping before the addition keeps a huge attempt number from wrapping round. Attempt 20
    // becomes 8 + 2 = 10 s.
    return std::chrono::seconds(std::min<std::uint64_t>(attempt, 8) + 2);
}

std::chrono::milliseconds scenarioCompletionRefreshSleepDuration(std::uint64_t attempt)
{
    // Attempt 0 is raised to 1, so there is no wait of zero. Attempt 4 gives 2000 ms, and attempt
    // 9 is capped at 6 and gives 3000 ms.
    return std::chrono::milliseconds(std::min<std::uint64_t>(std::max<std::uint64_t>(attempt, 1), 6) * 500);
}

QCoro::Task<TimelineSanitizeResult> runTimelineSanitizer(TimelineSanitizer sanitizer, QString path,
                                                         WorkProgress progress, std::stop_token stop)
{
    // The work gets a stop source of its own, stopped when the caller is.
    auto work = std::make_shared<std::stop_source>();
    // Registered before the work starts: if the caller has already stopped, the callback runs at
    // once and the worker begins with a stopped token. It stays registered in the coroutine's
    // frame until the result is in.
    const std::stop_callback forward(stop, [work] { work->request_stop(); });
    auto sanitized =
        QtConcurrent::run([sanitizer = std::move(sanitizer), path, progress = std::move(progress),
                           token = work->get_token()] { return sanitizer.sanitize(path, token, progress); });
    // A stop does not end this wait by itself. The result arrives when the sanitiser returns on
    // its worker thread.
    co_return co_await sanitized;
}

QCoro::Task<TimelineSanitizeResult> runTimelineSanitizer(TimelineSanitizer sanitizer, QString path,
                                                         std::stop_token stop)
{
    return runTimelineSanitizer(std::move(sanitizer), std::move(path), WorkProgress(), std::move(stop));
}

AppModelClocks AppModelClocks::withDefaults(AppModelClocks given)
{
    if (!given.audioMixdownNow) {
        // The monotonic clock counts from boot here, like the system's uptime.
        given.audioMixdownNow = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    if (!given.audioProcessingSleep) {
        given.audioProcessingSleep = [](std::uint64_t attempt, std::stop_token stop) {
            return sleepFor(audioProcessingSleepDuration(attempt), std::move(stop));
        };
    }
    // The attempt number is ignored here, so the wait does not grow.
    if (!given.audioShortsGenerationSleep) {
        given.audioShortsGenerationSleep = [](std::uint64_t, std::stop_token stop) {
            return sleepFor(2s, std::move(stop));
        };
    }
    if (!given.scenarioCompletionRefreshSleep) {
        given.scenarioCompletionRefreshSleep = [](std::uint64_t attempt, std::stop_token stop) {
            return sleepFor(scenarioCompletionRefreshSleepDuration(attempt), std::move(stop));
        };
    }
    if (!given.timelineOperationTimeout)
        given.timelineOperationTimeout = defaultTimelineOperationTimeout();
    if (!given.audioCloudHydrationTimeout)
        given.audioCloudHydrationTimeout = defaultTimelineOperationTimeout();
    if (!given.timelinePreparationTimeout)
        given.timelinePreparationTimeout = defaultTimelinePreparationTimeout();
    if (!given.timelineSanitizeOperation)
        given.timelineSanitizeOperation = [](TimelineSanitizer sanitizer, QString path, WorkProgress progress,
                                             std::stop_token stop) {
            return runTimelineSanitizer(std::move(sanitizer), std::move(path), std::move(progress),
                                        std::move(stop));
        };
    if (!given.timelineLocalMediaLoadOperation)
        given.timelineLocalMediaLoadOperation = [](TimelineLocalMediaCoordinator coordinator,
                                                   WorkProgress progress, std::stop_token stop) {
            return loadTimelineLocalMedia(std::move(coordinator), std::move(progress), std::move(stop));
        };
    return given;
}

} // namespace tavlin
