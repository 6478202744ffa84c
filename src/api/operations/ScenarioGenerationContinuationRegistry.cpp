/*
 * Keeps started generations in a hash keyed by their handle, behind one mutex that each method
 * holds for its whole body.
 */
#include "api/operations/ScenarioGenerationContinuationRegistry.h"

#include <QMutexLocker>

namespace tavlin {

void ScenarioGenerationContinuationRegistry::store(Entry entry,
                                                   ScenarioGenerationContinuationHandle continuation)
{
    const QMutexLocker lock(&m_mutex);
    m_entries.insert(continuation, std::move(entry));
}

std::optional<ScenarioGenerationContinuationRegistry::Entry>
ScenarioGenerationContinuationRegistry::entry(ScenarioGenerationContinuationHandle continuation) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.constFind(continuation);
    if (found == m_entries.constEnd())
        return std::nullopt;
    // Copied out while the lock is still held, so the caller's entry stays valid and unchanged if
    // another thread then replaces or removes the handle.
    return *found;
}

void ScenarioGenerationContinuationRegistry::remove(ScenarioGenerationContinuationHandle continuation)
{
    const QMutexLocker lock(&m_mutex);
    m_entries.remove(continuation);
}

qsizetype ScenarioGenerationContinuationRegistry::size() const
{
    const QMutexLocker lock(&m_mutex);
    return m_entries.size();
}

} // namespace tavlin
