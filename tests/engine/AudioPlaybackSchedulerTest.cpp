/*
 * Checks the sleep that AudioPlaybackScheduler::monotonic() supplies, called through its
 * sleepOperation member. Lengths are given in fractional seconds; the outcome is a value when the
 * sleep elapses and cancelled when the token stops it.
 */
#include "engine/AudioPlaybackScheduler.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

#include <limits>
#include <thread>

namespace audio_playback_scheduler_test {

using namespace tavlin;
using namespace std::chrono_literals;

using Seconds = AudioPlaybackScheduler::Seconds;

class AudioPlaybackSchedulerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultSleepElapses()
    {
        const AudioPlaybackScheduler scheduler = AudioPlaybackScheduler::monotonic();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(QCoro::waitFor(scheduler.sleepOperation(Seconds(0.1), std::stop_token())).has_value());
        // 0.1 s is 100 ms; the clock reads in whole milliseconds, so one is left as slack.
        QVERIFY(clock.elapsed() >= 99);

        // Durations without a length do not wait.
        for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
            // Zero, a negative length and NaN must each give a value promptly. NaN fails ordered
            // comparisons, so a check such as seconds <= 0 would not catch it.
            clock.restart();
            QVERIFY(
                QCoro::waitFor(scheduler.sleepOperation(Seconds(seconds), std::stop_token())).has_value());
            QVERIFY(clock.elapsed() < test::promptBound().count());
        }
    }

    void defaultSleepEndsPromptlyWhenStopped()
    {
        const AudioPlaybackScheduler scheduler = AudioPlaybackScheduler::monotonic();
        std::stop_source source;
        QElapsedTimer clock;
        clock.start();
        // The cast is needed because sleepOperation takes fractional seconds.
        QCoro::Task<Cancellable<void>> sleeping = scheduler.sleepOperation(
            std::chrono::duration_cast<Seconds>(test::outlastsPrompt()), source.get_token());
        std::thread stopper([source]() mutable {
            std::this_thread::sleep_for(20ms);
            source.request_stop();
        });
        const Cancellable<void> slept = QCoro::waitFor(sleeping);
        stopper.join();
        QCOMPARE(slept, Cancellable<void>(std::unexpected(cancelled)));
        QVERIFY(clock.elapsed() < test::promptBound().count());

        // The source stays stopped from the part above, so this 30 s sleep is ready without
        // waiting.
        QCoro::Task<Cancellable<void>> stopped = scheduler.sleepOperation(Seconds(30), source.get_token());
        QVERIFY(stopped.isReady());
        QCOMPARE(QCoro::waitFor(stopped), Cancellable<void>(std::unexpected(cancelled)));
    }
};

TAVLIN_TEST(AudioPlaybackSchedulerTest)

} // namespace audio_playback_scheduler_test

#include "AudioPlaybackSchedulerTest.moc"
#include "support/TestTime.h"
