#include "model/AppModelClocks.h"

#include "core/Sleep.h"

#include <algorithm>

namespace tavlin {

using namespace std::chrono_literals;

std::chrono::milliseconds audioProcessingSleepDuration(std::uint64_t attempt)
{
    return std::chrono::seconds(std::min<std::uint64_t>(attempt, 8) + 2);
}

std::chrono::milliseconds scenarioCompletionRefreshSleepDuration(std::uint64_t attempt)
{
    return std::chrono::milliseconds(std::min<std::uint64_t>(std::max<std::uint64_t>(attempt, 1), 6) * 500);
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
        given.timelineOperationTimeout = detail::sleepTimeout(30s);
    if (!given.audioCloudHydrationTimeout)
        given.audioCloudHydrationTimeout = detail::sleepTimeout(30s);
    return given;
}

} // namespace tavlin
