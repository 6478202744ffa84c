/*
 * Turns the lists of notes that arrive during a generation into a queue shown one entry at a time.
 * New notes enter as pending, one becomes active, and the clock moves it to the history after its
 * reading time, when the next takes its place. The lifecycle state adds the clock to the queue,
 * and the store passes each write through update, which emits changed() even when the write had no
 * effect.
 */
#include "content/ScenarioGenerationThoughtLifecycle.h"

#include "core/Graphemes.h"

#include <algorithm>

namespace tavlin {

namespace {

using Entry = ScenarioGenerationThoughtQueueEntry;

void keepLatestHistory(QList<Entry> &history)
{
    if (history.size() > ScenarioGenerationThoughtQueueState::historyLimit)
        history.remove(0, history.size() - ScenarioGenerationThoughtQueueState::historyLimit);
}

// Composed and decomposed forms of the same character compare equal after this. Only the
// comparison uses the result; the queued entries keep their text as received.
QStringList canonical(const QStringList &texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(text.normalized(QString::NormalizationForm_C));
    return result;
}

// The longest k for which the last k of previous are the first k of next.
qsizetype overlap(const QStringList &previous, const QStringList &next)
{
    if (previous.isEmpty())
        return 0;
    const QStringList before = canonical(previous);
    const QStringList after = canonical(next);
    // Trying the longest overlap first keeps known notes from being queued again. From a, b, c to
    // b, c, d the overlap is 2 and only d is new; an unchanged list overlaps fully and adds
    // nothing.
    for (qsizetype k = std::min(before.size(), after.size()); k > 0; --k) {
        if (std::equal(before.cend() - k, before.cend(), after.cbegin()))
            return k;
    }
    return 0;
}

} // namespace

QStringList nonBlankNotes(const QStringList &notes)
{
    QStringList kept;
    for (const QString &note : notes) {
        // QChar::isSpace covers the separators, U+0009 to U+000D and U+0085.
        if (!note.trimmed().isEmpty())
            kept.append(note);
    }
    return kept;
}

QList<Entry> ScenarioGenerationThoughtQueueState::visibleEntries() const
{
    // The active entry takes one of the five places, leaving four for the history.
    const qsizetype fromHistory = activeEntry ? historyLimit - 1 : historyLimit;
    QList<Entry> visible = history.mid(std::max<qsizetype>(0, history.size() - fromHistory));
    if (activeEntry)
        visible.append(*activeEntry);
    return visible;
}

QList<Entry> ScenarioGenerationThoughtQueueState::displayedEntries() const
{
    QList<Entry> displayed = visibleEntries() + pendingEntries;
    return displayed.mid(std::max<qsizetype>(0, displayed.size() - historyLimit));
}

std::optional<qint64> ScenarioGenerationThoughtQueueState::liveEntryID() const
{
    if (!acceptsUpdates || !activeEntry)
        return std::nullopt;
    // The newest displayed entry may be a pending one. The list cannot be empty here, as it
    // contains at least the active entry.
    return displayedEntries().constLast().id;
}

void ScenarioGenerationThoughtQueueState::receive(const QStringList &notes, bool settleAll)
{
    if (!acceptsUpdates)
        return;
    const QStringList filtered = nonBlankNotes(notes);
    // A list without usable notes leaves previousInput alone, so the next list is still compared
    // with the last one that had content.
    if (filtered.isEmpty()) {
        if (settleAll)
            settle();
        return;
    }
    for (qsizetype i = overlap(previousInput, filtered); i < filtered.size(); ++i)
        pendingEntries.append(Entry{nextID++, filtered.at(i)});
    previousInput = filtered;
    if (settleAll) {
        settle();
        return;
    }
    if (!activeEntry && !pendingEntries.isEmpty())
        activeEntry = pendingEntries.takeFirst();
}

void ScenarioGenerationThoughtQueueState::settle()
{
    if (activeEntry) {
        // The active entry goes in before the pending ones, which keeps the ids in the history
        // rising.
        history.append(*activeEntry);
        activeEntry.reset();
    }
    history.append(pendingEntries);
    pendingEntries.clear();
    keepLatestHistory(history);
}

qint64 ScenarioGenerationThoughtLifecycleState::readingMilliseconds(const QString &text)
{
    // A text of 10 characters stays for 700 + 800 = 1500 ms.
    return 700 + 80 * graphemeCount(text);
}

void ScenarioGenerationThoughtLifecycleState::receive(const QStringList &notes, bool settle)
{
    // Ids are never negative: -1 stands for no active entry.
    const qint64 activeBefore = queue.activeEntry ? queue.activeEntry->id : -1;
    queue.receive(notes, settle);
    const qint64 activeAfter = queue.activeEntry ? queue.activeEntry->id : -1;
    // Ids are compared, not texts, so an equal note that becomes active later still starts with a
    // fresh clock.
    if (settle || activeBefore != activeAfter)
        activeElapsedMilliseconds = 0;
}

void ScenarioGenerationThoughtLifecycleState::advance(qint64 milliseconds)
{
    if (milliseconds <= 0 || !acceptsTimeUpdates)
        return;
    qint64 elapsed = activeElapsedMilliseconds + milliseconds;
    // One step may finish several entries, and the rest of the time carries over. With 2700 ms
    // elapsed and reading times of 1500 and 1100 ms, both entries move on and the third starts at
    // 100 ms. Each pass takes off at least 700 ms, so the loop ends.
    while (queue.activeEntry) {
        const qint64 duration = readingMilliseconds(queue.activeEntry->text);
        if (elapsed < duration)
            break;
        elapsed -= duration;
        if (!queue.acceptsUpdates)
            continue; // a stopped queue keeps its entry; the clock ends below one reading time
        queue.history.append(*queue.activeEntry);
        queue.activeEntry.reset();
        keepLatestHistory(queue.history);
        if (!queue.pendingEntries.isEmpty())
            queue.activeEntry = queue.pendingEntries.takeFirst();
    }
    // Time left over when the queue runs empty is dropped, so the next note does not start with
    // part of its reading time used.
    activeElapsedMilliseconds = queue.activeEntry ? elapsed : 0;
}

void ScenarioGenerationThoughtLifecycleState::settleAndStop()
{
    queue.settle();
    queue.acceptsUpdates = false;
    activeElapsedMilliseconds = 0;
    acceptsTimeUpdates = false;
}

// Unlike settleAndStop, this leaves the active entry, the pending ones and the elapsed time as
// they are.
void ScenarioGenerationThoughtLifecycleState::stopUpdates()
{
    queue.acceptsUpdates = false;
    acceptsTimeUpdates = false;
}

void ScenarioGenerationThoughtLifecycleStore::setLifecycle(ScenarioGenerationThoughtLifecycleState lifecycle)
{
    update([&](ScenarioGenerationThoughtLifecycleState &state) { state = std::move(lifecycle); });
}

void ScenarioGenerationThoughtLifecycleStore::receive(const QStringList &notes, bool settle)
{
    update([&](ScenarioGenerationThoughtLifecycleState &state) { state.receive(notes, settle); });
}

void ScenarioGenerationThoughtLifecycleStore::advance(qint64 milliseconds)
{
    update([&](ScenarioGenerationThoughtLifecycleState &state) { state.advance(milliseconds); });
}

void ScenarioGenerationThoughtLifecycleStore::settleAndStop()
{
    update([](ScenarioGenerationThoughtLifecycleState &state) { state.settleAndStop(); });
}

void ScenarioGenerationThoughtLifecycleStore::stopUpdates()
{
    update([](ScenarioGenerationThoughtLifecycleState &state) { state.stopUpdates(); });
}

void ScenarioGenerationThoughtLifecycleStore::pauseTimeUpdates()
{
    update([](ScenarioGenerationThoughtLifecycleState &state) { state.pauseTimeUpdates(); });
}

void ScenarioGenerationThoughtLifecycleStore::resumeTimeUpdates()
{
    update([](ScenarioGenerationThoughtLifecycleState &state) { state.resumeTimeUpdates(); });
}

} // namespace tavlin
