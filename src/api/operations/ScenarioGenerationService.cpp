/*
 * Replays a fixed list of events through next(), one per call, and then repeats its ending on each
 * further call.
 */
#include "api/operations/ScenarioGenerationService.h"

namespace tavlin {

ScenarioGenerationScriptedEvents::ScenarioGenerationScriptedEvents(
    QList<ScenarioGenerationEvent> events, std::optional<ScenarioGenerationStreamFailure> ending)
    : m_events(std::move(events)), m_ending(std::move(ending))
{
}

QCoro::Task<ScenarioGenerationEvents::Next> ScenarioGenerationScriptedEvents::next(std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(ScenarioGenerationStreamFailure(cancelled));
    if (m_position < m_events.size()) {
        // Copied out, not moved. The position advances only here, so a read that was stopped skips
        // no event.
        Next event = m_events.at(m_position++);
        co_return event;
    }
    if (m_ending) {
        Next failure = std::unexpected(*m_ending);
        co_return failure;
    }
    co_return std::optional<ScenarioGenerationEvent>();
}

} // namespace tavlin
