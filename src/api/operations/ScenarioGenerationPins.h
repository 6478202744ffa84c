#pragma once

#include <QUuid>

namespace tavlin {

// The approved transcript sync run and audio-selects version a story generation is pinned to.
struct ScenarioGenerationPins
{
    QUuid syncRunID;
    QUuid projectTranscriptID;
    qint64 projectTranscriptRevision = 0;
    QUuid audioSelectsVersionID;

    bool operator==(const ScenarioGenerationPins &) const = default;
};

} // namespace tavlin
