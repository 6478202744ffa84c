#pragma once

#include <QtGlobal>

namespace tavlin {

// The measured heights that the workspace's bars report to the shell. Several reports merge into the
// tallest; a report that is not a number is ignored.
struct WorkspaceNextStepBarHeightPreferenceKey
{
    static constexpr qreal defaultValue = 0;
    static void reduce(qreal &value, qreal next)
    {
        if (next > value)
            value = next;
    }
};

struct ScenarioComposeActionBarHeightPreferenceKey
{
    static constexpr qreal defaultValue = 0;
    static void reduce(qreal &value, qreal next)
    {
        if (next > value)
            value = next;
    }
};

} // namespace tavlin
