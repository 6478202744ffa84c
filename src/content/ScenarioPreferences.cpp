#include "content/ScenarioPreferences.h"

namespace tavlin {

QLatin1StringView rawValue(ScenarioProjectType type)
{
    switch (type) {
    case ScenarioProjectType::wedding:
        return QLatin1StringView("wedding");
    case ScenarioProjectType::documentary:
        return QLatin1StringView("documentary");
    case ScenarioProjectType::creator:
        return QLatin1StringView("creator");
    case ScenarioProjectType::event:
        return QLatin1StringView("event");
    case ScenarioProjectType::commercial:
        return QLatin1StringView("commercial");
    case ScenarioProjectType::celebration:
        return QLatin1StringView("celebration");
    }
    return QLatin1StringView("wedding");
}

std::optional<ScenarioProjectType> scenarioProjectTypeFromRawValue(QStringView text)
{
    using enum ScenarioProjectType;
    for (const ScenarioProjectType type : {wedding, documentary, creator, event, commercial, celebration}) {
        if (text == rawValue(type))
            return type;
    }
    return std::nullopt;
}

QLatin1StringView rawValue(ScenarioMode mode)
{
    switch (mode) {
    case ScenarioMode::chronological:
        return QLatin1StringView("chronological");
    case ScenarioMode::emotional:
        return QLatin1StringView("emotional");
    case ScenarioMode::thematic:
        return QLatin1StringView("thematic");
    }
    return QLatin1StringView("chronological");
}

QLatin1StringView rawValue(ScenarioFilmLength length)
{
    switch (length) {
    case ScenarioFilmLength::short_:
        return QLatin1StringView("short");
    case ScenarioFilmLength::medium:
        return QLatin1StringView("medium");
    case ScenarioFilmLength::long_:
        return QLatin1StringView("long");
    case ScenarioFilmLength::extended:
        return QLatin1StringView("extended");
    case ScenarioFilmLength::episodeLength:
        return QLatin1StringView("episodelength");
    }
    return QLatin1StringView("medium");
}

QLatin1StringView rawValue(ScenarioDensity density)
{
    switch (density) {
    case ScenarioDensity::low:
        return QLatin1StringView("low");
    case ScenarioDensity::balanced:
        return QLatin1StringView("balanced");
    case ScenarioDensity::high:
        return QLatin1StringView("high");
    }
    return QLatin1StringView("balanced");
}

QLatin1StringView rawValue(ScenarioFocusStrength strength)
{
    switch (strength) {
    case ScenarioFocusStrength::subtle:
        return QLatin1StringView("subtle");
    case ScenarioFocusStrength::moderate:
        return QLatin1StringView("moderate");
    case ScenarioFocusStrength::strong:
        return QLatin1StringView("strong");
    }
    return QLatin1StringView("moderate");
}

} // namespace tavlin
