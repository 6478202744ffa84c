#pragma once

#include "api/operations/ScenarioGenerationPins.h"
#include "content/ScenarioPreferences.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

// The frozen input of one story generation. projectID, fileID, directionID and generationPins
// identify the generation and never enter its request body. Every list is sorted.
struct ScenarioGenerationRequest
{
    QUuid projectID;
    QUuid fileID;
    QString title;
    ScenarioProjectType projectType = ScenarioProjectType::wedding;
    QString directionID;
    QString direction;
    ScenarioMode mode = ScenarioMode::emotional;
    bool maintainsChronologicalOrder = false;
    std::optional<QString> wishes;
    ScenarioFilmLength filmLength = ScenarioFilmLength::medium;
    ScenarioDensity density = ScenarioDensity::balanced;
    QStringList speakers;
    bool guaranteeSpeakers = false;
    QStringList themes;
    std::optional<QString> primaryTheme;
    QMap<QString, QString> motifEmphasis;
    QStringList motifs;
    QStringList momentsInclude;
    QStringList momentsExclude;
    std::optional<QString> momentStart;
    std::optional<QString> momentEnd;
    bool useOnlyManualSelection = false;
    QStringList focusAreas;
    QStringList exclusions;
    ScenarioFocusStrength focusStrength = ScenarioFocusStrength::moderate;
    ScenarioGenerationPins generationPins;

    bool operator==(const ScenarioGenerationRequest &) const = default;
};

// The story version a generation created, in the file it was generated for.
struct ScenarioGenerationResult
{
    QUuid fileID;
    QUuid storyID;

    bool operator==(const ScenarioGenerationResult &) const = default;
};

} // namespace tavlin
