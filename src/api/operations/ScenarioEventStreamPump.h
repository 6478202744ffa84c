#pragma once

#include "api/APIError.h"
#include "api/EventStreamByteTransport.h"
#include "api/operations/ScenarioEventStreamParser.h"
#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// How a generation stream ended early: cancelled, the transport's failure (APIError::transport),
// or a broken stream contract.
using ScenarioEventStreamPumpFailure = std::variant<Cancelled, APIError, ScenarioEventStreamError>;

// The outcome of one pump: success, or the failure that finishes the event sequence.
using ScenarioEventStreamPumpEnding = std::expected<void, ScenarioEventStreamPumpFailure>;

// Reads the body of response into a fresh parser with limits and the expected identity, hands
// every event to deliver in the order of the stream, and returns how the stream ended. Every
// ending stops the transfer. A connection lost after a done event counts as success; after an
// error event, or before any terminal event, it is the transport's failure.
QCoro::Task<ScenarioEventStreamPumpEnding>
pumpScenarioEventStream(ScenarioEventStreamLimits limits, APIEventStreamByteResponse response,
                        std::optional<ScenarioEventStreamIdentity> expectedIdentity,
                        std::function<void(ScenarioGenerationEvent &&)> deliver, std::stop_token stop);

} // namespace tavlin
