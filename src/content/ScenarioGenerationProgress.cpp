/*
 * Records the activity and beats of a generation in value snapshots. Copies of the beat list share
 * one vector and each reads its own first m_size entries.
 */
#include "content/ScenarioGenerationProgress.h"

namespace tavlin {

ScenarioGenerationBeatList::ScenarioGenerationBeatList(std::initializer_list<ScenarioGenerationBeat> beats)
    : m_beats(std::make_shared<std::vector<ScenarioGenerationBeat>>(beats)), m_size(qsizetype(beats.size()))
{
}

void ScenarioGenerationBeatList::append(ScenarioGenerationBeat beat)
{
    // With two copies of size 3, the first append grows the shared vector to 4; the other copy
    // then finds 4 against its 3 and copies its three beats.
    if (!m_beats || qsizetype(m_beats->size()) != m_size)
        m_beats = std::make_shared<std::vector<ScenarioGenerationBeat>>(begin(), end());
    m_beats->push_back(std::move(beat));
    ++m_size;
}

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
