/*
 * Passes the composer's thoughts between the generation dock and the application without keeping a
 * copy: reads go to the source, writes to the actions.
 */
#include "ui/scripts/ScriptsThoughts.h"

namespace tavlin {

ScriptsThoughts::ScriptsThoughts(ScriptsSource &source, StageActionsRef<ScriptsActions> actions,
                                 QObject *parent)
    : ScenarioGenerationThoughts(parent), m_source(&source), m_actions(actions)
{
    // Signal forwarded to signal: the writing methods below emit nothing themselves, so listeners
    // hear of a write only when the source reports it.
    connect(&source, &ScriptsSource::thoughtsChanged, this, &ScenarioGenerationThoughts::changed);
}

ScenarioGenerationThoughtLifecycleState ScriptsThoughts::lifecycle() const
{
    return m_source ? m_source->thoughtLifecycle() : ScenarioGenerationThoughtLifecycleState{};
}

void ScriptsThoughts::receive(const QStringList &notes, bool settle)
{
    m_actions.call(&ScriptsActions::receiveThoughts, notes, settle);
}

void ScriptsThoughts::advance(qint64 milliseconds)
{
    m_actions.call(&ScriptsActions::advanceThoughts, milliseconds);
}

void ScriptsThoughts::settleAndStop()
{
    m_actions.call(&ScriptsActions::settleThoughts);
}

} // namespace tavlin
