/*
 * Maps a project type and a length to the shortest running time in seconds through one table of
 * minutes, and picks the starting length of a draft by testing the material's duration against
 * those floors.
 */
#include "content/ScenarioFilmLengthFit.h"

#include <cmath>

namespace tavlin {

namespace {

// Minutes at the lower end of short, medium, long and episode length; zero where a type offers none.
struct LengthFloors
{
    double shortMinutes;
    double mediumMinutes;
    double longMinutes;
    double episodeMinutes;
};

LengthFloors floorsOf(ScenarioProjectType type)
{
    switch (type) {
    case ScenarioProjectType::wedding:
    case ScenarioProjectType::celebration:
        return {5, 10, 15, 20};
    case ScenarioProjectType::documentary:
    case ScenarioProjectType::event:
        return {6, 12, 18, 20};
    case ScenarioProjectType::creator:
        return {4, 6, 9, 0};
    case ScenarioProjectType::commercial:
        return {1, 2, 5, 0};
    }
    return {};
}

} // namespace

std::optional<double> shortestFilmSeconds(ScenarioProjectType type, ScenarioFilmLength length)
{
    const LengthFloors floors = floorsOf(type);
    double minutes = 0;
    switch (length) {
    case ScenarioFilmLength::short_:
        minutes = floors.shortMinutes;
        break;
    case ScenarioFilmLength::medium:
        minutes = floors.mediumMinutes;
        break;
    case ScenarioFilmLength::long_:
        minutes = floors.longMinutes;
        break;
    case ScenarioFilmLength::episodeLength:
        minutes = floors.episodeMinutes;
        break;
    // No floor exists for this length, so minutes stays zero and the result is none, as for a
    // creator episode.
    case ScenarioFilmLength::extended:
        break;
    }
    if (minutes <= 0)
        return std::nullopt;
    return minutes * 60;
}

std::optional<ScenarioFilmLength> filmLengthForMaterial(ScenarioProjectType type,
                                                        std::optional<double> materialSeconds)
{
    // NaN needs this check: it would fail both comparisons below and come out as none instead of
    // medium.
    if (!materialSeconds || !std::isfinite(*materialSeconds) || *materialSeconds <= 0)
        return ScenarioFilmLength::medium;
    // Medium goes first, as material that fills it fills short too. A wedding has floors of 600
    // and 300 seconds: 450 gives short, 200 gives none. The dereference relies on floorsOf giving
    // each type both floors above zero.
    for (const ScenarioFilmLength length : {ScenarioFilmLength::medium, ScenarioFilmLength::short_})
        if (*materialSeconds >= *shortestFilmSeconds(type, length))
            return length;
    return std::nullopt;
}

} // namespace tavlin
