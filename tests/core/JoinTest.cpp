/*
 * Runs joinAll over small child coroutines that sleep, and checks the order of results,
 * concurrency, the spread of a stop, and what one failing child does to its sibling. The children
 * record their progress in a shared Tally, which the tests read once QCoro::waitFor has run the
 * event loop until the join ends. Its counters have no lock, so the children must run on one
 * thread.
 */
#include "core/Join.h"
#include "core/Sleep.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QList>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace join_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

using Child = std::function<QCoro::Task<int>(std::stop_token)>;
using Slept = Cancellable<void>;

// An entry of -1 in startedWhenEnded, or an empty one in slept, means that the child has not got
// past its sleep. The lists are sized up front because children write to their own index.
struct Tally
{
    int started = 0;
    QList<int> startedWhenEnded; // per child, by index
    QList<std::optional<Slept>> slept;
    explicit Tally(int children) : startedWhenEnded(children, -1), slept(children) {}
};

Child sleepingChild(std::shared_ptr<Tally> tally, int index, std::chrono::milliseconds duration)
{
    // The captures live in the Child object and not in the coroutine frame, so that object must
    // outlive the task it returns. The stop token is a parameter and is copied into the frame.
    return [tally, index, duration](std::stop_token stop) -> QCoro::Task<int> {
        // Counting comes before the first suspension. Three children run one after another would
        // record 1, 2, 3 at their ends; started together they each record 3.
        ++tally->started;
        const Slept slept = co_await sleepFor(duration, stop);
        tally->slept[index] = slept;
        tally->startedWhenEnded[index] = tally->started;
        co_return slept ? index * 10 : -1;
    };
}

} // namespace

class JoinTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnsEveryResultInOrderRunningConcurrently()
    {
        auto tally = std::make_shared<Tally>(3);
        // The sleeps end in the order 1, 2, 0, so results gathered by completion would be 10, 20,
        // 0.
        const auto results = QCoro::waitFor(
            joinAll<int>(std::stop_token(), {sleepingChild(tally, 0, 40ms), sleepingChild(tally, 1, 5ms),
                                             sleepingChild(tally, 2, 20ms)}));
        QCOMPARE(results, Cancellable<std::vector<int>>(std::vector<int>{0, 10, 20}));
        // Even the quickest child ended only after all had started.
        QCOMPARE(tally->startedWhenEnded, QList<int>({3, 3, 3}));
    }

    void parentStopReachesEveryChild_data()
    {
        QTest::addColumn<bool>("stoppedBeforeTheJoin");
        QTest::newRow("stopped while running") << false;
        QTest::newRow("stopped before the join") << true;
    }

    void parentStopReachesEveryChild()
    {
        QFETCH(bool, stoppedBeforeTheJoin);
        auto tally = std::make_shared<Tally>(3);
        std::stop_source parent;
        if (stoppedBeforeTheJoin)
            parent.request_stop();
        else
            QTimer::singleShot(10ms, [parent]() mutable { parent.request_stop(); });

        QElapsedTimer clock;
        clock.start();
        const auto results = QCoro::waitFor(
            joinAll<int>(parent.get_token(), {sleepingChild(tally, 0, test::outlastsPrompt()),
                                              sleepingChild(tally, 1, test::outlastsPrompt()),
                                              sleepingChild(tally, 2, test::outlastsPrompt())}));
        // A stopped join gives no partial results: the -1 that each cancelled child returns must
        // not appear in a vector.
        QCOMPARE(results, Cancellable<std::vector<int>>(std::unexpected(cancelled)));
        QVERIFY(clock.elapsed() < test::promptBound().count());
        if (stoppedBeforeTheJoin) {
            // With the stop already requested, no child may even begin.
            QCOMPARE(tally->started, 0);
        } else {
            const std::optional<Slept> stopped = Slept(std::unexpected(cancelled));
            QCOMPARE(tally->slept, QList<std::optional<Slept>>({stopped, stopped, stopped}));
        }
    }

    void failingChildLeavesItsSiblingsRunning_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("error value") << false;
        QTest::newRow("exception") << true;
    }

    void failingChildLeavesItsSiblingsRunning()
    {
        QFETCH(bool, throws);
        auto tally = std::make_shared<Tally>(2);
        // The co_return makes this a coroutine on both paths, so the exception travels in the task
        // and appears where the task is awaited, not at the call.
        Child failing = [throws](std::stop_token) -> QCoro::Task<int> {
            if (throws)
                throw std::runtime_error("child failed");
            co_return -1;
        };

        // Turns an exception into an empty optional, so both rows can be checked after the wait.
        auto join = [](std::vector<Child> children) -> QCoro::Task<std::optional<std::vector<int>>> {
            try {
                auto joined = co_await joinAll<int>(std::stop_token(), std::move(children));
                co_return joined ? std::optional(*joined) : std::nullopt;
            } catch (const std::runtime_error &) {
                co_return std::nullopt;
            }
        };
        const auto results = QCoro::waitFor(join({failing, sleepingChild(tally, 1, 20ms)}));

        // The join has ended by now, so a full sleep recorded here shows that it waited for the
        // sibling even when the other child threw.
        QCOMPARE(tally->slept[1], std::optional<Slept>(Slept()));
        if (throws)
            QVERIFY(!results);
        else
            QCOMPARE(results, std::optional(std::vector<int>{-1, 10}));
    }
};

TAVLIN_TEST(JoinTest)

} // namespace join_test

#include "JoinTest.moc"
#include "support/TestTime.h"
