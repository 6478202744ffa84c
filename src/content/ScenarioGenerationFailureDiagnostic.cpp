/*
 * Flattens the two ways a generation can end early, an interruption or an event error, into one
 * record for display. Both paths copy the stage and the number of beats out of the progress, so
 * the record does not depend on it afterwards. They differ in the optional fields: an interruption
 * fills the recovery counters, an event error passes on its horizon values, and what a path does
 * not fill stays empty.
 */
#include "content/ScenarioGenerationFailureDiagnostic.h"

#include "content/ScenarioGenerationEventConsumer.h"
#include "content/ScenarioGenerationProgress.h"

namespace tavlin {

ScenarioGenerationFailureDiagnostic
ScenarioGenerationFailureDiagnostic::fromInterruption(const ScenarioGenerationInterruption &interruption)
{
    const ScenarioGenerationProgress &progress = interruption.progress;
    ScenarioGenerationFailureDiagnostic diagnostic;
    diagnostic.category = interruption.cause == ScenarioGenerationInterruption::Cause::generationInProgress
                              ? ScenarioGenerationEventErrorCategory::generationInProgress
                              : ScenarioGenerationEventErrorCategory::transportInterruption;
    diagnostic.eventKind = ScenarioGenerationEventKind::stream;
    diagnostic.hadRecordedStage = progress.stage.has_value();
    diagnostic.receivedBeatCount = progress.beats.size();
    diagnostic.lastAcceptedStage = progress.stage;
    // Set even when the count is 0, so zero attempts differs from the empty value that fromError
    // leaves.
    diagnostic.automaticRecoveryAttempts = interruption.automaticRecoveryAttempts;
    diagnostic.inProgressRecoveryAttempts = interruption.inProgressRecoveryAttempts;
    return diagnostic;
}

ScenarioGenerationFailureDiagnostic
ScenarioGenerationFailureDiagnostic::fromError(const ScenarioGenerationEventError &error,
                                               const ScenarioGenerationProgress *progress)
{
    ScenarioGenerationFailureDiagnostic diagnostic;
    diagnostic.category = error.category;
    diagnostic.eventKind = error.eventKind;
    diagnostic.horizonElapsedNanoseconds = error.horizonElapsedNanoseconds;
    diagnostic.horizonPollCount = error.horizonPollCount;
    // Without progress the defaults remain: no stage and 0 beats, the same as for progress that
    // had recorded neither.
    if (progress) {
        diagnostic.hadRecordedStage = progress->stage.has_value();
        diagnostic.receivedBeatCount = progress->beats.size();
        diagnostic.lastAcceptedStage = progress->stage;
    }
    return diagnostic;
}

} // namespace tavlin
