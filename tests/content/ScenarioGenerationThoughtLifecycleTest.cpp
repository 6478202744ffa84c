/*
 * Tests how thought notes are queued and shown over time. The queue compares a received list with
 * the previous one and appends just the new tail, as an active entry followed by pending ones. The
 * lifecycle adds a clock that moves an entry to the history once its reading time is over, and the
 * store wraps a lifecycle and signals its writes. The expected reading times fit 700 ms plus 80 ms
 * per visible character.
 */
#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace scenario_generation_thought_lifecycle_test {

using namespace tavlin;

namespace {

using Entry = ScenarioGenerationThoughtQueueEntry;
using Lifecycle = ScenarioGenerationThoughtLifecycleState;

QList<qint64> idsOf(const QList<Entry> &entries)
{
    QList<qint64> ids;
    for (const Entry &entry : entries)
        ids.append(entry.id);
    return ids;
}

QStringList textsOf(const QList<Entry> &entries)
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts.append(entry.text);
    return texts;
}

// Every entry of the queue, settled ones first.
QStringList allTexts(const ScenarioGenerationThoughtQueueState &queue)
{
    QStringList texts = textsOf(queue.history);
    if (queue.activeEntry)
        texts.append(queue.activeEntry->text);
    return texts + textsOf(queue.pendingEntries);
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end. Qt Test runs the private slots as
// tests, and a slot ending in _data fills the rows for its namesake.
class ScenarioGenerationThoughtLifecycleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyNewNotesAreQueued_data()
    {
        QTest::addColumn<QList<QStringList>>("inputs");
        QTest::addColumn<QStringList>("queued");
        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"),
                      d = QStringLiteral("d"), x = QStringLiteral("x");
        QTest::newRow("growing list") << QList<QStringList>{{a, b}, {a, b, c}} << QStringList{a, b, c};
        QTest::newRow("sliding window")
            << QList<QStringList>{{a, b, c}, {b, c, d}} << QStringList{a, b, c, d};
        // The end of the old list is matched with the start of the new one: {x, a} and {a, x}
        // share the a, so the x after it is new although an x was queued before.
        QTest::newRow("overlap of one") << QList<QStringList>{{x, a}, {a, x}} << QStringList{x, a, x};
        QTest::newRow("repeated note") << QList<QStringList>{{a, a}, {a, a, a}} << QStringList{a, a, a};
        // Matching looks back just one list, so the second a is new again after b.
        QTest::newRow("no overlap") << QList<QStringList>{{a}, {b}, {a}} << QStringList{a, b, a};
        // Combining and precomposed forms count as the same note. The entry keeps the text it
        // first came with, which shows because QString compares code units.
        QTest::newRow("canonically equal")
            << QList<QStringList>{{QStringLiteral("e\u0301")}, {QStringLiteral("\u00e9"), b}}
            << QStringList{QStringLiteral("e\u0301"), b};
        // A list of blanks must not replace the previous input, or the a in the third list would
        // be queued again.
        QTest::newRow("blank notes") << QList<QStringList>{{a}, {QStringLiteral(" \t\n")}, {a, b}}
                                     << QStringList{a, b};
    }
    void onlyNewNotesAreQueued()
    {
        QFETCH(QList<QStringList>, inputs);
        QFETCH(QStringList, queued);
        ScenarioGenerationThoughtQueueState queue;
        for (const QStringList &notes : inputs)
            queue.receive(notes, false);
        QCOMPARE(allTexts(queue), queued);
        // Ids count up from 0, and a skipped note uses none up.
        QCOMPARE(queue.nextID, queued.size());
    }

    void aFirstReceiveActivatesOneEntry()
    {
        ScenarioGenerationThoughtQueueState queue;
        queue.receive({QStringLiteral("a"), QStringLiteral(" "), QStringLiteral(" b "), QStringLiteral("c")},
                      false);
        QCOMPARE(queue.activeEntry, std::optional(Entry{0, QStringLiteral("a")}));
        QCOMPARE(idsOf(queue.pendingEntries), (QList<qint64>{1, 2}));
        QCOMPARE(queue.pendingEntries.constFirst().text, QStringLiteral(" b ")); // kept as received
        QCOMPARE(idsOf(queue.visibleEntries()), QList<qint64>{0});
        QCOMPARE(idsOf(queue.displayedEntries()), (QList<qint64>{0, 1, 2}));
        // The live entry is the last one queued, not the active one.
        QCOMPARE(queue.liveEntryID(), std::optional<qint64>(2));

        // Blank notes keep the previous input; with the settle flag they settle.
        queue.receive({QStringLiteral("\n")}, true);
        QCOMPARE(idsOf(queue.history), (QList<qint64>{0, 1, 2}));
        QCOMPARE(queue.previousInput.size(), 3);
        QCOMPARE(queue.liveEntryID(), std::nullopt);
    }

    void theHistoryKeepsFiveAndTheViewsShowFive()
    {
        ScenarioGenerationThoughtQueueState queue;
        QStringList notes;
        for (int i = 0; i < 7; ++i)
            notes.append(QString::number(i));
        queue.receive(notes, true);
        QCOMPARE(idsOf(queue.history), (QList<qint64>{2, 3, 4, 5, 6}));

        queue.receive({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}, false);
        // The visible entries are the history plus the active 7, while the displayed ones also
        // take in the pending 8 and 9. Both are cut to the last five.
        QCOMPARE(idsOf(queue.visibleEntries()), (QList<qint64>{3, 4, 5, 6, 7}));
        QCOMPARE(idsOf(queue.displayedEntries()), (QList<qint64>{5, 6, 7, 8, 9}));
        QCOMPARE(queue.liveEntryID(), std::optional<qint64>(9));
    }

    void theClockMovesEntriesOnByReadingTime()
    {
        Lifecycle lifecycle;
        lifecycle.receive({QStringLiteral("fiver")}, false); // 1,100 ms
        lifecycle.advance(1000);
        QCOMPARE(lifecycle.activeElapsedMilliseconds, 1000);
        lifecycle.receive({QStringLiteral("fiver"), QStringLiteral("x")}, false);
        QCOMPARE(lifecycle.activeElapsedMilliseconds, 1000); // the active entry stays
        // 1,000 + 200 passes the 1,100 ms by 100, and that rest is credited to the next entry.
        lifecycle.advance(200);
        QCOMPARE(idsOf(lifecycle.queue.history), QList<qint64>{0});
        QCOMPARE(lifecycle.queue.activeEntry->id, 1);
        QCOMPARE(lifecycle.activeElapsedMilliseconds, 100);

        Lifecycle chain;
        chain.receive({QStringLiteral("ab"), QStringLiteral("c"), QStringLiteral("d")}, false);
        chain.advance(2000); // 860 + 780, then 360 into the third
        QCOMPARE(idsOf(chain.queue.history), (QList<qint64>{0, 1}));
        QCOMPARE(chain.activeElapsedMilliseconds, 360);
        chain.advance(1000); // nothing left to become active
        QCOMPARE(chain.queue.activeEntry, std::nullopt);
        QCOMPARE(chain.activeElapsedMilliseconds, 0);

        for (const qint64 step : {qint64(0), qint64(-5)}) {
            Lifecycle same = lifecycle;
            same.advance(step);
            QCOMPARE(same, lifecycle);
        }
        // Without an active entry there is nothing to time, so advancing clears the clock instead
        // of taking it from 40 to 50.
        Lifecycle empty;
        empty.activeElapsedMilliseconds = 40;
        empty.advance(10);
        QCOMPARE(empty.activeElapsedMilliseconds, 0);
    }

    void charactersAreWhatAReaderSees()
    {
        // Spaces count too: three characters make 700 + 3 × 80.
        QCOMPARE(Lifecycle::readingMilliseconds(QStringLiteral(" a ")), 940);
        // A thumbs-up with a skin tone is two code points and four UTF-16 units, but one visible
        // character: 700 + 80.
        QCOMPARE(Lifecycle::readingMilliseconds(QString::fromUtf8("\U0001F44D\U0001F3FD")), 780);
    }

    void aStoppedQueueKeepsItsEntries()
    {
        Lifecycle lifecycle;
        lifecycle.receive({QStringLiteral("fiver")}, false);
        lifecycle.stopUpdates();
        // Set by hand, so that the clock runs while the queue refuses updates. The entry cannot
        // move on and its time starts over instead: 2,500 less twice 1,100 leaves 300.
        lifecycle.acceptsTimeUpdates = true;
        lifecycle.advance(2500);
        QCOMPARE(lifecycle.queue.activeEntry->id, 0);
        QCOMPARE(lifecycle.activeElapsedMilliseconds, 300);

        lifecycle.receive({QStringLiteral("new")}, false);
        QCOMPARE(allTexts(lifecycle.queue), QStringList{QStringLiteral("fiver")});
        // On a stopped queue the settle flag leaves the entry active and drops the new note, but
        // the clock goes back to 0.
        lifecycle.receive({QStringLiteral("new")}, true);
        QCOMPARE(lifecycle.activeElapsedMilliseconds, 0);
        QCOMPARE(lifecycle.queue.activeEntry->id, 0);

        lifecycle.pauseTimeUpdates();
        const Lifecycle paused = lifecycle;
        // A running clock would end at 5,000 - 4 × 1,100 = 600, so an unchanged state shows that
        // the pause holds.
        lifecycle.advance(5000);
        QCOMPARE(lifecycle, paused);

        // Settling by this call still works although the queue already refuses updates.
        lifecycle.settleAndStop();
        QCOMPARE(idsOf(lifecycle.queue.history), QList<qint64>{0});
        QVERIFY(!lifecycle.queue.acceptsUpdates && !lifecycle.acceptsTimeUpdates);

        Lifecycle clockOnly;
        clockOnly.activeElapsedMilliseconds = 1;
        // Equality has to cover the clock as well as the queue, or the whole-state comparisons
        // above would miss a change in time.
        QVERIFY(!(clockOnly == Lifecycle{}));
    }

    void theStorePublishesEveryWriteOnce()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        QSignalSpy changes(&store, &ScenarioGenerationThoughtLifecycleStore::changed);
        store.receive({QStringLiteral("a")}, false);
        store.advance(10);
        store.settleAndStop();
        QCOMPARE(changes.count(), 3);
        store.reset();
        // Reset also undoes the stop that settleAndStop left behind, since a default lifecycle
        // accepts updates.
        QCOMPARE(store.lifecycle(), Lifecycle{});
    }
};

TAVLIN_TEST(ScenarioGenerationThoughtLifecycleTest)

} // namespace scenario_generation_thought_lifecycle_test

#include "ScenarioGenerationThoughtLifecycleTest.moc"
