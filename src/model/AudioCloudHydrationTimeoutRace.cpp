/*
 * Builds the timers that bound timeline steps and races the current-materials fetch against one of
 * them. The family returned by defaultTimelinePreparationTimeout() becomes a single timer once
 * timelinePreparationTimer() fixes its boundary.
 */
#include "model/AudioCloudHydrationTimeoutRace.h"

namespace tavlin {

TimeoutBody defaultTimelineOperationTimeout()
{
    return detail::sleepTimeout(defaultTimelineTimeLimit);
}

TimelinePreparationTimeout defaultTimelinePreparationTimeout()
{
    // One sleep body is made here and reused by every call; the boundary goes unnamed because it
    // does not affect the duration.
    return [sleep = defaultTimelineOperationTimeout()](TimelinePreparationBoundary, std::stop_token stop) {
        return sleep(std::move(stop));
    };
}

TimeoutBody timelinePreparationTimer(TimelinePreparationTimeout timeout, TimelinePreparationBoundary boundary)
{
    // Both values are captured by copy or move, so the timer may outlive this call.
    return [timeout = std::move(timeout), boundary](std::stop_token stop) {
        return timeout(boundary, std::move(stop));
    };
}

QCoro::Task<std::expected<APICallOutcome<ProjectCurrentMaterials>, TimelineOperationTimeoutError>>
withAudioCloudHydrationTimeout(std::stop_token caller, TimeoutBody audioCloudHydrationTimeout,
                               TimedOperation<APICallOutcome<ProjectCurrentMaterials>> operation)
{
    co_return co_await raceTimeout<APICallOutcome<ProjectCurrentMaterials>>(
        std::move(caller), std::move(audioCloudHydrationTimeout), std::move(operation));
}

} // namespace tavlin
