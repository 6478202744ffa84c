/*
 * Exercises a value that can be set once and awaited by a coroutine. A helper coroutine awaits the
 * shot and reports both the value and the thread it resumed on; the tests set the shot before or
 * after that coroutine starts waiting and compare.
 */
#include "core/OneShot.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace one_shot_test {

using namespace tavlin;

namespace {

struct Resumed
{
    int value = -1;
    QThread *thread = nullptr;
};

// Takes the shot by value: the caller sets its own copy and this one resumes, so copies share one
// state.
QCoro::Task<Resumed> awaitValue(OneShot<int> shot)
{
    const int value = co_await shot.wait();
    co_return Resumed{value, QThread::currentThread()};
}

} // namespace

class OneShotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstSetFromAnyThreadWinsAndResumesOnTheAwaitingThread()
    {
        OneShot<int> shot;
        QCoro::Task<Resumed> waiting = awaitValue(shot);
        QVERIFY(!waiting.isReady());

        std::atomic<int> winners = 0;
        // The loop sets 0 to 7, so -1 means that no setter won.
        std::atomic<int> winner = -1;
        std::vector<std::thread> setters;
        for (int i = 0; i < 8; ++i) {
            setters.emplace_back([&, i] {
                if (shot.set(i)) {
                    ++winners;
                    winner = i;
                }
            });
        }
        for (std::thread &setter : setters)
            setter.join();
        // Resumption goes through the event loop, never from inside set().
        QVERIFY(!waiting.isReady());

        const Resumed resumed = QCoro::waitFor(waiting);
        QCOMPARE(winners.load(), 1);
        QCOMPARE(resumed.value, winner.load());
        QCOMPARE(resumed.thread, QThread::currentThread());
    }

    void awaitingAfterSetDoesNotSuspend()
    {
        OneShot<int> shot;
        QVERIFY(shot.set(7));
        QVERIFY(!shot.set(8));
        QCoro::Task<Resumed> waiting = awaitValue(shot);
        // Ready without the event loop having run; the refused 8 leaves the first value in place.
        QVERIFY(waiting.isReady());
        QCOMPARE(QCoro::waitFor(waiting).value, 7);
    }
};

TAVLIN_TEST(OneShotTest)

} // namespace one_shot_test

#include "OneShotTest.moc"
