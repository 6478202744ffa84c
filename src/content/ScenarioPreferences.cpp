/*
 * Translates the composer's preference enumerations to and from their wire text. Each rawValue
 * overload is a switch picked by the argument's type, and each FromRawValue function hands a list
 * of cases and the text to caseWithRawValue, so a case can be read back only if its list holds it.
 * Nothing here keeps state. Service phase names are a separate vocabulary with a mapping of their
 * own, which does not go through the raw values.
 */
#include "content/ScenarioPreferences.h"
#include "core/RawValues.h"

namespace tavlin {

namespace {

// This list and the next are private to this file, while those of the other enumerations are in
// the header. A case added to the enumeration but not here would still compile, yet its text would
// not be found on reading.
constexpr std::array allScenarioDirectionArchetypes{
    ScenarioDirectionArchetype::latePeak, ScenarioDirectionArchetype::midPeak,
    ScenarioDirectionArchetype::rising, ScenarioDirectionArchetype::flat};
constexpr std::array allScenarioGenerationProgressStages{
    ScenarioGenerationProgressStage::preparing, ScenarioGenerationProgressStage::selecting,
    ScenarioGenerationProgressStage::structuring, ScenarioGenerationProgressStage::writing,
    ScenarioGenerationProgressStage::finalizing};

} // namespace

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
    // Reached only by a value that no case handles, such as an integer cast from out of range. The
    // switch has no default, so a compiler can warn when a new case is left out; until handled, it
    // would be written as "wedding".
    return QLatin1StringView("wedding");
}

std::optional<ScenarioProjectType> scenarioProjectTypeFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioProjectTypes, text);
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
        // The enumerators short_ and long_ end in an underscore because short and long are C++
        // keywords; the wire text has none.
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
    // The fallback is the middle length, not the first case as for the project type and the mode.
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

// Shares its three words with ScenarioFocusStrength; the argument's type alone picks the overload,
// and each enumeration has its own reading function.
QLatin1StringView rawValue(ScenarioEmphasis emphasis)
{
    switch (emphasis) {
    case ScenarioEmphasis::subtle:
        return QLatin1StringView("subtle");
    case ScenarioEmphasis::moderate:
        return QLatin1StringView("moderate");
    case ScenarioEmphasis::strong:
        return QLatin1StringView("strong");
    }
    return QLatin1StringView("moderate");
}

QLatin1StringView rawValue(ScenarioDirectionArchetype archetype)
{
    switch (archetype) {
    case ScenarioDirectionArchetype::latePeak:
        // Hyphenated, unlike "episodelength", which runs its words together; reading back
        // "latePeak" or "latepeak" gives no case.
        return QLatin1StringView("late-peak");
    case ScenarioDirectionArchetype::midPeak:
        return QLatin1StringView("mid-peak");
    case ScenarioDirectionArchetype::rising:
        return QLatin1StringView("rising");
    case ScenarioDirectionArchetype::flat:
        return QLatin1StringView("flat");
    }
    return QLatin1StringView("flat");
}

QLatin1StringView rawValue(ScenarioGenerationProgressStage stage)
{
    switch (stage) {
    case ScenarioGenerationProgressStage::preparing:
        return QLatin1StringView("preparing");
    case ScenarioGenerationProgressStage::selecting:
        return QLatin1StringView("selecting");
    case ScenarioGenerationProgressStage::structuring:
        return QLatin1StringView("structuring");
    case ScenarioGenerationProgressStage::writing:
        return QLatin1StringView("writing");
    case ScenarioGenerationProgressStage::finalizing:
        return QLatin1StringView("finalizing");
    }
    // A stage outside the enumeration is written as the earliest one, so it overstates no
    // progress.
    return QLatin1StringView("preparing");
}

std::optional<ScenarioMode> scenarioModeFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioModes, text);
}

std::optional<ScenarioFilmLength> scenarioFilmLengthFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioFilmLengths, text);
}

std::optional<ScenarioDensity> scenarioDensityFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioDensities, text);
}

std::optional<ScenarioFocusStrength> scenarioFocusStrengthFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioFocusStrengths, text);
}

std::optional<ScenarioEmphasis> scenarioEmphasisFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioEmphases, text);
}

std::optional<ScenarioDirectionArchetype> scenarioDirectionArchetypeFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioDirectionArchetypes, text);
}

// Reads the stages' own raw values; "planning" gives none here, as it is a service phase name.
std::optional<ScenarioGenerationProgressStage> scenarioGenerationProgressStageFromRawValue(QStringView text)
{
    return caseWithRawValue(allScenarioGenerationProgressStages, text);
}

std::optional<ScenarioGenerationProgressStage> scenarioProgressStageFromServerPhase(QStringView name)
{
    // The comparisons are exact: "Planning" gives none, and so does "writing", although that is a
    // stage's raw value.
    if (name == u"planning")
        return ScenarioGenerationProgressStage::selecting;
    if (name == u"retrieval")
        return ScenarioGenerationProgressStage::structuring;
    if (name == u"optimizing")
        return ScenarioGenerationProgressStage::finalizing;
    // An unknown phase yields none instead of a default stage, so the caller can tell it from a
    // real step.
    return std::nullopt;
}

} // namespace tavlin
