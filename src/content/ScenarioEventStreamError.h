#pragma once

#include <QLatin1StringView>

namespace tavlin {

// The event stream of a generation broke its contract. Opening raises invalidResponse, the payload
// decoder identityMismatch and malformedEvent, the line framing and byte pump the rest;
// invalidContract is raised by nothing in this client.
enum class ScenarioEventStreamError {
    invalidContract,
    invalidResponse,
    identityMismatch,
    malformedUTF8,
    malformedEvent,
    lineTooLarge,
    eventTooLarge,
    totalTooLarge,
    eventAfterTerminal,
    missingTerminal,
};

// The case name, for logs.
QLatin1StringView caseName(ScenarioEventStreamError error);

} // namespace tavlin
