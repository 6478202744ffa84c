#pragma once

#include "content/AudioMaterialSummary.h"
#include "content/ScenarioComposer.h"

#include <optional>

namespace tavlin {

// What the compose stage reads of the story composer at one moment: its draft, its state and what
// it knows of the material, with the two rules the stage's buttons follow.
struct ComposerReading
{
    ScenarioDraft draft;
    ScenarioComposerState state;
    std::optional<ScenarioTranscriptContext> context;
    std::optional<AudioMaterialSummary> materialSummary;
    bool canGenerate = false;
    bool canRetryGeneration = false;

    static ComposerReading of(const ScenarioComposer &composer)
    {
        return {composer.draft(),           composer.state(),       composer.context(),
                composer.materialSummary(), composer.canGenerate(), composer.canRetryGeneration()};
    }

    bool operator==(const ComposerReading &) const = default;
};

} // namespace tavlin
