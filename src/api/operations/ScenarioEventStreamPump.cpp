/*
 * Pulls a response body block by block through one parser and turns whatever stops the loop into a
 * single ending. Each block goes to the parser, which hands completed events to a relay; the relay
 * drops them once a stop is requested and otherwise notes a done event before delivering. That
 * note later decides whether a lost connection counts as success. An empty block marks the end of
 * the body and triggers the parser's final flush.
 */
#include "api/operations/ScenarioEventStreamPump.h"

namespace tavlin {

namespace {

ScenarioEventStreamPumpEnding readEnding(APIEventStreamFailure failure, bool sawDone)
{
    switch (failure) {
    case APIEventStreamFailure::cancelled:
        return std::unexpected(ScenarioEventStreamPumpFailure(cancelled));
    case APIEventStreamFailure::transport:
        if (sawDone)
            return {};
        return std::unexpected(ScenarioEventStreamPumpFailure(APIError::transport));
    }
    return std::unexpected(ScenarioEventStreamPumpFailure(APIError::transport));
}

} // namespace

QCoro::Task<ScenarioEventStreamPumpEnding>
pumpScenarioEventStream(ScenarioEventStreamLimits limits, APIEventStreamByteResponse response,
                        std::optional<ScenarioEventStreamIdentity> expectedIdentity,
                        std::function<void(ScenarioGenerationEvent &&)> deliver, std::stop_token stop)
{
    ScenarioEventStreamParser parser;
    parser.limits = limits;
    parser.expectedIdentity = std::move(expectedIdentity);
    bool sawDone = false;
    // A consumer that stopped listening gets nothing more, even from the block being read.
    const std::function<void(ScenarioGenerationEvent &&)> relay = [&](ScenarioGenerationEvent &&event) {
        if (stop.stop_requested())
            return;
        // Noted before the move below, after which event must not be inspected; an error event
        // leaves it unset.
        sawDone = sawDone || event.as<ScenarioGenerationEvent::Done>() != nullptr;
        deliver(std::move(event));
    };

    ScenarioEventStreamPumpEnding ending;
    if (!response.bytes)
        ending = std::unexpected(ScenarioEventStreamPumpFailure(APIError::transport));
    while (ending) {
        if (stop.stop_requested()) {
            ending = std::unexpected(ScenarioEventStreamPumpFailure(cancelled));
            break;
        }
        const APIEventStreamBody::Read read = co_await response.bytes->next(stop);
        if (!read) {
            ending = readEnding(read.error(), sawDone);
            break;
        }
        if (read->isEmpty()) {
            // A body that ends without a terminal event fails here, so a clean end of the transfer
            // alone is not success.
            auto flushed = parser.finish();
            if (!flushed) {
                ending = std::unexpected(ScenarioEventStreamPumpFailure(flushed.error()));
                break;
            }
            for (ScenarioGenerationEvent &event : *flushed)
                relay(std::move(event));
            break;
        }
        if (auto consumed = parser.consumeBytes(*read, relay); !consumed) {
            ending = std::unexpected(ScenarioEventStreamPumpFailure(consumed.error()));
            break;
        }
    }
    // Also reached when bytes was null: ending then already holds a failure and the loop is
    // skipped.
    if (response.cancel)
        response.cancel();
    co_return ending;
}

} // namespace tavlin
