#include "engine/AudioPlaybackScheduler.h"

#include "core/Sleep.h"

namespace tavlin {

AudioPlaybackScheduler AudioPlaybackScheduler::monotonic()
{
    return {[](Seconds duration, std::stop_token stop) {
        return sleepFor(std::chrono::round<std::chrono::milliseconds>(duration), std::move(stop));
    }};
}

} // namespace tavlin
