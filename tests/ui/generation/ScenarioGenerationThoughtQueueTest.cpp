/*
 * Feeds note lists to a thought queue presenter and checks what it writes to a lifecycle store and
 * which rows it shows. Notes and options go in through setters, appear() starts the queue, and
 * later setNotes() calls extend it. The tests then read both ends: the store for active, pending
 * and settled entries, the row model for the visible text. One test skips the presenter and drives
 * the row list model directly, and the last one shows the QML view, which makes the presenter
 * appear and disappear by itself.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/generation/ScenarioGenerationThoughtQueuePresenter.h"
#include "ui/generation/StoreThoughts.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace scenario_generation_thought_queue_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Puts the marker in front of the text, so one list comparison checks order, marker and wording
// together: "◆a" is the row "a" with the marker "◆".
QStringList texts(const ScenarioGenerationRowListModel &rows)
{
    QStringList shown;
    for (const auto &row : rows.rows())
        shown.append(row.marker + row.text);
    return shown;
}

// Numbering starts at 1, so notes(6) runs from "note 1" to "note 6"; a count of 0 gives an empty
// list.
QStringList notes(int count)
{
    QStringList made;
    for (int i = 1; i <= count; ++i)
        made.append(u"note "_s + QString::number(i));
    return made;
}

} // namespace

class ScenarioGenerationThoughtQueueTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void headingAndBlankNotes()
    {
        // The presenter is handed a pointer to the wrapper, which is built on the store. Declaring
        // them in this order destroys the presenter first, so that pointer stays valid for its
        // whole life.
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationThoughtQueuePresenter queue(&thoughts);
        queue.setTitle(u"Model notes"_s);
        QCOMPARE(queue.heading(), u"MODEL NOTES");
        // Cyrillic shows that the heading is upper-cased by Unicode rules, not just for ASCII
        // letters.
        queue.setTitle(u"Заметки модели"_s);
        QCOMPARE(queue.heading(), u"ЗАМЕТКИ МОДЕЛИ");

        QSignalSpy writes(&store, &ScenarioGenerationThoughtLifecycleStore::changed);
        queue.setNotes({u"  "_s, u"\t\n"_s});
        queue.appear();
        QVERIFY(queue.rowModel()->rows().isEmpty());
        // Appearing may write to the store by itself, so the count after it is the baseline rather
        // than zero.
        const qsizetype afterAppear = writes.size();
        queue.setNotes({u"  "_s, u"\t\n"_s, u" "_s}); // only blank notes added: no update
        QCOMPARE(writes.size(), afterAppear);
        // The blank note is dropped and the real one becomes the single row, with the active
        // marker.
        queue.setNotes({u"a"_s, u" "_s});
        QCOMPARE(texts(*queue.rowModel()), QStringList{u"◆a"_s});
    }

    void notesWaitUnlessMotionIsReduced()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationThoughtQueuePresenter queue(&thoughts);
        queue.setNotes(notes(6));
        queue.appear();
        // The first note is the active entry, hidden behind the last five.
        QCOMPARE(texts(*queue.rowModel()),
                 (QStringList{u"·note 2"_s, u"·note 3"_s, u"·note 4"_s, u"·note 5"_s, u"◆note 6"_s}));
        QCOMPARE(store.lifecycle().queue.activeEntry->text, u"note 1");

        queue.setReduceMotion(true); // settles what is active and pending
        QVERIFY(!store.lifecycle().queue.activeEntry);
        // Six notes went in and five entries stay in the history. Note 1 is the one that falls
        // out, as the first row is still "note 2".
        QCOMPARE(store.lifecycle().queue.history.size(), 5);
        QCOMPARE(texts(*queue.rowModel()).first(), u"·note 2");
        // Held as a separate copy, so the comparison below would notice if switching reduced
        // motion off revived or requeued anything.
        const ScenarioGenerationThoughtLifecycleState settled = store.lifecycle();
        queue.setReduceMotion(false);
        QCOMPARE(store.lifecycle().queue, settled.queue);

        ScenarioGenerationThoughtLifecycleStore reduced;
        test::StoreThoughts reducedThoughts(reduced);
        ScenarioGenerationThoughtQueuePresenter calm(&reducedThoughts);
        // Set before the notes and before appearing, the option leaves nothing to animate: the
        // same five notes show as above, but the last has "·" instead of "◆".
        calm.setReduceMotion(true);
        calm.setNotes(notes(6));
        calm.appear();
        QCOMPARE(texts(*calm.rowModel()),
                 (QStringList{u"·note 2"_s, u"·note 3"_s, u"·note 4"_s, u"·note 5"_s, u"·note 6"_s}));
    }

    void settlingAndTheClockOverride()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationThoughtQueuePresenter queue(&thoughts);
        queue.setSettlesImmediately(true);
        queue.setElapsedOverrideMilliseconds(5000); // ignored while settling
        queue.setNotes({u"fiver"_s});
        queue.appear();
        // Once settled, the queue is closed to updates. That is why "later", added below, yields
        // no second row.
        QVERIFY(!store.lifecycle().queue.acceptsUpdates);
        QCOMPARE(store.lifecycle().activeElapsedMilliseconds, 0);
        queue.setNotes({u"fiver"_s, u"later"_s});
        QCOMPARE(texts(*queue.rowModel()), QStringList{u"·fiver"_s});

        ScenarioGenerationThoughtLifecycleStore clocked;
        test::StoreThoughts clockedThoughts(clocked);
        ScenarioGenerationThoughtQueuePresenter timed(&clockedThoughts);
        timed.setElapsedOverrideMilliseconds(1000);
        timed.setNotes({u"first"_s});
        timed.appear();
        QCOMPARE(clocked.lifecycle().activeElapsedMilliseconds, 1000);
        timed.setNotes({u"first"_s, u"again"_s});
        QCOMPARE(clocked.lifecycle().queue.activeEntry->text, u"again");
        // The second note does not start at zero or take the whole override: it reads 900, which
        // is 100 less than the 1000 set above.
        QCOMPARE(clocked.lifecycle().activeElapsedMilliseconds, 900);

        // Coming back on screen feeds the same notes again, which queues nothing.
        timed.disappear();
        // Notes set while off screen are not queued at once; "unseen" has to wait for the next
        // appear().
        timed.setNotes({u"first"_s, u"again"_s, u"unseen"_s});
        QCOMPARE(clocked.lifecycle().queue.pendingEntries.size(), 0);
        timed.setElapsedOverrideMilliseconds(std::nullopt);
        timed.appear();
        // Of the three notes only "unseen" is new, so one entry is pending, not three. The second
        // appear() below checks that a repeated call adds no duplicate.
        QCOMPARE(clocked.lifecycle().queue.pendingEntries.size(), 1);
        timed.appear();
        QCOMPARE(clocked.lifecycle().queue.pendingEntries.size(), 1);
    }

    void rowsKeepTheirIdentity()
    {
        // The first value of a row is its identity. Between the two lists "1" goes, "2" stays and
        // moves from index 1 to 0, and "3" arrives, which should cost one removal, one insertion
        // and one update instead of a reset.
        ScenarioGenerationRowListModel model;
        model.setRows({{u"1"_s, u"a"_s, u"·"_s, false}, {u"2"_s, u"b"_s, u"◆"_s, true}});
        // The spies are attached after the first fill, so its insertions are not counted.
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);
        model.setRows({{u"2"_s, u"b"_s, u"·"_s, false}, {u"3"_s, u"c"_s, u"◆"_s, true}});
        QCOMPARE(removes.size(), 1);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(updates.size(), 1); // row 2 kept, its marker updated
        QCOMPARE(model.rows().size(), 2);
        QCOMPARE(model.data(model.index(1), ScenarioGenerationRowListModel::textRole).toString(), u"c");
    }

    void view()
    {
        ScenarioGenerationThoughtLifecycleStore store;
        test::StoreThoughts thoughts(store);
        ScenarioGenerationThoughtQueuePresenter queue(&thoughts);
        queue.setTitle(u"Model notes"_s);
        queue.setNotes({u"one line"_s});
        test::QuickViewWindow window({320, 400});
        QVERIFY2(
            window.show("ScenarioGenerationThoughtQueue", {{"presenter", QVariant::fromValue(&queue)}}, 320),
            qPrintable(window.error()));
        // Nothing here calls appear(); showing the view has to do it.
        QVERIFY(queue.isShown());
        QVERIFY(window.item(u"audio-studio-generation-model-notes-frame"_s));
        QCOMPARE(window.item(u"audio-studio-generation-model-notes-heading"_s)->property("text").toString(),
                 u"MODEL NOTES");
        // Serves as the base height, so the check below does not depend on the font's exact line
        // height.
        const qreal oneRow = window.root->implicitHeight();

        // A long note wraps onto the lines it needs.
        queue.setNotes({u"one line"_s, QString(u"word "_s).repeated(60)});
        // The added note has 300 characters in a view 320 wide, so it needs several lines. The
        // layout may catch up later, hence the retrying check.
        QTRY_VERIFY(window.root->implicitHeight() > oneRow + 40);
        QCOMPARE(texts(*queue.rowModel()).size(), 2);
        // Destroying the view must tell the presenter that it is off screen, which is the
        // counterpart of the isShown() check above.
        window.destroyView();
        QVERIFY(!queue.isShown());
    }
};

TAVLIN_TEST(ScenarioGenerationThoughtQueueTest)

} // namespace scenario_generation_thought_queue_test

#include "ScenarioGenerationThoughtQueueTest.moc"
