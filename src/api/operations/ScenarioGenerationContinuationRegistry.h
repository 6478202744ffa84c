#pragma once

#include "api/operations/ScenarioGenerationEvent.h"
#include "content/ScenarioGenerationRequest.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tavlin {

// The generations that were started and have not ended, so a lost connection can be reopened
// with the same request and only under the same session. In memory only: a relaunch forgets
// every generation. Every call is one step under the lock; callable from any thread.
class ScenarioGenerationContinuationRegistry
{
public:
    struct Entry
    {
        ScenarioGenerationRequest request; // exactly as first sent
        QByteArray tokenFingerprint;       // SHA-256 of the token's UTF-8 bytes, 32 raw bytes
        // A start whose reply was lost: the story versions the file had before it. Until the
        // service shows its stream, a version missing from these may be the generation's own.
        std::optional<QSet<QUuid>> unconfirmedStartVersions;

        bool operator==(const Entry &) const = default;
    };

    // Inserts or replaces the entry of the handle.
    void store(Entry entry, ScenarioGenerationContinuationHandle continuation);
    std::optional<Entry> entry(ScenarioGenerationContinuationHandle continuation) const;
    // Removing an absent handle does nothing.
    void remove(ScenarioGenerationContinuationHandle continuation);
    qsizetype size() const;

private:
    mutable QMutex m_mutex;
    QHash<ScenarioGenerationContinuationHandle, Entry> m_entries;
};

} // namespace tavlin
