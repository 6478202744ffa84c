#pragma once

#include "content/ScenarioEventStreamError.h"
#include "content/ScenarioGenerationFailure.h"

#include <QLatin1StringView>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tavlin {

// What went wrong with the stream protocol; raw values are the case names, as logged and shown
// in the failure inspection.
enum class ScenarioGenerationEventErrorCategory {
    malformedEvent,
    eventAfterTerminal,
    missingTerminal,
    identityMismatch,
    handshakeTransportFailure,
    transportInterruption,
    generationInProgress,
    generationHorizonExpired,
};

// The kind of a generation event; stream and continuation name no event but a failure of the
// stream as a whole or of the identity of a resumed or received stream.
enum class ScenarioGenerationEventKind {
    heartbeat,
    preparing,
    poolWarning,
    phase,
    thinking,
    chunk,
    beat,
    storyPlan,
    parsing,
    retrying,
    done,
    error,
    unknown,
    stream,
    continuation,
};

QLatin1StringView rawValue(ScenarioGenerationEventErrorCategory category);
QLatin1StringView rawValue(ScenarioGenerationEventKind kind);
// Exact, case-sensitive; none for any other text.
std::optional<ScenarioGenerationEventErrorCategory>
scenarioGenerationEventErrorCategoryFromRawValue(QStringView text);
std::optional<ScenarioGenerationEventKind> scenarioGenerationEventKindFromRawValue(QStringView text);

// The stream protocol failed, as opposed to the generation itself.
struct ScenarioGenerationEventError
{
    ScenarioGenerationEventErrorCategory category = ScenarioGenerationEventErrorCategory::malformedEvent;
    std::optional<ScenarioGenerationEventKind> eventKind;
    // Set only for generationHorizonExpired.
    std::optional<std::uint64_t> horizonElapsedNanoseconds;
    std::optional<qint64> horizonPollCount;

    bool operator==(const ScenarioGenerationEventError &) const = default;

    // The event error a broken stream contract becomes; the horizon fields stay empty.
    static ScenarioGenerationEventError fromStreamError(ScenarioEventStreamError error);

    // The failure the composer shows after ending a generation on this error: connection for a
    // handshake transport failure, unavailable for an expired horizon, otherwise an incompatible
    // response.
    ScenarioGenerationFailure shownFailure() const;
};

} // namespace tavlin
