#pragma once

#include "content/ScenarioComposer.h"

#include <QUuid>

#include <cstdint>

namespace tavlin {

// What the story list refresh after a finished generation stands on; once any of it no longer
// holds, the refresh is stale and ends without publishing.
struct ScenarioGenerationCompletionOwner
{
    QUuid projectID;
    QUuid fileID;  // the generation result's file
    QUuid storyID; // the version the generation created
    std::uint64_t audioGeneration = 0;
    std::uint64_t sessionGeneration = 0;
    ScenarioTranscriptContext context;

    bool operator==(const ScenarioGenerationCompletionOwner &) const = default;
};

} // namespace tavlin
