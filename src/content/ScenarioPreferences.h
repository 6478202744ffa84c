#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <optional>

namespace tavlin {

// The composer's preference enumerations; each case's raw value is its wire text.

enum class ScenarioProjectType { wedding, documentary, creator, event, commercial, celebration };

enum class ScenarioMode { chronological, emotional, thematic };

enum class ScenarioFilmLength { short_, medium, long_, extended, episodeLength };

enum class ScenarioDensity { low, balanced, high };

enum class ScenarioFocusStrength { subtle, moderate, strong };

QLatin1StringView rawValue(ScenarioProjectType type);
QLatin1StringView rawValue(ScenarioMode mode);
QLatin1StringView rawValue(ScenarioFilmLength length); // episodeLength: "episodelength"
QLatin1StringView rawValue(ScenarioDensity density);
QLatin1StringView rawValue(ScenarioFocusStrength strength);

// The case whose raw value is exactly `text`; none for any other text.
std::optional<ScenarioProjectType> scenarioProjectTypeFromRawValue(QStringView text);

} // namespace tavlin
