#pragma once

#include "content/AppModelContentStates.h"
#include "content/ScenarioGenerationProgress.h"

#include <QLatin1StringView>
#include <QStringView>

#include <optional>

namespace tavlin {

// How far a running generation has come, as the pending arc card tells it: from how many transcript
// segments the story is being built, how many placeholder points the arc shows and how many beats
// have arrived.
struct ScenarioPendingArcPresentation
{
    enum class Phase { searching, receiving, settling };

    qsizetype transcriptSegmentCount = 0; // 0 unless a transcript is loaded
    qsizetype skeletonCount = 3;          // 3 to 7
    qsizetype receivedBeatCount = 0;
    Phase phase = Phase::searching;

    static ScenarioPendingArcPresentation from(const AudioTranscriptState &transcriptState,
                                               const ScenarioGenerationProgress &progress);

    bool operator==(const ScenarioPendingArcPresentation &) const = default;
};

QLatin1StringView rawValue(ScenarioPendingArcPresentation::Phase phase);
std::optional<ScenarioPendingArcPresentation::Phase> pendingArcPhaseFromRawValue(QStringView text);

} // namespace tavlin
