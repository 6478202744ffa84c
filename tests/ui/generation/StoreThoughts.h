/*
 * Passes each call of the thoughts interface on to a lifecycle store that the test can also change
 * directly. It keeps no lifecycle of its own, so the two cannot drift apart.
 */
#pragma once

#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "ui/generation/ScenarioGenerationThoughts.h"

namespace tavlin::test {

// Thoughts kept in a store the test reads and writes; the store outlives them.
class StoreThoughts final : public ScenarioGenerationThoughts
{
public:
    explicit StoreThoughts(ScenarioGenerationThoughtLifecycleStore &store) : m_store(store)
    {
        // Joins signal to signal, so a change the test makes straight on the store reaches this
        // object's listeners too.
        connect(&store, &ScenarioGenerationThoughtLifecycleStore::changed, this,
                &ScenarioGenerationThoughts::changed);
    }

    ScenarioGenerationThoughtLifecycleState lifecycle() const override { return m_store.lifecycle(); }
    void receive(const QStringList &notes, bool settle) override { m_store.receive(notes, settle); }
    void advance(qint64 milliseconds) override { m_store.advance(milliseconds); }
    void settleAndStop() override { m_store.settleAndStop(); }

private:
    ScenarioGenerationThoughtLifecycleStore &m_store;
};

} // namespace tavlin::test
