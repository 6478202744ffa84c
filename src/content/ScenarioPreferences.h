#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// The composer's preference enumerations; each case's raw value is its wire text.

enum class ScenarioProjectType { wedding, documentary, creator, event, commercial, celebration };

enum class ScenarioMode { chronological, emotional, thematic };

enum class ScenarioFilmLength { short_, medium, long_, extended, episodeLength };

enum class ScenarioDensity { low, balanced, high };

enum class ScenarioFocusStrength { subtle, moderate, strong };

// The weight of one selected theme; moderate is neutral and never stored in a draft.
enum class ScenarioEmphasis { subtle, moderate, strong };

// The arc shape of a direction preset; raw values are kebab-case ("late-peak").
enum class ScenarioDirectionArchetype { latePeak, midPeak, rising, flat };

// Declared in the order a generation passes them: later is further.
enum class ScenarioGenerationProgressStage { preparing, selecting, structuring, writing, finalizing };

QLatin1StringView rawValue(ScenarioProjectType type);
QLatin1StringView rawValue(ScenarioMode mode);
QLatin1StringView rawValue(ScenarioFilmLength length); // episodeLength: "episodelength"
QLatin1StringView rawValue(ScenarioDensity density);
QLatin1StringView rawValue(ScenarioFocusStrength strength);
QLatin1StringView rawValue(ScenarioEmphasis emphasis);
QLatin1StringView rawValue(ScenarioDirectionArchetype archetype);
QLatin1StringView rawValue(ScenarioGenerationProgressStage stage);

// The case whose raw value is exactly `text` (case-sensitive, untrimmed); none for any other text.
std::optional<ScenarioProjectType> scenarioProjectTypeFromRawValue(QStringView text);
std::optional<ScenarioMode> scenarioModeFromRawValue(QStringView text);
std::optional<ScenarioFilmLength> scenarioFilmLengthFromRawValue(QStringView text);
std::optional<ScenarioDensity> scenarioDensityFromRawValue(QStringView text);
std::optional<ScenarioFocusStrength> scenarioFocusStrengthFromRawValue(QStringView text);
std::optional<ScenarioEmphasis> scenarioEmphasisFromRawValue(QStringView text);
std::optional<ScenarioDirectionArchetype> scenarioDirectionArchetypeFromRawValue(QStringView text);
std::optional<ScenarioGenerationProgressStage> scenarioGenerationProgressStageFromRawValue(QStringView text);

// The stage a service phase name stands for: "planning" selecting, "retrieval" structuring,
// "optimizing" finalizing; preparing and writing never come from a phase name.
std::optional<ScenarioGenerationProgressStage> scenarioProgressStageFromServerPhase(QStringView name);

// Every case in declaration order.
inline constexpr std::array allScenarioProjectTypes{
    ScenarioProjectType::wedding, ScenarioProjectType::documentary, ScenarioProjectType::creator,
    ScenarioProjectType::event,   ScenarioProjectType::commercial,  ScenarioProjectType::celebration};
inline constexpr std::array allScenarioModes{ScenarioMode::chronological, ScenarioMode::emotional,
                                             ScenarioMode::thematic};
inline constexpr std::array allScenarioDensities{ScenarioDensity::low, ScenarioDensity::balanced,
                                                 ScenarioDensity::high};
inline constexpr std::array allScenarioFilmLengths{ScenarioFilmLength::short_, ScenarioFilmLength::medium,
                                                   ScenarioFilmLength::long_, ScenarioFilmLength::extended,
                                                   ScenarioFilmLength::episodeLength};
inline constexpr std::array allScenarioFocusStrengths{
    ScenarioFocusStrength::subtle, ScenarioFocusStrength::moderate, ScenarioFocusStrength::strong};
inline constexpr std::array allScenarioEmphases{ScenarioEmphasis::subtle, ScenarioEmphasis::moderate,
                                                ScenarioEmphasis::strong};

} // namespace tavlin
