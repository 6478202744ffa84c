/*
 * Covers starting coroutines as tasks and steering them through a TaskHandle. launchTask() runs
 * its body on the main thread, at once when called there and through the event loop when called
 * from elsewhere; startNamedTask() defers the body and may put it on a shared pool. Bodies that
 * report results do so through objects held by shared_ptr, since they can outlive the frame that
 * started them. The two launchers differ on a cancel that precedes the start: the first skips the
 * body, the second runs it with the stop already requested.
 */
#include "core/TaskLauncher.h"
#include "core/Sleep.h"

#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace task_launcher_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

// slept stays empty until the body gets past its wait, which tells a body that never resumed from
// one whose sleep was cancelled.
struct Probe
{
    bool ran = false;
    QThread *ranOn = nullptr;
    std::optional<Cancellable<void>> slept;
    QString text;
};

// The body outlives this function's frame and keeps what it captured.
TaskHandle startRecorder(std::shared_ptr<Probe> probe, QString text)
{
    // text is read after the suspension, when this frame is gone, so the closure has to live as
    // long as the coroutine that reads its captures.
    return launchTask("recorder", [probe, text](std::stop_token stop) -> QCoro::Task<void> {
        probe->slept = co_await sleepFor(test::outlastsPrompt(), stop);
        probe->text = text;
    });
}

} // namespace

class TaskLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionIsLoggedAndTheTaskFinishes_data()
    {
        QTest::addColumn<bool>("afterSuspension");
        QTest::addColumn<bool>("standardException");
        QTest::newRow("before the first suspension") << false << true;
        QTest::newRow("after a suspension") << true << true;
        QTest::newRow("not a std::exception") << true << false;
    }

    void exceptionIsLoggedAndTheTaskFinishes()
    {
        QFETCH(bool, afterSuspension);
        QFETCH(bool, standardException);
        // Installed before the launch because the first row throws inside launchTask(). The match
        // is on the whole text, so a message that included the exception's own wording would fail
        // the test.
        QTest::ignoreMessage(QtWarningMsg, "task thrower ended with an exception");

        const TaskHandle task = launchTask(
            "thrower", [afterSuspension, standardException](std::stop_token stop) -> QCoro::Task<void> {
                if (afterSuspension)
                    co_await sleepFor(1ms, stop);
                if (standardException)
                    throw std::runtime_error("secret detail");
                throw 42;
            });
        // Without a suspension the body has thrown and ended before launchTask() returns; with
        // one, the 1 ms sleep still needs the event loop.
        QCOMPARE(task.isFinished(), !afterSuspension);
        QCoro::waitFor(task.waitForFinished());
        QVERIFY(task.isFinished());
        // Ending by an exception does not count as cancelled.
        QVERIFY(!task.isCancelled());
    }

    void launchedFromAnotherThreadRunsOnTheMainThread_data()
    {
        QTest::addColumn<bool>("cancelBeforeStart");
        QTest::newRow("runs") << false;
        QTest::newRow("cancelled before it started") << true;
    }

    void launchedFromAnotherThreadRunsOnTheMainThread()
    {
        QFETCH(bool, cancelBeforeStart);
        auto probe = std::make_shared<Probe>();
        TaskHandle task;
        std::thread([&task, probe, cancelBeforeStart] {
            task = launchTask("posted", [probe](std::stop_token) -> QCoro::Task<void> {
                probe->ran = true;
                probe->ranOn = QThread::currentThread();
                co_return;
            });
            // The main thread is blocked in join() here, so the posted body cannot start before
            // this cancel.
            if (cancelBeforeStart)
                task.cancel();
        }).join();

        QVERIFY(!task.isFinished());
        QVERIFY(QTest::qWaitFor([&task] { return task.isFinished(); }, 1000));
        // A body cancelled before its start is not entered, yet its task still finishes.
        QCOMPARE(probe->ran, !cancelBeforeStart);
        if (!cancelBeforeStart)
            QCOMPARE(probe->ranOn, QCoreApplication::instance()->thread());
        QCOMPARE(task.isCancelled(), cancelBeforeStart);
    }

    void cancelEndsTheBodysWaitPromptly()
    {
        auto probe = std::make_shared<Probe>();
        const TaskHandle task = startRecorder(probe, QStringLiteral("kept"));
        QVERIFY(!task.isFinished());
        QVERIFY(!task.stopToken().stop_requested());

        QElapsedTimer clock;
        clock.start();
        // The lambda's copy of the handle cancels the same task that the original waits for.
        QTimer::singleShot(10ms, [task] { task.cancel(); });
        QCoro::waitFor(task.waitForFinished());

        QVERIFY(clock.elapsed() < test::promptBound().count());
        QVERIFY(task.isFinished());
        QVERIFY(task.isCancelled());
        QVERIFY(task.stopToken().stop_requested());
        QCOMPARE(probe->slept, std::optional<Cancellable<void>>(std::unexpected(cancelled)));
        QCOMPARE(probe->text, QStringLiteral("kept"));
    }

    void namedTaskStartsOnItsExecutorAfterTheCallerReturns_data()
    {
        QTest::addColumn<bool>("mainThread");
        QTest::addColumn<bool>("cancelBeforeStart");
        QTest::newRow("main thread") << true << false;
        QTest::newRow("main thread, cancelled before it started") << true << true;
        QTest::newRow("shared pool") << false << false;
        QTest::newRow("shared pool, cancelled before it started") << false << true;
    }

    void namedTaskStartsOnItsExecutorAfterTheCallerReturns()
    {
        QFETCH(bool, mainThread);
        QFETCH(bool, cancelBeforeStart);
        // The members are atomic because the body may write on a pool thread while the test reads
        // ran.
        struct Seen
        {
            std::atomic<bool> ran = false;
            std::atomic<bool> sawStop = false;
            std::atomic<QThread *> ranOn = nullptr;
        };
        auto seen = std::make_shared<Seen>();
        // Keeps the pool busy until the handle exists, so cancelling comes first there too.
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();

        const TaskHandle task = startNamedTask(
            std::nullopt, std::nullopt, mainThread ? TaskIsolation::mainThread : TaskIsolation::none,
            [seen, opened, mainThread](std::stop_token stop) -> QCoro::Task<void> {
                // Blocking is for the pool alone: on the main thread the body is held back by the
                // event loop, which does not turn until qWaitFor().
                if (!mainThread)
                    opened.wait();
                seen->ranOn = QThread::currentThread();
                seen->sawStop = stop.stop_requested();
                seen->ran = true;
                co_return;
            });
        if (cancelBeforeStart)
            task.cancel();
        QVERIFY(!seen->ran);
        QVERIFY(!task.isFinished());
        gate.set_value();

        QVERIFY(QTest::qWaitFor([&task] { return task.isFinished(); }, 2000));
        // Holds for the cancelled rows too, so a body that should do nothing after a cancel has to
        // check its token itself.
        QVERIFY(seen->ran);
        QCOMPARE(seen->sawStop.load(), cancelBeforeStart);
        QThread *mainLoop = QCoreApplication::instance()->thread();
        // Compares two booleans, so one line checks both executors: true with true on the main
        // thread, false with false on the pool.
        QCOMPARE(seen->ranOn.load() == mainLoop, mainThread);
    }

    void namedTaskKeepsItsNameAndPriority()
    {
        const TaskHandle plain = startNamedTask(std::nullopt, std::nullopt, [](std::stop_token) -> QCoro::Task<void> {
            co_return;
        });
        QVERIFY(!plain.hasName());
        QCOMPARE(plain.priority(), std::nullopt);

        const TaskHandle named =
            startNamedTask(QStringLiteral("portable-xml-\u00e9"), TaskPriority::utility, TaskIsolation::none,
                           [](std::stop_token) -> QCoro::Task<void> { co_return; });
        QVERIFY(named.hasName());
        // The name ends in a non-ASCII letter, so this also shows that name() holds UTF-8.
        QCOMPARE(QString::fromUtf8(named.name()), QStringLiteral("portable-xml-\u00e9"));
        QCOMPARE(named.priority(), std::optional(TaskPriority::utility));
        QVERIFY(QTest::qWaitFor([&] { return plain.isFinished() && named.isFinished(); }, 2000));
    }

    void defaultHandleIsAFinishedTask()
    {
        const TaskHandle none;
        // No task stands behind this handle; cancelling it changes nothing and waiting on it does
        // not suspend.
        none.cancel();
        QVERIFY(none.isFinished());
        QVERIFY(none.waitForFinished().isReady());
    }
};

TAVLIN_TEST(TaskLauncherTest)

} // namespace task_launcher_test

#include "TaskLauncherTest.moc"
#include "support/TestTime.h"
