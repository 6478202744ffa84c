#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/plan/AudioStoryPlanDragPreview.h"
#include "ui/plan/AudioStoryPlanDragView.h"
#include "ui/plan/AudioStoryPlanInclusionButton.h"
#include "ui/plan/AudioStoryPlanNativeRow.h"
#include "ui/plan/AudioStoryPlanWindowSegments.h"

#include <QAccessible>
#include <QMimeData>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace audio_story_plan_drag_drop_test {

using namespace tavlin;

namespace {

// Rows and drag references are built from the same owner and file, so a reference matches a row
// unless a test swaps one of them on purpose.
const QUuid owner = QUuid::fromString(u"11111111-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");

// Pads n with zeros to the twelve digits of the last UUID group, so segment(2) ends in
// 000000000002. Small numbers therefore give distinct, well-formed ids.
QUuid segment(int n)
{
    return QUuid::fromString(QStringLiteral("5e5e5e5e-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Row references spell ids in upper case without braces, while QUuid prints them in lower case
// with braces, so expected text has to be converted.
QString upper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Every report of every row, in order, as "<row> <report>".
struct Reports
{
    // Emptied by take(); whatever a test leaves here shows up in its next comparison.
    QStringList log;

    // Builds a draggable row whose callbacks capture this object by address, so the Reports must
    // stay in place for as long as a view may call them. The name is copied into each callback,
    // which lets a late report still be traced to the row it came from after the view has moved on
    // to another.
    AudioStoryPlanNativeRow row(const QString &name, std::optional<QUuid> segmentID)
    {
        AudioStoryPlanNativeRow row;
        row.identifier = QStringLiteral("audio-story-plan-item-") + name;
        row.title = QStringLiteral("1. ") + name;
        row.owner = owner;
        row.fileID = file;
        row.segmentID = segmentID;
        row.dragEnabled = true;
        row.moveUpTitle = QStringLiteral("Move up");
        row.moveDownTitle = QStringLiteral("Move down");
        row.dragChanged = [this, name](bool dragging) {
            log << name + (dragging ? QStringLiteral(" drag began") : QStringLiteral(" drag ended"));
        };
        // The optional has three states: empty means no target, true means below the row and false
        // above it. The emptiness test has to come first because the value is read after it.
        row.destinationChanged = [this, name](std::optional<bool> after) {
            log << name + (!after   ? QStringLiteral(" target none")
                           : *after ? QStringLiteral(" target after")
                                    : QStringLiteral(" target before"));
        };
        row.activate = [this, name] { log << name + QStringLiteral(" activate"); };
        row.move = [this, name](int offset) {
            log << name + QStringLiteral(" move ") + QString::number(offset);
        };
        row.dropped = [this, name](QUuid dragged, bool after) {
            log << name + QStringLiteral(" dropped ") + upper(dragged) +
                       (after ? QStringLiteral(" after") : QStringLiteral(" before"));
        };
        return row;
    }

    // Hands out the log and leaves it empty, so each comparison covers just the reports since the
    // previous call. An empty result proves that nothing was reported in between.
    QStringList take() { return std::exchange(log, {}); }
};

struct DragSession
{
    int started = 0;
    std::unique_ptr<QMimeData> mimeData;
    QImage image;
    QPoint hotSpot;
};

// Makes the data of a drag without dragging a row, so drop tests can offer references that no row
// would produce, such as one with a foreign owner.
std::unique_ptr<QMimeData> payload(const QString &reference)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(QString::fromLatin1(storyPlanRowMimeType), reference.toUtf8());
    return mimeData;
}

// Two rows, an inclusion button and a window list in a shown window. Row "a" lies at (0, 0) and
// row "b" at (0, 100), both 500 x 60.
struct Fixture
{
    // Builds the scene from inline QML and finds the items by their position among the root's
    // children, so the casts below depend on the order of declaration in that text.
    Fixture()
    {
        // Lets the engine find the Tavlin.Ui module among the embedded resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(700, 400);
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import Tavlin.Ui
Item {
    width: 700; height: 400
    AudioStoryPlanNativeRow { width: 500; height: 60 }
    AudioStoryPlanNativeRow { y: 100; width: 500; height: 60 }
    AudioStoryPlanInclusionButton { x: 510; width: 104; height: 28 }
    AudioStoryPlanWindowView { y: 200; width: 500 }
}
)",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qWarning() << component.errorString();
        // Sets the visual parent only, which puts the items into the window's scene. Ownership
        // stays with the unique_ptr.
        root->setParentItem(window.contentItem());
        const QList<QQuickItem *> children = root->childItems();
        a = qobject_cast<AudioStoryPlanDragView *>(children.at(0));
        b = qobject_cast<AudioStoryPlanDragView *>(children.at(1));
        button = qobject_cast<AudioStoryPlanInclusionButtonView *>(children.at(2));
        windowView = children.at(3);
        // Replaces the platform's drag for both rows. The runner returns without ending the drag,
        // so the view stays in its dragging state until a test calls endDragFeedback().
        for (AudioStoryPlanDragView *view : {a, b})
            view->setDragSessionRunner(
                [this](AudioStoryPlanDragView &, QMimeData *mimeData, const QImage &image, QPoint hotSpot) {
                    ++session.started;
                    // The runner receives a raw pointer and takes ownership of it here; the data
                    // of the previous drag is freed at the same moment.
                    session.mimeData.reset(mimeData);
                    session.image = image;
                    session.hotSpot = hotSpot;
                });
        // Showing is asynchronous, which is why tests wait for exposure after constructing the
        // fixture.
        window.show();
    }

    // Sends a left-button event through the window, so Qt Quick itself picks the item under the
    // point and routes later moves and the release.
    void mouse(QEvent::Type type, QPointF point)
    {
        // Follows Qt's convention: a move names no changed button but lists the left one as held,
        // while a release names the left button and lists none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, window.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }

    // A drag event at point (window coordinates); answers whether it was accepted.
    bool drag(QEvent::Type type, QPointF point, const QMimeData *mimeData)
    {
        // A leave event carries neither position nor data, so the other arguments are ignored, and
        // the answer is a plain true that says nothing about acceptance.
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent event;
            QCoreApplication::sendEvent(&window, &event);
            return true;
        }
        if (type == QEvent::Drop) {
            QDropEvent event(point, Qt::MoveAction, mimeData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
            // An accepted drop counts only if its action is still a move.
            return event.isAccepted() && event.dropAction() == Qt::MoveAction;
        }
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(point.toPoint(), Qt::MoveAction, mimeData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
            return event.isAccepted();
        }
        QDragMoveEvent event(point.toPoint(), Qt::MoveAction, mimeData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    // Sends the key straight to the item, so it needs no focus. The result tells whether the item
    // consumed the key or left it for others.
    static bool key(QQuickItem *item, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &event);
        return event.isAccepted();
    }

    // Members are destroyed in reverse order, so the items under root go before the window and the
    // engine. QML objects must not outlive their engine, so keep the engine declared first.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    AudioStoryPlanDragView *a = nullptr;
    AudioStoryPlanDragView *b = nullptr;
    AudioStoryPlanInclusionButtonView *button = nullptr;
    QQuickItem *windowView = nullptr;
    DragSession session;
    Reports reports;
};

// Builds a segment from start and end times; the number n supplies both its id and its text, for
// example "Quote 4" for 4.
AudioTranscriptSegment transcriptSegment(int n, double start, double end)
{
    return {segment(n), n, start, end, QStringLiteral("Quote %1").arg(n), std::nullopt};
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per table row. Q_OBJECT in a source file is also why the
// generated .moc file is included at the end.
class AudioStoryPlanDragDropTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void rowReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("rowDragEnabled");
        QTest::addColumn<bool>("rowHasSegment");
        QTest::addColumn<bool>("accepted");
        // The row under test is segment 1 and the valid reference names segment 2. Each refused
        // case departs from that valid combination in one respect, so a failure points to a single
        // rule.
        const QString own = upper(owner), ownFile = upper(file), other = upper(segment(2));
        const auto join = [](QStringList parts) { return parts.join(u':'); };
        QTest::newRow("another row") << join({own, ownFile, other}) << true << true << true;
        QTest::newRow("lower case") << join({own, ownFile, other}).toLower() << true << true << true;
        QTest::newRow("the row itself") << join({own, ownFile, upper(segment(1))}) << true << true << false;
        // Segment 9 serves as an unrelated but well-formed id here and in the next case, so the
        // refusal comes from the mismatch and not from parsing.
        QTest::newRow("another owner") << join({upper(segment(9)), ownFile, other}) << true << true << false;
        QTest::newRow("another file") << join({own, upper(segment(9)), other}) << true << true << false;
        QTest::newRow("two parts") << join({own, ownFile}) << true << true << false;
        QTest::newRow("four parts") << join({own, ownFile, other, other}) << true << true << false;
        QTest::newRow("empty part") << join({own, ownFile, QString()}) << true << true << false;
        // Swapping the last digit for an X keeps the length right, so a check of length alone
        // would let this through.
        QTest::newRow("malformed") << join({own, ownFile, other.chopped(1) + u'X'}) << true << true << false;
        // QUuid::fromString() accepts braces by itself, so this case requires the reference parser
        // to be stricter than Qt.
        QTest::newRow("braces") << join({own, ownFile, u'{' + other + u'}'}) << true << true << false;
        QTest::newRow("row not draggable") << join({own, ownFile, other}) << false << true << false;
        QTest::newRow("row without segment") << join({own, ownFile, other}) << true << false << false;
    }

    // Checks reading and writing of references together: the parser must return the dragged
    // segment, not the row's own, and the writer must give owner, file and segment in that order,
    // separated by colons.
    void rowReference()
    {
        QFETCH(QString, reference);
        QFETCH(bool, rowDragEnabled);
        QFETCH(bool, rowHasSegment);
        QFETCH(bool, accepted);
        Reports reports;
        AudioStoryPlanNativeRow row =
            reports.row(QStringLiteral("a"), rowHasSegment ? std::optional(segment(1)) : std::nullopt);
        row.dragEnabled = rowDragEnabled;
        const std::optional<QUuid> dragged = storyPlanDraggedSegment(row, reference);
        QCOMPARE(dragged.has_value(), accepted);
        if (accepted)
            QCOMPARE(*dragged, segment(2));
        QCOMPARE(storyPlanRowReference(owner, file, segment(2)),
                 upper(owner) + u':' + upper(file) + u':' + upper(segment(2)));
    }

    void dragStartsAfterFourPoints()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        AudioStoryPlanNativeRow row = f.reports.row(QStringLiteral("a"), segment(1));
        // Extra width that belongs to the drag image but not to the row: 500 + 114 gives the 614
        // expected below.
        row.previewTrailingWidth = 114;
        f.a->applyConfiguration(row);

        f.mouse(QEvent::MouseButtonPress, {100, 20});
        // The pointer is 3.9 points from the press here, just short of a drag. The next move is
        // measured from the press again, not from this point, and its distance of exactly 4 is
        // enough.
        f.mouse(QEvent::MouseMove, {103.9, 20});
        QCOMPARE(f.session.started, 0);
        f.mouse(QEvent::MouseMove, {100, 24});
        QCOMPARE(f.session.started, 1);
        QVERIFY(f.a->isDragging());
        QCOMPARE(f.reports.take(), QStringList{"a drag began"});
        QCOMPARE(QString::fromUtf8(f.session.mimeData->data(QString::fromLatin1(storyPlanRowMimeType))),
                 storyPlanRowReference(owner, file, segment(1)));
        QCOMPARE(f.session.image.deviceIndependentSize(), QSizeF(614, 60));
        // The hot spot is where the pointer was when the drag began, not where the button went
        // down, which was (100, 20).
        QCOMPARE(f.session.hotSpot, QPoint(100, 24));
        // A running drag starts no second one, and the release that ends it activates nothing.
        f.mouse(QEvent::MouseMove, {100, 40});
        f.mouse(QEvent::MouseButtonRelease, {100, 40});
        QCOMPARE(f.session.started, 1);

        // The session ends while the host shows an indicator on the dragged row.
        row.insertionAfter = true;
        f.a->applyConfiguration(row);
        f.a->endDragFeedback();
        // The target is cleared before the end of the drag is reported. The exact list also proves
        // that the extra move and the release above reported nothing.
        QCOMPARE(f.reports.take(), (QStringList{"a target none", "a drag ended"}));
        QVERIFY(!f.a->isDragging());
        // Ending twice is harmless: with no drag and no target left, the second call reports
        // nothing.
        f.a->endDragFeedback();
        QVERIFY(f.reports.take().isEmpty());

        // The indicator slot is left out of the image; the trailing width is always in it.
        f.a->setHeight(88);
        f.mouse(QEvent::MouseButtonPress, {10, 10});
        f.mouse(QEvent::MouseMove, {10, 30});
        QCOMPARE(f.session.started, 2);
        QCOMPARE(f.session.image.deviceIndependentSize(), QSizeF(614, 60));
    }

    void platformDragSessionEndsTheDrag()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // An empty runner brings back the built-in session. The test never calls endDragFeedback()
        // here, so the end report shows that the view closes the drag itself once the session
        // returns.
        f.a->setDragSessionRunner({}); // the platform's drag, which ends at once off screen
        f.a->applyConfiguration(f.reports.row(QStringLiteral("a"), segment(1)));
        f.mouse(QEvent::MouseButtonPress, {100, 20});
        f.mouse(QEvent::MouseMove, {100, 40});
        QCOMPARE(f.reports.take(), (QStringList{"a drag began", "a drag ended"}));
        QVERIFY(!f.a->isDragging());
    }

    void rowThatCannotBeDraggedStillActivates_data()
    {
        QTest::addColumn<bool>("hasSegment");
        QTest::addColumn<bool>("dragEnabled");
        QTest::newRow("no segment") << false << true;
        QTest::newRow("drag disabled") << true << false;
    }

    void rowThatCannotBeDraggedStillActivates()
    {
        QFETCH(bool, hasSegment);
        QFETCH(bool, dragEnabled);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        AudioStoryPlanNativeRow row =
            f.reports.row(QStringLiteral("a"), hasSegment ? std::optional(segment(1)) : std::nullopt);
        row.dragEnabled = dragEnabled;
        f.a->applyConfiguration(row);
        f.mouse(QEvent::MouseButtonPress, {100, 20});
        // Moves about 200 points, far beyond the drag threshold, yet stays inside the row. Where
        // dragging is impossible, distance does not cancel the click; releasing inside the row is
        // what counts.
        f.mouse(QEvent::MouseMove, {300, 50});
        f.mouse(QEvent::MouseButtonRelease, {300, 50});
        QCOMPARE(f.session.started, 0);
        QCOMPARE(f.reports.take(), QStringList{"a activate"});
        // Nor does it take drops.
        const auto mimeData = payload(storyPlanRowReference(owner, file, segment(2)));
        QVERIFY(!f.drag(QEvent::DragEnter, {100, 20}, mimeData.get()));
        QVERIFY(f.reports.take().isEmpty());
    }

    void clicksKeysAndPress()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Before its first configuration the row swallows Return and Space and refuses the press.
        QVERIFY(Fixture::key(f.a, Qt::Key_Return));
        QVERIFY(Fixture::key(f.a, Qt::Key_Space));
        QVERIFY(!f.a->accessibilityPerformPress());

        f.a->applyConfiguration(f.reports.row(QStringLiteral("a"), segment(1)));
        f.mouse(QEvent::MouseButtonPress, {100, 20});
        // The row is 60 high, so y = 70 lies outside. The click is dropped, and the remembered
        // press point must be cleared as well, or a later move could be measured from a stale
        // press.
        f.mouse(QEvent::MouseButtonRelease, {100, 70}); // below the row
        QVERIFY(f.reports.take().isEmpty());
        QVERIFY(!f.a->mouseDownPoint());
        f.mouse(QEvent::MouseButtonPress, {100, 20});
        f.mouse(QEvent::MouseButtonRelease, {102, 22}); // moved less than a drag
        QCOMPARE(f.reports.take(), QStringList{"a activate"});

        QVERIFY(Fixture::key(f.a, Qt::Key_Return));
        QVERIFY(Fixture::key(f.a, Qt::Key_Space));
        QVERIFY(!Fixture::key(f.a, Qt::Key_Enter)); // the keypad's Enter goes on
        QVERIFY(!Fixture::key(f.a, Qt::Key_A));
        QVERIFY(f.a->accessibilityPerformPress());
        // One activation each for Return, Space and the accessibility press. The two refused keys
        // add none.
        QCOMPARE(f.reports.take(), (QStringList{"a activate", "a activate", "a activate"}));
    }

    // The middle is that of the row's content, without the 28-point indicator slot. With the
    // indicator above, the content starts at 28 and its middle is 28 + 30 = 58; with it below, the
    // content starts at 0 and the middle stays at 30. An invalid QVariant stands for no indicator.
    void dropSide_data()
    {
        QTest::addColumn<QVariant>("insertionAfter");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("middle");
        QTest::newRow("no indicator") << QVariant() << 60.0 << 30.0;
        QTest::newRow("indicator above") << QVariant(false) << 88.0 << 58.0;
        QTest::newRow("indicator below") << QVariant(true) << 88.0 << 30.0;
    }

    // The exact middle still counts as before the row; the side changes only beyond it. Ignoring
    // the slot keeps the chosen side from flipping merely because the indicator appeared and
    // shifted the content.
    void dropSide()
    {
        QFETCH(QVariant, insertionAfter);
        QFETCH(double, height);
        QFETCH(double, middle);
        AudioStoryPlanDragView view;
        view.setSize({500, height});
        Reports reports;
        AudioStoryPlanNativeRow row = reports.row(QStringLiteral("a"), segment(1));
        if (insertionAfter.isValid())
            row.insertionAfter = insertionAfter.toBool();
        view.applyConfiguration(row);
        QVERIFY(!view.insertsAfter({10, middle}));
        QVERIFY(view.insertsAfter({10, middle + 0.01}));
        QVERIFY(!view.insertsAfter({10, 0}));
    }

    void dropTargetReports()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.a->applyConfiguration(f.reports.row(QStringLiteral("a"), segment(1)));
        f.b->applyConfiguration(f.reports.row(QStringLiteral("b"), segment(2)));
        const auto fromA = payload(storyPlanRowReference(owner, file, segment(1)));

        // Row "b" starts at y = 100, so these points lie at 10, 15 and 45 within it, against a
        // middle of 30. The second one stays on the same side and is not reported again, which
        // leaves two reports for three events.
        QVERIFY(f.drag(QEvent::DragEnter, {50, 110}, fromA.get()));
        QVERIFY(f.drag(QEvent::DragMove, {60, 115}, fromA.get()));
        QVERIFY(f.drag(QEvent::DragMove, {60, 145}, fromA.get()));
        QCOMPARE(f.reports.take(), (QStringList{"b target before", "b target after"}));
        QCOMPARE(f.b->dropAfterValue(), QVariant(true));
        // The side comes from where the row is dropped, not from the last report; the drop comes
        // first and clearing the target after it.
        QVERIFY(f.drag(QEvent::Drop, {60, 105}, fromA.get()));
        // The last report said after, but y = 105 is only 5 points into the row, so the drop
        // counts as before.
        QCOMPARE(f.reports.take(),
                 (QStringList{"b dropped " + upper(segment(1)) + " before", "b target none"}));

        QVERIFY(f.drag(QEvent::DragEnter, {50, 150}, fromA.get()));
        f.drag(QEvent::DragLeave, {}, nullptr);
        QCOMPARE(f.reports.take(), (QStringList{"b target after", "b target none"}));

        // A row dragged over itself shows no indicator and takes no operation.
        QVERIFY(!f.drag(QEvent::DragEnter, {50, 10}, fromA.get()));
        QVERIFY(!f.drag(QEvent::DragMove, {50, 50}, fromA.get()));
        QVERIFY(!f.drag(QEvent::Drop, {50, 50}, fromA.get()));
        QVERIFY(f.reports.take().isEmpty());

        // A drag that turns invalid over a target clears it; an invalid drop clears it too.
        QVERIFY(f.b->updateDropTarget(fromA.get(), false));
        // Differs from the valid payload only in its owner, which is enough to refuse it.
        const auto foreign = payload(storyPlanRowReference(segment(9), file, segment(1)));
        QVERIFY(!f.b->updateDropTarget(foreign.get(), false));
        QVERIFY(f.b->updateDropTarget(fromA.get(), true));
        QVERIFY(!f.b->acceptDrop(foreign.get(), true));
        // Each refusal reports the cleared target once, because a target was set just before it.
        // The refused drop must not produce a dropped report.
        QCOMPARE(f.reports.take(),
                 (QStringList{"b target before", "b target none", "b target after", "b target none"}));
    }

    // A view can be given another row while the old one is still being dragged or shows an
    // indicator. The old row's callbacks must still hear that this ended, but not from inside
    // applyConfiguration(): the reports are queued and delivered later from the event loop.
    void reuseOwesReportsToTheOldRow()
    {
        Reports reports;
        // Held by pointer so that the test can destroy the view while reports are still owed.
        auto view = std::make_unique<AudioStoryPlanDragView>();
        AudioStoryPlanNativeRow a = reports.row(QStringLiteral("a"), segment(1));
        a.insertionAfter = false;
        view->applyConfiguration(a);
        view->beginDragFeedback();
        QCOMPARE(reports.take(), QStringList{"a drag began"});

        // Reused twice before the posted flush runs: every owed report arrives once, in order.
        AudioStoryPlanNativeRow b = reports.row(QStringLiteral("b"), segment(2));
        b.insertionAfter = true;
        view->applyConfiguration(b);
        view->applyConfiguration(reports.row(QStringLiteral("c"), segment(3)));
        QVERIFY(reports.take().isEmpty());
        QVERIFY(!view->isDragging());
        QVERIFY(!view->dropAfter());
        // Counts rows that are owed something, not single reports: "a" is owed two, for its
        // indicator and its drag, and "b" one, for its indicator.
        QCOMPARE(view->pendingFeedbackResetCount(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(reports.take(), (QStringList{"a target none", "a drag ended", "b target none"}));
        // A second pass through the event loop shows that the flush does not repeat itself.
        QCoreApplication::processEvents();
        QVERIFY(reports.take().isEmpty());

        // The same row again (a new value of it) owes nothing.
        view->beginDragFeedback();
        // The new value has fresh callbacks but the same identity, so the running drag survives
        // and nothing is queued.
        view->applyConfiguration(reports.row(QStringLiteral("c"), segment(3)));
        QVERIFY(view->isDragging());
        QCOMPARE(view->pendingFeedbackResetCount(), 0);
        // Owed reports precede the next drag report.
        view->applyConfiguration(reports.row(QStringLiteral("d"), segment(4)));
        // Starting a drag delivers the queue first, without waiting for the event loop. Otherwise
        // "d" would begin before "c" had ended, and a host that tracks one dragged row could clear
        // the wrong one.
        view->beginDragFeedback();
        QCOMPARE(reports.take(), (QStringList{"c drag began", "c drag ended", "d drag began"}));
        view->endDragFeedback();
        reports.take();

        // A view that goes away before its flush drops what it owed.
        view->beginDragFeedback();
        view->applyConfiguration(reports.row(QStringLiteral("e"), segment(5)));
        // Discards the report that "d" began. What remains owed is its end, and destroying the
        // view must cancel that.
        reports.take();
        view.reset();
        QCoreApplication::processEvents();
        QVERIFY(reports.take().isEmpty());
    }

    void accessibility()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        AudioStoryPlanNativeRow row = f.reports.row(QStringLiteral("a"), segment(1));
        row.canMoveDown = true;
        f.a->applyConfiguration(row);
        QCOMPARE(f.a->objectName(), QStringLiteral("audio-story-plan-item-a"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.a);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("audio-story-plan-item-a"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("1. a"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("collapsed"));
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        // Moves are offered only in the directions the row allows; moving up is still disallowed
        // here, so just the press and "Move down" are listed.
        QCOMPARE(actions->actionNames(),
                 (QStringList{QAccessibleActionInterface::pressAction(), "Move down"}));

        row.expanded = true;
        row.canMoveUp = true;
        f.a->applyConfiguration(row);
        // The interface obtained before the change is queried again, so it has to read the current
        // configuration rather than a copy taken when it was created.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("expanded"));
        QCOMPARE(actions->actionNames(),
                 (QStringList{QAccessibleActionInterface::pressAction(), "Move up", "Move down"}));
        actions->doAction(QStringLiteral("Move up"));
        actions->doAction(QStringLiteral("Move down"));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.reports.take(), (QStringList{"a move -1", "a move 1", "a activate"}));

        // The inclusion button.
        int presses = 0;
        f.button->setConfiguration({QStringLiteral("audio-story-plan-inclusion-a"), true, true,
                                    QStringLiteral("Exclude from plan"), [&] { ++presses; }});
        QCOMPARE(f.button->objectName(), QStringLiteral("audio-story-plan-inclusion-a"));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f.button);
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Value), QStringLiteral("included"));
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("Exclude from plan"));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The button covers x from 510 to 614 and y from 0 to 28, so this point lies inside it.
        // Together with the accessibility press it makes two.
        QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(560, 14));
        QCOMPARE(presses, 2);
        f.button->setConfiguration({QStringLiteral("audio-story-plan-inclusion-a"), false, false,
                                    QStringLiteral("Include in plan"), [&] { ++presses; }});
        QCOMPARE(button->text(QAccessible::Value), QStringLiteral("excluded"));
        QVERIFY(button->state().disabled);
        QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(560, 14));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // A disabled button must ignore both the mouse and the accessibility action, so the count
        // does not change.
        QCOMPARE(presses, 2);
    }

    void dragPreviewLayout()
    {
        QCOMPARE(dragPreviewNumberText(7), QStringLiteral("07"));
        QCOMPARE(dragPreviewNumberText(123), QStringLiteral("123"));

        AudioStoryPlanDragPreview preview =
            AudioStoryPlanDragPreview::defaultPreview(QStringLiteral("Title"));
        // Two lower lines above 55 points of height.
        preview.quote = QStringLiteral("«Quote»");
        preview.speaker = QStringLiteral("Anna");
        preview.count = QStringLiteral("Quotes: 3");
        // The text column runs from 58 to 476, which gives the width of 418. The badge follows 10
        // points later and is centred vertically: (70 - 28) / 2 = 21. In the lower line the count
        // takes 85 at the right end, leaving 418 - 85 = 333 for the speaker.
        AudioStoryPlanDragPreviewLayout tall = layoutDragPreview(preview, {600, 70});
        QCOMPARE(tall.title, QRectF(58, 6, 418, 19));
        QVERIFY(tall.role.isNull());
        QCOMPARE(tall.quote, QRectF(58, 25, 418, 19));
        QCOMPARE(tall.speaker, QRectF(58, 47, 333, 19));
        QCOMPARE(tall.count, QRectF(391, 47, 85, 19));
        QCOMPARE(tall.badge, QRectF(486, 21, 104, 28));
        // One lower line: the speaker takes 45 % of what is left, at least 70 and at most 220.
        AudioStoryPlanDragPreviewLayout flat = layoutDragPreview(preview, {600, 50});
        // The speaker gets 333 * 0.45 = 149.85, and the quote the rest less a gap of 6, which is
        // 177.15.
        QCOMPARE(flat.speaker.width(), 333 * 0.45);
        QCOMPARE(flat.quote, QRectF(58, 24, 333 - 333 * 0.45 - 6, 19));
        QCOMPARE(flat.speaker.x(), 58 + flat.quote.width() + 6);
        // At 1200 the column is 1018 wide; less 85 for the count, 45 % of 933 would be about 420,
        // so the upper limit applies. At 300 only 33 points remain, the speaker is raised to 70,
        // and nothing is left for the quote, whose rectangle becomes null.
        QCOMPARE(layoutDragPreview(preview, {1200, 50}).speaker.width(), 220.0);
        QCOMPARE(layoutDragPreview(preview, {300, 50}).speaker.width(), 70.0);
        QVERIFY(layoutDragPreview(preview, {300, 50}).quote.isNull());
        // A role narrows the title by its measured width (at most 140).
        preview.role = QStringLiteral("Opening");
        AudioStoryPlanDragPreviewLayout withRole = layoutDragPreview(preview, {600, 70});
        QVERIFY(withRole.role.width() > 0);
        // The width of the role depends on the font, so the test checks how title and role relate
        // instead of fixed numbers: they share the 418 points with a gap of 8, and the role ends
        // at 476.
        QCOMPARE(withRole.title.width(), 418 - (withRole.role.width() + 8));
        QCOMPARE(withRole.role.right(), 600.0 - 124);
        preview.role = QString(400, u'W');
        // The limit of 140 includes the gap of 8, so the role itself gets at most 132.
        QCOMPARE(layoutDragPreview(preview, {600, 70}).role.width(), 132.0);
    }

    void defaultDragImage()
    {
        const AudioStoryPlanDragPreview preview =
            AudioStoryPlanDragPreview::defaultPreview(QStringLiteral("Title"));
        QCOMPARE(preview.number, 0);
        QVERIFY(preview.included);
        QCOMPARE(preview.inclusionTitle, QStringLiteral("In plan"));
        QCOMPARE(preview.palette, TavlinThemePalette::palette(TavlinTheme::light));

        QImage image(600, 60, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this the check of the transparent corner
        // would mean nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setOpacity(0.3); // what the caller set survives the drawing
        drawDragPreview(painter, preview, {600, 60});
        QCOMPARE(painter.opacity(), 0.3);
        painter.end();
        // The card, a light badge, and nothing outside the rounded corner.
        QCOMPARE(image.pixelColor(300, 55).rgb(), colorFromHex(u"#ffffff").rgb());
        QCOMPARE(image.pixelColor(580, 30).rgb(), colorFromHex(u"#e7eef9").rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

        AudioStoryPlanDragPreview removed = preview;
        removed.included = false;
        removed.palette = TavlinThemePalette::palette(TavlinTheme::dark);
        // One picture covers both the removed state and the dark palette, so the badge colour
        // expected here belongs to that combination.
        const QImage dark = renderDragPreview(removed, {600, 60});
        QCOMPARE(dark.pixelColor(300, 55).rgb(), colorFromHex(u"#34332f").rgb()); // hover
        QCOMPARE(dark.pixelColor(580, 30).rgb(), colorFromHex(u"#2c2c2a").rgb()); // surface
    }

    void windowSegments()
    {
        const QList<AudioTranscriptSegment> segments{
            transcriptSegment(1, 12, 14), // after the window
            transcriptSegment(2, 4, 6),   // ends where the window starts
            transcriptSegment(3, 9, 11),  // overlaps the end
            transcriptSegment(4, 5, 7),   // overlaps the start
            transcriptSegment(5, 10, 12), // starts where the window ends
            transcriptSegment(6, 6.5, 8),
        };
        // A segment belongs to the window if it starts before 10 and ends after 6, both strictly.
        // Segment 2 ends at exactly 6 and segment 5 starts at exactly 10, so both are left out.
        const GeneratedAPI::StoryPlanWindow window{6, 10, 99};
        QList<QUuid> ids;
        for (const AudioTranscriptSegment &s : audioStoryPlanWindowSegments(window, segments))
            ids << s.id;
        // The result is in order of time, not of input: the starts are 5, 6.5 and 9, although
        // segment 3 comes first in the list.
        QCOMPARE(ids, (QList<QUuid>{segment(4), segment(6), segment(3)}));

        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The list is a QML type without a C++ class in this test, so its rows are set by property
        // name. The items created for them are then looked up by the upper-case segment id.
        f.windowView->setProperty("rows", audioStoryPlanWindowRows(window, segments));
        QQuickItem *first = test::findQuickItem(f.windowView, upper(segment(4)));
        QVERIFY(first);
        QCOMPARE(first->property("text").toString(), QStringLiteral("Quote 4"));
        QQuickItem *last = test::findQuickItem(f.windowView, upper(segment(3)));
        QVERIFY(last);
        // Positions may be assigned only after the items exist, so the check is retried while
        // events are processed instead of being made once.
        QTRY_VERIFY(last->y() > first->y());
    }
};

TAVLIN_TEST(AudioStoryPlanDragDropTest)

} // namespace audio_story_plan_drag_drop_test

#include "AudioStoryPlanDragDropTest.moc"
