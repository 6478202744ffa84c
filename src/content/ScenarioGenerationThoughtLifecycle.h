#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavlin {

// One note of the model while a story is generated, numbered in the order it was queued.
struct ScenarioGenerationThoughtQueueEntry
{
    qint64 id = 0;
    QString text; // as received, not trimmed

    bool operator==(const ScenarioGenerationThoughtQueueEntry &) const = default;
};

// The notes that are not blank, unchanged and in their order.
QStringList nonBlankNotes(const QStringList &notes);

// The thoughts of a running generation: one active entry at a time, the later ones waiting,
// settled ones in a short history. Ids rise in the order history, active, pending.
struct ScenarioGenerationThoughtQueueState
{
    static constexpr qsizetype historyLimit = 5;

    QList<ScenarioGenerationThoughtQueueEntry> history; // oldest first, at most historyLimit
    std::optional<ScenarioGenerationThoughtQueueEntry> activeEntry;
    QList<ScenarioGenerationThoughtQueueEntry> pendingEntries; // oldest first
    QStringList previousInput;                                 // the last non-empty list of notes received
    qint64 nextID = 0;
    bool acceptsUpdates = true;

    // The last entries of the history, ending with the active entry when there is one.
    QList<ScenarioGenerationThoughtQueueEntry> visibleEntries() const;
    // The last five of the visible entries followed by the pending ones.
    QList<ScenarioGenerationThoughtQueueEntry> displayedEntries() const;
    // The newest displayed entry while the queue runs and has an active entry.
    std::optional<qint64> liveEntryID() const;

    // Queues the notes beyond the longest overlap with the previous list (so a growing list or
    // a sliding window of the latest notes may be passed), then settles when asked to or makes
    // the first pending entry active when none is.
    void receive(const QStringList &notes, bool settle);
    // Moves the active and every pending entry into the history.
    void settle();

    bool operator==(const ScenarioGenerationThoughtQueueState &) const = default;
};

// The thought queue with the clock of its active entry.
struct ScenarioGenerationThoughtLifecycleState
{
    ScenarioGenerationThoughtQueueState queue;
    qint64 activeElapsedMilliseconds = 0; // how long the active entry has been shown
    bool acceptsTimeUpdates = true;

    // How long an entry stays active: 700 ms and 80 ms per user-perceived character.
    static qint64 readingMilliseconds(const QString &text);

    // The queue's receive; the clock restarts when the active entry changes or on a settle.
    void receive(const QStringList &notes, bool settle);
    // Advances the clock, moving each active entry whose reading time is up into the history.
    void advance(qint64 milliseconds);
    void settleAndStop();
    void stopUpdates();
    void pauseTimeUpdates() { acceptsTimeUpdates = false; }
    void resumeTimeUpdates() { acceptsTimeUpdates = true; }

    bool operator==(const ScenarioGenerationThoughtLifecycleState &) const = default;
};

// Holds the thought lifecycle of the composer's generations; every write is one change and
// emits changed() once. Main thread only.
class ScenarioGenerationThoughtLifecycleStore : public QObject
{
    Q_OBJECT

public:
    explicit ScenarioGenerationThoughtLifecycleStore(QObject *parent = nullptr) : QObject(parent) {}

    const ScenarioGenerationThoughtLifecycleState &lifecycle() const { return m_lifecycle; }
    void setLifecycle(ScenarioGenerationThoughtLifecycleState lifecycle);
    // Back to the fresh value: empty, ids from 0, running.
    void reset() { setLifecycle({}); }

    void receive(const QStringList &notes, bool settle);
    void advance(qint64 milliseconds);
    void settleAndStop();
    void stopUpdates();
    void pauseTimeUpdates();
    void resumeTimeUpdates();

Q_SIGNALS:
    void changed();

private:
    template<class Change> void update(Change change)
    {
        change(m_lifecycle);
        Q_EMIT changed();
    }

    ScenarioGenerationThoughtLifecycleState m_lifecycle;
};

} // namespace tavlin
