#pragma once

#include "core/Cancellation.h"
#include "core/TimeoutRace.h"
#include "core/WorkProgress.h"
#include "media/TimelineLocalMediaCoordinator.h"
#include "media/TimelineSanitizer.h"
#include "model/AudioCloudHydrationTimeoutRace.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace tavlin {

// A wait between two attempts of a polling flow; fails with `cancelled` when stopped.
using AttemptSleep = std::function<QCoro::Task<Cancellable<void>>(std::uint64_t attempt, std::stop_token)>;

using TimelineSanitizeResult = std::expected<SanitizedTimeline, TimelineSanitizerFailure>;
// Sanitises a chosen timeline off the main thread, reporting its progress from there; a stop of
// the caller stops the work.
using TimelineSanitizeOperation =
    ProgressingClosure<QCoro::Task<TimelineSanitizeResult>(TimelineSanitizer, QString path)>;

// The exact-path pass of a timeline's media: every source with its availability and the
// project's media roots.
struct TimelineLocalMediaLoad
{
    QList<LocalMediaReference> sources;
    QList<LocalMediaRootReference> roots;

    bool operator==(const TimelineLocalMediaLoad &) const = default;
};
// Reports a step per source it has looked at.
using TimelineLocalMediaLoadOperation =
    ProgressingClosure<QCoro::Task<std::expected<TimelineLocalMediaLoad, LocalMediaFailure>>(
        TimelineLocalMediaCoordinator)>;

// The clocks and long operations the model's flows wait on; tests replace them.
struct AppModelClocks
{
    // Seconds on a monotonic clock.
    std::function<double()> audioMixdownNow;
    AttemptSleep audioProcessingSleep;
    AttemptSleep audioShortsGenerationSleep;
    AttemptSleep scenarioCompletionRefreshSleep;
    TimeoutBody timelineOperationTimeout;
    TimeoutBody audioCloudHydrationTimeout;
    TimelinePreparationTimeout timelinePreparationTimeout;
    TimelineSanitizeOperation timelineSanitizeOperation;
    TimelineLocalMediaLoadOperation timelineLocalMediaLoadOperation;

    // Every clock left empty takes its default.
    static AppModelClocks withDefaults(AppModelClocks given);
};

QCoro::Task<TimelineSanitizeResult> runTimelineSanitizer(TimelineSanitizer sanitizer, QString path,
                                                         WorkProgress progress, std::stop_token stop);
QCoro::Task<TimelineSanitizeResult> runTimelineSanitizer(TimelineSanitizer sanitizer, QString path,
                                                         std::stop_token stop);

// The coordinator's exact-path pass, then the resolver's media roots.
QCoro::Task<std::expected<TimelineLocalMediaLoad, LocalMediaFailure>>
loadTimelineLocalMedia(TimelineLocalMediaCoordinator coordinator, WorkProgress progress,
                       std::stop_token stop);
QCoro::Task<std::expected<TimelineLocalMediaLoad, LocalMediaFailure>>
loadTimelineLocalMedia(TimelineLocalMediaCoordinator coordinator, std::stop_token stop);

// 2 s after attempt 0, one more second per attempt, 10 s from attempt 8 on.
std::chrono::milliseconds audioProcessingSleepDuration(std::uint64_t attempt);
// 500 ms for attempts 0 and 1, then 500 ms more per attempt up to 3 s.
std::chrono::milliseconds scenarioCompletionRefreshSleepDuration(std::uint64_t attempt);

} // namespace tavlin
