/*
 * Derives the placeholder state of a story arc from the transcript and the generation progress,
 * and converts its phase to and from text.
 */
#include "content/ScenarioPendingArcPresentation.h"

#include <algorithm>

namespace tavlin {

ScenarioPendingArcPresentation
ScenarioPendingArcPresentation::from(const AudioTranscriptState &transcriptState,
                                     const ScenarioGenerationProgress &progress)
{
    ScenarioPendingArcPresentation presentation;
    if (transcriptState.kind == AudioTranscriptState::Kind::loaded && transcriptState.transcript) {
        const qsizetype segments = transcriptState.transcript->segments.size();
        if (segments > 0) {
            presentation.transcriptSegmentCount = segments;
            // One placeholder per 24 segments, rounded up and kept within 3 to 7: 100 segments
            // give 123 / 24 = 5, 10 give 1 and so 3, 200 give 9 and so 7.
            presentation.skeletonCount = std::clamp<qsizetype>((segments + 23) / 24, 3, 7);
        }
    }
    presentation.receivedBeatCount = progress.beats.size();
    // Tested before the stage, so a finalizing generation without beats still counts as searching.
    if (presentation.receivedBeatCount == 0)
        presentation.phase = Phase::searching;
    else if (progress.stage == ScenarioGenerationProgressStage::finalizing)
        presentation.phase = Phase::settling;
    else
        presentation.phase = Phase::receiving;
    return presentation;
}

QLatin1StringView rawValue(ScenarioPendingArcPresentation::Phase phase)
{
    using Phase = ScenarioPendingArcPresentation::Phase;
    switch (phase) {
    case Phase::searching:
        return QLatin1StringView("searching");
    case Phase::receiving:
        return QLatin1StringView("receiving");
    case Phase::settling:
        return QLatin1StringView("settling");
    }
    return QLatin1StringView("searching");
}

std::optional<ScenarioPendingArcPresentation::Phase> pendingArcPhaseFromRawValue(QStringView text)
{
    using Phase = ScenarioPendingArcPresentation::Phase;
    for (const Phase phase : {Phase::searching, Phase::receiving, Phase::settling}) {
        // Comparing with rawValue keeps both directions in step, but a new phase must also be
        // added to the list above.
        if (text == rawValue(phase))
            return phase;
    }
    return std::nullopt;
}

} // namespace tavlin
