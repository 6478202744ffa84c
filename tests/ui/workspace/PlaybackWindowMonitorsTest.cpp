/*
 * Exercises two window monitors: one turns window and application state into an eligibility flag,
 * the other runs an action once the observed window has accepted a close. Both deliver their
 * reports later from the main loop, so a test changes a window or emits an application state,
 * calls settle(), and only then compares. Eligibility reports collect in a list shared by the test
 * object and emptied by init(), while the terminal tests count runs in a local variable. Each
 * group ends with a test that attaches the real monitor item to its owner and checks the owner's
 * state.
 */
#include "support/TestRegistry.h"
#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"
#include "ui/workspace/AudioWorkspacePlaybackWindowTerminalMonitor.h"
#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"
#include "ui/workspace/MaterialsPlaybackWindowLifecycleMonitor.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace playback_window_monitors_test {

using namespace tavlin;

namespace {

using EligibilityObserver = MaterialsPlaybackWindowLifecycleMonitor::ObserverView;
using TerminalObserver = AudioWorkspacePlaybackWindowTerminalMonitor::ObserverView;

// A shown window of its own.
struct ShownWindow
{
    ShownWindow()
    {
        window.resize(200, 100);
        window.show();
    }
    // Exposure is one of the eligibility conditions, so tests wait here before attaching an
    // observer. False means the wait timed out.
    bool isReady() { return QTest::qWaitForWindowExposed(&window); }

    // Tests that build an observer directly declare the window first, so the observer is destroyed
    // before the window it watches.
    QQuickWindow window;
};

// A window whose close can be refused.
class RefusingWindow : public QQuickWindow
{
public:
    bool refuses = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event makes close() leave the window visible. Clearing the flag lets the
        // same window close later, which shows that an earlier refusal used nothing up.
        if (refuses)
            event->ignore();
        else
            QQuickWindow::closeEvent(event);
    }
};

// Runs the main-loop turns in which reports are delivered.
void settle()
{
    // More than one pass leaves room for work that an earlier pass has queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void sendClose(QWindow &window)
{
    // Delivers a close event without going through close(), so a test can produce a second one for
    // the same window. A stack event is fine because sendEvent() finishes with it before
    // returning.
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
}

} // namespace

class PlaybackWindowMonitorsTest : public QObject
{
    Q_OBJECT

    QList<bool> reports;
    // The callback writes to the test object and not to the observer, so a report that arrives
    // after the observer is destroyed can still be recorded.
    MaterialsPlaybackWindowLifecycleMonitor::EligibilityChanged record()
    {
        return [this](bool eligible) { reports.append(eligible); };
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. All of them share one
    // object, so reports would otherwise carry over.
    void init() { reports.clear(); }

    void eligibilityCombinesWindowAndApplication_data()
    {
        QTest::addColumn<bool>("hasWindow");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("exposed");
        QTest::addColumn<bool>("eligible");
        // Each row below flips exactly one input of this one, so a condition dropped from the rule
        // fails its own row.
        QTest::newRow("shown in front") << true << true << true << false << true << true;
        QTest::newRow("no window") << false << true << true << false << true << false;
        QTest::newRow("application inactive") << true << false << true << false << true << false;
        QTest::newRow("hidden") << true << true << false << false << true << false;
        QTest::newRow("minimised") << true << true << true << true << true << false;
        QTest::newRow("behind other windows") << true << true << true << false << false << false;
    }

    void eligibilityCombinesWindowAndApplication()
    {
        QFETCH(bool, hasWindow);
        QFETCH(bool, active);
        QFETCH(bool, visible);
        QFETCH(bool, minimised);
        QFETCH(bool, exposed);
        QFETCH(bool, eligible);
        // The braces fill the fields by position. All five are bool, so a swapped pair would still
        // compile and only show up as a wrong result.
        QCOMPARE(isMaterialsPlaybackWindowEligible({hasWindow, active, visible, minimised, exposed}),
                 eligible);
    }

    void inactiveApplicationPublishesFalseFirst()
    {
        ShownWindow shown;
        QVERIFY(shown.isReady());
        // The second argument is the starting application state. With false, the first report is
        // false even though the window is shown and exposed.
        EligibilityObserver observer(record(), false);
        observer.moveToWindow(&shown.window);
        QVERIFY(reports.isEmpty()); // never inside the notification
        settle();
        QCOMPARE(reports, QList<bool>{false});

        // Emitting the signal by hand changes the state the observer sees without depending on
        // which application has the focus.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        settle();
        QCOMPARE(reports, (QList<bool>{false, true}));
    }

    void windowChangesArePublishedOnce()
    {
        ShownWindow shown;
        QVERIFY(shown.isReady());
        EligibilityObserver observer(record(), true);
        // Three evaluations happen before any delivery: no window gives false, the shown window
        // gives true, and the last finds nothing new. Both differing values are delivered in
        // order, and the repeat adds none.
        observer.moveToWindow(nullptr);
        observer.moveToWindow(&shown.window);
        observer.evaluate();
        settle();
        QCOMPARE(reports, (QList<bool>{false, true}));

        reports.clear();
        shown.window.showMinimized();
        settle();
        shown.window.showNormal();
        settle();
        // Inactive and Hidden both make the window ineligible, so the pair yields a single false.
        // Minimise, restore, this pair and reactivation give false, true, false, true.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
        settle();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        settle();
        QCOMPARE(reports, (QList<bool>{false, true, false, true}));

        reports.clear();
        shown.window.close();
        settle();
        QCOMPARE(reports, QList<bool>{false});
    }

    void movingToAnotherWindowLeavesTheOldOne()
    {
        ShownWindow first;
        ShownWindow second;
        QVERIFY(first.isReady() && second.isReady());
        EligibilityObserver observer(record(), true);
        observer.moveToWindow(&first.window);
        // Both windows are eligible, so the move repeats the value true and only one report is
        // expected.
        observer.moveToWindow(&second.window);
        QCOMPARE(observer.observedWindow(), &second.window);
        settle();
        QCOMPARE(reports, QList<bool>{true});

        // Neither change may reach the list, because the observer has to drop its connection to
        // the first window when it moves.
        first.window.showMinimized();
        first.window.close();
        settle();
        QCOMPARE(reports, QList<bool>{true});
        second.window.showMinimized();
        settle();
        QCOMPARE(reports, (QList<bool>{true, false}));
    }

    void tearDownAlwaysReportsFalse()
    {
        auto observer = std::make_unique<EligibilityObserver>(record(), true);
        observer->moveToWindow(nullptr);
        settle();
        QCOMPARE(reports, QList<bool>{false});
        // The last report was already false, yet tearing down sends another. This is the one place
        // where a repeated value is expected, hence two entries.
        observer->tearDown();
        observer.reset(); // the report still reaches the callback
        settle();
        QCOMPARE(reports, (QList<bool>{false, false}));
        // After teardown the observer no longer follows the application, so the count stays at
        // two.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        settle();
        QCOMPARE(reports.size(), 2);
    }

    // The monitor as views use it: the owner is set after creation and before the first report
    // is delivered, and only a change of the owner's flag is published.
    void monitorDrivesTheLifecycleOwner()
    {
        ShownWindow shown;
        QVERIFY(shown.isReady());
        // No starting state is passed to the monitor here, so the application has to be truly
        // active for the window to count as eligible.
        shown.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        MaterialsPlaybackLifecycleOwner owner;
        QSignalSpy changes(&owner, &MaterialsPlaybackLifecycleOwner::changed);

        auto *monitor = new MaterialsPlaybackWindowLifecycleMonitor;
        monitor->setLifecycleOwner(&owner);
        settle();
        QVERIFY(!owner.isWindowEligible()); // not in a window yet
        monitor->setParentItem(shown.window.contentItem());
        settle();
        QVERIFY(owner.isWindowEligible());
        // One change went to false while the item had no window, and one to true once it was in
        // the scene.
        QCOMPARE(changes.size(), 2);

        owner.setWindowEligible(true);
        QCOMPARE(changes.size(), 2);
        delete monitor;
        settle();
        QVERIFY(!owner.isWindowEligible());
    }

    void closeRunsTheTerminalActionOnce()
    {
        ShownWindow shown;
        QVERIFY(shown.isReady());
        int runs = 0;
        TerminalObserver observer([&runs] { ++runs; });
        observer.moveToWindow(&shown.window);
        shown.window.close();
        // Two close events are now pending before anything is delivered, and they must still lead
        // to one run.
        sendClose(shown.window);
        QCOMPARE(runs, 0); // after the close has returned
        settle();
        QCOMPARE(runs, 1);
        QVERIFY(observer.didEnqueueTerminalAction());

        // Showing the window again does not rearm the action, so a later close adds no run.
        shown.window.show();
        QVERIFY(shown.isReady());
        shown.window.close();
        settle();
        QCOMPARE(runs, 1);
    }

    void refusedCloseRunsNothing()
    {
        RefusingWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int runs = 0;
        TerminalObserver observer([&runs] { ++runs; });
        observer.moveToWindow(&window);
        window.close();
        settle();
        // A refused close must leave the observer unspent, because the accepted close further down
        // still has to run the action.
        QVERIFY(window.isVisible());
        QCOMPARE(runs, 0);
        QVERIFY(!observer.didEnqueueTerminalAction());

        window.refuses = false;
        window.close();
        settle();
        QCOMPARE(runs, 1);
    }

    void onlyTheCurrentWindowsCloseCounts()
    {
        ShownWindow first;
        ShownWindow second;
        QVERIFY(first.isReady() && second.isReady());
        int runs = 0;
        TerminalObserver observer([&runs] { ++runs; });
        observer.moveToWindow(&first.window);
        observer.moveToWindow(&second.window);
        first.window.close();
        settle();
        QCOMPARE(runs, 0);
        // The step of 10 tells the actions apart: 10 means only the new one ran, 1 only the old
        // one, and 11 both.
        observer.setTerminalAction([&runs] { runs += 10; });
        second.window.close();
        settle();
        QCOMPARE(runs, 10);
    }

    // Closing ends both players once, also when the monitor goes with the window's content.
    void closingEndsTheWindowsPlaybackOnce()
    {
        MaterialsAudioPlaybackOwner materials;
        AudioTranscriptPlaybackOwner transcript;
        AudioWorkspacePlaybackLifetimeOwner lifetime(&materials, &transcript);
        QSignalSpy changes(&lifetime, &AudioWorkspacePlaybackLifetimeOwner::changed);
        // Only the difference counts, so the starting generations are read and not assumed.
        const auto materialsGeneration = materials.configurationGeneration();
        const auto transcriptGeneration = transcript.configurationGeneration();

        ShownWindow shown;
        QVERIFY(shown.isReady());
        auto *monitor = new AudioWorkspacePlaybackWindowTerminalMonitor(shown.window.contentItem());
        monitor->setLifetimeOwner(&lifetime);
        QVERIFY(!lifetime.isTerminated());
        shown.window.close();
        // The monitor goes away after the close but before delivery, so the pending action has to
        // outlive it.
        delete monitor;
        settle();
        QVERIFY(lifetime.isTerminated());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(materials.configurationGeneration(), materialsGeneration + 1);
        QCOMPARE(transcript.configurationGeneration(), transcriptGeneration + 1);

        // Terminating again is a no-op: no signal, and neither player's generation moves a second
        // time.
        lifetime.terminate();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(materials.configurationGeneration(), materialsGeneration + 1);
        QCOMPARE(transcript.configurationGeneration(), transcriptGeneration + 1);
    }
};

TAVLIN_TEST(PlaybackWindowMonitorsTest)

} // namespace playback_window_monitors_test

#include "PlaybackWindowMonitorsTest.moc"
