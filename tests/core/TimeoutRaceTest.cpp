/*
 * Races an operation against a time-out under a caller's stop token. A table drives the first
 * test: its rows choose whether the operation is released, how the time-out ends and when the
 * caller stops, and name the expected outcome. That outcome is a value, exceeded or cancelled,
 * while an exception from the operation passes through to the awaiter. After the race, the test
 * also checks that the loser received a stop.
 */
#include "core/TimeoutRace.h"
#include "core/Sleep.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace timeout_race_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

enum class TimeoutKind { sleeps, endsAtOnce, failsCancelledAtOnce };
enum class CallerStop { never, beforeTheCall, fromAnotherThreadMidRace };
using Outcome = std::expected<int, TimeoutRaceFailure>;

// Shared by both coroutines and the test, since a losing coroutine may go on after the race has
// returned.
struct Probe
{
    bool operationStarted = false;
    bool operationEnded = false;
    bool operationSawStop = false;
    std::optional<Cancellable<void>> timeoutSlept;
};

} // namespace

class TimeoutRaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstOutcomeSettlesTheRace_data()
    {
        QTest::addColumn<bool>("operationEnds");
        QTest::addColumn<TimeoutKind>("timeoutKind");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<CallerStop>("callerStop");
        QTest::addColumn<Outcome>("expected");

        const Outcome exceeded = std::unexpected(TimeoutRaceFailure::exceeded);
        const Outcome stopped = std::unexpected(TimeoutRaceFailure::cancelled);
        // A time-out that sleeps and loses outlasts what a prompt end takes.
        const int losing = int(test::outlastsPrompt().count());
        // The operation is released after 10 ms, before the losing time-out can elapse, so 42
        // comes first.
        QTest::newRow("operation wins")
            << true << TimeoutKind::sleeps << losing << CallerStop::never << Outcome(42);
        // The operation is not released until the race is over, so the 10 ms time-out has to end
        // it.
        QTest::newRow("time-out wins") << false << TimeoutKind::sleeps << 10 << CallerStop::never << exceeded;
        QTest::newRow("caller stopped mid-race")
            << false << TimeoutKind::sleeps << losing << CallerStop::fromAnotherThreadMidRace << stopped;
        // operationEnds is true, yet the operation must not start: the early stop decides the race
        // alone.
        QTest::newRow("caller stopped before the call")
            << true << TimeoutKind::sleeps << losing << CallerStop::beforeTheCall << stopped;
        QTest::newRow("time-out ends at once")
            << false << TimeoutKind::endsAtOnce << 0 << CallerStop::never << exceeded;
        // A time-out that fails is told apart from one that elapses: the race reports cancelled,
        // not exceeded.
        QTest::newRow("time-out fails with cancelled")
            << false << TimeoutKind::failsCancelledAtOnce << 0 << CallerStop::never << stopped;
    }

    void firstOutcomeSettlesTheRace()
    {
        QFETCH(bool, operationEnds);
        QFETCH(TimeoutKind, timeoutKind);
        QFETCH(int, timeoutMs);
        QFETCH(CallerStop, callerStop);
        QFETCH(Outcome, expected);

        auto probe = std::make_shared<Probe>();
        // The operation ignores its stop token: one that is held back ends with a result only
        // when released, after the race has been decided.
        OneShot<bool> release;
        if (operationEnds)
            QTimer::singleShot(10ms, [release] { release.set(true); });
        auto operation = [probe, release](std::stop_token stop) -> QCoro::Task<int> {
            probe->operationStarted = true;
            co_await release.wait();
            // Read after the release, so for a losing operation it shows the stop that the race
            // sent once it was decided.
            probe->operationSawStop = stop.stop_requested();
            probe->operationEnded = true;
            co_return 42;
        };
        auto timeout = [probe, timeoutKind,
                        timeoutMs](std::stop_token stop) -> QCoro::Task<Cancellable<void>> {
            if (timeoutKind == TimeoutKind::endsAtOnce)
                co_return Cancellable<void>();
            if (timeoutKind == TimeoutKind::failsCancelledAtOnce)
                co_return std::unexpected(cancelled);
            const Cancellable<void> slept = co_await sleepFor(std::chrono::milliseconds(timeoutMs), stop);
            probe->timeoutSlept = slept;
            co_return slept;
        };

        std::stop_source caller;
        if (callerStop == CallerStop::beforeTheCall)
            caller.request_stop();
        std::thread stopper;
        if (callerStop == CallerStop::fromAnotherThreadMidRace) {
            stopper = std::thread([caller]() mutable {
                std::this_thread::sleep_for(20ms);
                caller.request_stop();
            });
        }

        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = QCoro::waitFor(raceTimeout<int>(caller.get_token(), timeout, operation));
        // Joined before the comparisons: a failing QCOMPARE returns from the function, and
        // destroying a joinable std::thread terminates the process.
        if (stopper.joinable())
            stopper.join();

        QCOMPARE(outcome, expected);
        // With the caller stopped beforehand, the operation is not entered at all.
        QCOMPARE(probe->operationStarted, callerStop != CallerStop::beforeTheCall);
        // Entered by the rows that hold the operation back: the elapsed time-out, the stop in
        // mid-race and the two time-outs that end at once.
        if (probe->operationStarted && !probe->operationEnded) {
            // The race returned without waiting for the losing operation, and stopped it;
            // its late result changes nothing.
            release.set(true);
            QVERIFY(QTest::qWaitFor([probe] { return probe->operationEnded; }, 1000));
            QVERIFY(probe->operationSawStop);
        }
        // Of the rows, the one won by the operation is the one with a value here.
        if (outcome && timeoutKind == TimeoutKind::sleeps) {
            // The losing time-out was stopped rather than left to run out.
            QVERIFY(QTest::qWaitFor([probe] { return probe->timeoutSlept.has_value(); }, 1000));
            QCOMPARE(*probe->timeoutSlept, Cancellable<void>(std::unexpected(cancelled)));
            QVERIFY(clock.elapsed() < test::promptBound().count());
        }
    }

    void operationExceptionReachesTheAwaiter()
    {
        auto awaitRace = []() -> QCoro::Task<bool> {
            try {
                // This call gives a duration in place of a time-out coroutine.
                co_await raceTimeout<int>(std::stop_token(), test::outlastsPrompt(),
                                          [](std::stop_token stop) -> QCoro::Task<int> {
                                              // Suspends first, so the exception is thrown with
                                              // the race under way and must cross from the
                                              // operation to the coroutine awaiting the race.
                                              co_await sleepFor(5ms, stop);
                                              throw std::runtime_error("operation failed");
                                          });
            } catch (const std::runtime_error &) {
                co_return true;
            }
            co_return false;
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(awaitRace()));
        // The exception ends the race early; the time-out is not waited out.
        QVERIFY(clock.elapsed() < test::promptBound().count());
    }
};

TAVLIN_TEST(TimeoutRaceTest)

} // namespace timeout_race_test

#include "TimeoutRaceTest.moc"
#include "support/TestTime.h"
