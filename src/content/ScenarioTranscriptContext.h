#pragma once

#include "api/operations/ScenarioGenerationPins.h"
#include "content/ScenarioPreferences.h"

#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

// The transcript a story generation would be composed from.
struct ScenarioTranscriptContext
{
    QUuid projectID;
    QUuid fileID;
    QStringList speakers; // trimmed, distinct, none empty
    bool hasTranscriptSegments = false;
    bool hasUnattributedTranscriptSegments = false; // a segment without a speaker, or a blank one
    bool hasExcludedDeclaredSpeakers = false;       // listed speakers that no segment uses
    ScenarioProjectType projectType = ScenarioProjectType::wedding;
    bool usesFallbackProjectType = false; // the project's type was missing or unknown
    std::optional<double> materialSeconds; // how long the transcribed audio runs, when known
    std::optional<ScenarioGenerationPins> generationPins;

    bool operator==(const ScenarioTranscriptContext &) const = default;
};

} // namespace tavlin
