#include "content/ScenarioGenerationProgress.h"

namespace tavlin {

void ScenarioGenerationProgress::appendActivity(ScenarioGenerationActivityEvent event)
{
    activity.append(std::move(event));
    if (activity.size() > maximumActivityEntries)
        activity.remove(0, activity.size() - maximumActivityEntries);
}

bool ScenarioGenerationProgress::markRetrying()
{
    if (isRetrying)
        return false;
    isRetrying = true;
    if (activity.isEmpty() || !activity.constLast().is<ScenarioGenerationActivityEvent::Retrying>())
        appendActivity({ScenarioGenerationActivityEvent::Retrying{}});
    return true;
}

} // namespace tavlin
