#pragma once

namespace tavlin {

// The plan studio's measured width as its card reports it; when several values are reported the
// last one wins.
struct StoryPlanWidthPreference
{
    static constexpr double defaultValue = 850;
    static constexpr double reduce(double /*current*/, double next) { return next; }
};

} // namespace tavlin
