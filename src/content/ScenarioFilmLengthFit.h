#pragma once

#include "content/ScenarioPreferences.h"

#include <optional>

namespace tavlin {

// The shortest film, in seconds, that a length stands for in a project type: the lower end of the
// range its label names ("Short 6–8 min" is 360). None for a length the type does not offer.
std::optional<double> shortestFilmSeconds(ScenarioProjectType type, ScenarioFilmLength length);

// The length a new draft starts with for material of the given duration: the usual medium when the
// material fills it, else short when it fills that, else none, which leaves the choice to the
// editor. Unknown or unusable durations keep medium.
std::optional<ScenarioFilmLength> filmLengthForMaterial(ScenarioProjectType type,
                                                        std::optional<double> materialSeconds);

} // namespace tavlin
