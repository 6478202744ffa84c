#pragma once

#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioPreferences.h"

#include <cstdint>
#include <optional>

namespace tavlin {

struct ScenarioGenerationInterruption;
struct ScenarioGenerationProgress;

// What the failure inspection shows after a generation ended in an event error or in an
// interruption that recovery did not resolve.
struct ScenarioGenerationFailureDiagnostic
{
    ScenarioGenerationEventErrorCategory category = ScenarioGenerationEventErrorCategory::malformedEvent;
    std::optional<ScenarioGenerationEventKind> eventKind;
    bool hadRecordedStage = false;
    qint64 receivedBeatCount = 0;
    std::optional<ScenarioGenerationProgressStage> lastAcceptedStage;
    std::optional<qint64> automaticRecoveryAttempts;  // reconnections after a lost stream
    std::optional<qint64> inProgressRecoveryAttempts; // waits while the service reported it running
    std::optional<std::uint64_t> horizonElapsedNanoseconds;
    std::optional<qint64> horizonPollCount;

    // An interruption that recovery handed back: its cause, progress and both counters.
    static ScenarioGenerationFailureDiagnostic fromInterruption(const ScenarioGenerationInterruption &interruption);
    // An event error that ended a generation, with the last progress published (if any).
    static ScenarioGenerationFailureDiagnostic fromError(const ScenarioGenerationEventError &error,
                                                         const ScenarioGenerationProgress *progress);

    bool operator==(const ScenarioGenerationFailureDiagnostic &) const = default;
};

} // namespace tavlin
