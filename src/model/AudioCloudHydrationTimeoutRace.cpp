#include "model/AudioCloudHydrationTimeoutRace.h"

namespace tavlin {

QCoro::Task<std::expected<APICallOutcome<ProjectCurrentMaterials>, TimelineOperationTimeoutError>>
withAudioCloudHydrationTimeout(std::stop_token caller, TimeoutBody audioCloudHydrationTimeout,
                               TimedOperation<APICallOutcome<ProjectCurrentMaterials>> operation)
{
    co_return co_await raceTimeout<APICallOutcome<ProjectCurrentMaterials>>(
        std::move(caller), std::move(audioCloudHydrationTimeout), std::move(operation));
}

} // namespace tavlin
