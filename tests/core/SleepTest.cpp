/*
 * Runs sleepFor() to its end, stops it midway and starts it already stopped. A sleep that runs out
 * yields a value, a stopped one yields the cancelled error, and a clock tells a prompt end from a
 * sleep that ran its full length.
 */
#include "core/Sleep.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

namespace sleep_test {

using namespace tavlin;
using namespace std::chrono_literals;

class SleepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elapsesAfterItsDuration()
    {
        QElapsedTimer clock;
        clock.start();
        const Cancellable<void> slept = QCoro::waitFor(sleepFor(30ms, std::stop_token()));
        QVERIFY(slept.has_value());
        // elapsed() counts whole milliseconds, so the bound leaves one millisecond of slack under
        // the 30 asked for.
        QVERIFY(clock.elapsed() >= 29);
    }

    void stopFromAnotherThreadEndsItPromptly()
    {
        std::stop_source source;
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<Cancellable<void>> sleeping = sleepFor(test::outlastsPrompt(), source.get_token());
        // The copied source shares its stop state with the one the token came from.
        std::thread stopper([source]() mutable {
            std::this_thread::sleep_for(20ms);
            source.request_stop();
        });
        const Cancellable<void> slept = QCoro::waitFor(sleeping);
        stopper.join();
        QCOMPARE(slept, Cancellable<void>(std::unexpected(cancelled)));
        QVERIFY(clock.elapsed() < test::promptBound().count());
    }

    void alreadyStoppedFailsWithoutWaiting()
    {
        std::stop_source source;
        source.request_stop();
        QCoro::Task<Cancellable<void>> sleeping = sleepFor(10s, source.get_token());
        // Checked before an event loop runs, so the 10 s sleep cannot have suspended.
        QVERIFY(sleeping.isReady());
        QCOMPARE(QCoro::waitFor(sleeping), Cancellable<void>(std::unexpected(cancelled)));
    }
};

TAVLIN_TEST(SleepTest)

} // namespace sleep_test

#include "SleepTest.moc"
#include "support/TestTime.h"
