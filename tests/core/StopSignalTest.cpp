/*
 * Checks a QObject that turns a stop on a std::stop_token into a Qt signal. The stop may come on
 * another thread, yet the signal must arrive once, through the event loop, on the thread the
 * object belongs to. The second test races destruction against the stop, which must leave no
 * emission behind.
 */
#include "core/StopSignal.h"

#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace stop_signal_test {

using namespace tavlin;

enum class StopFrom { beforeConstruction, sameThread, otherThread };

class StopSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emitsOnceQueuedOnItsOwnThread_data()
    {
        QTest::addColumn<StopFrom>("from");
        QTest::newRow("stopped before construction") << StopFrom::beforeConstruction;
        QTest::newRow("stopped on its thread") << StopFrom::sameThread;
        QTest::newRow("stopped from another thread") << StopFrom::otherThread;
    }

    void emitsOnceQueuedOnItsOwnThread()
    {
        QFETCH(StopFrom, from);
        std::stop_source source;
        if (from == StopFrom::beforeConstruction)
            source.request_stop();

        // With a token stopped beforehand the emission has to be queued: nothing is connected
        // until the lines below, so a signal sent from the constructor would be lost.
        StopSignal signal(source.get_token());
        QThread *emittedOn = nullptr;
        connect(&signal, &StopSignal::stopRequested, this,
                [&emittedOn] { emittedOn = QThread::currentThread(); });
        QSignalSpy spy(&signal, &StopSignal::stopRequested);

        if (from == StopFrom::sameThread)
            source.request_stop();
        else if (from == StopFrom::otherThread)
            std::thread([source]() mutable { source.request_stop(); }).join();

        // The flag is already up while the signal still waits for the event loop.
        QVERIFY(signal.isStopRequested());
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 1000);
        QCOMPARE(emittedOn, QThread::currentThread());
        // A stop state changes once, so a second request gives no second signal.
        source.request_stop();
        QTest::qWait(5);
        QCOMPARE(spy.count(), 1);
    }

    void destroyingWhileTheTokenFiresIsSafe()
    {
        int emitted = 0;
        for (int round = 0; round < 300; ++round) {
            std::stop_source source;
            auto signal = std::make_unique<StopSignal>(source.get_token());
            connect(signal.get(), &StopSignal::stopRequested, this, [&emitted] { ++emitted; });
            std::thread stopper([source]() mutable { source.request_stop(); });
            // Odd rounds yield first, which varies whether the stop or the destruction gets ahead.
            if (round % 2)
                QThread::yieldCurrentThread();
            signal.reset();
            stopper.join();
        }
        QCoreApplication::processEvents();
        // No events were processed during the rounds, so a queued emission was still undelivered
        // when its signal object went, and it must go with it.
        QCOMPARE(emitted, 0);

        std::stop_source later;
        auto signal = std::make_unique<StopSignal>(later.get_token());
        signal.reset();
        later.request_stop(); // no callback is left behind
        QCoreApplication::processEvents();
    }
};

TAVLIN_TEST(StopSignalTest)

} // namespace stop_signal_test

#include "StopSignalTest.moc"
