/*
 * Checks how an event bus hands published events to subscribers that read from separate streams.
 * Events are tagged with a number on the way in and reduced to that number on the way out, so
 * delivery and order become integer comparisons. QCoro::waitFor spins the event loop until a read
 * finishes, which is what lets a single-shot timer fire while a reader waits.
 */
#include "engine/EventBus.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QTimer>

#include <thread>

namespace event_bus_test {

using namespace tavlin;

namespace {

SidecarEvent numbered(int n)
{
    return SidecarEvent{1, std::nullopt, SidecarEvent::Type::event, {{QStringLiteral("n"), n}}};
}

// Gives -1 for an ended stream, which no test publishes as a number.
int numberOf(const std::optional<SidecarEvent> &event)
{
    return event ? int(*event->payload.at(QStringLiteral("n")).asInteger()) : -1;
}

} // namespace

class EventBusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishingWithoutSubscribersDeliversNothing()
    {
        EventBus bus;
        bus.publish(numbered(1));
        // Subscribing between the two publications shows that nothing is replayed: the first read
        // must give 2, not 1.
        const auto stream = bus.subscribe();
        bus.publish(numbered(2));
        QCOMPARE(numberOf(QCoro::waitFor(stream->next())), 2);
    }

    void everySubscriberGetsEveryLaterEventInOrder()
    {
        EventBus bus;
        const auto first = bus.subscribe();
        bus.publish(numbered(1));
        const auto second = bus.subscribe();
        // Publications from another thread are buffered until the readers get to them.
        std::thread publisher([&bus] {
            for (int n = 2; n <= 500; ++n)
                bus.publish(numbered(n));
        });
        // With all publishing done before the first read, neither stream may lose events for lack
        // of a waiting reader.
        publisher.join();
        for (int n = 1; n <= 500; ++n)
            QCOMPARE(numberOf(QCoro::waitFor(first->next())), n);
        for (int n = 2; n <= 500; ++n)
            QCOMPARE(numberOf(QCoro::waitFor(second->next())), n);
    }

    void aWaitingReaderWakesOnPublication()
    {
        EventBus bus;
        const auto stream = bus.subscribe();
        // The timer can fire only once waitFor spins the event loop, so the read is already
        // pending when 7 is published.
        QTimer::singleShot(20, [&bus] { bus.publish(numbered(7)); });
        QCOMPARE(numberOf(QCoro::waitFor(stream->next())), 7);
    }

    void cancellingAReadEndsTheStreamAndItsSubscription()
    {
        EventBus bus;
        const auto cancelled = bus.subscribe();
        const auto other = bus.subscribe();
        std::stop_source stop;
        QTimer::singleShot(20, [&stop] { stop.request_stop(); });
        QCOMPARE(QCoro::waitFor(cancelled->next(stop.get_token())), std::nullopt);
        QVERIFY(cancelled->isEnded());
        QCOMPARE(bus.subscriberCount(), 1);
        bus.publish(numbered(3));
        // This read passes no stop token and still gives nullopt: the cancelled stream stays
        // ended, while event 3 reaches the other one.
        QCOMPARE(QCoro::waitFor(cancelled->next()), std::nullopt);
        QCOMPARE(numberOf(QCoro::waitFor(other->next())), 3);
    }

    void discardingAStreamRemovesItsSubscription()
    {
        EventBus bus;
        auto stream = bus.subscribe();
        bus.publish(numbered(1));
        QCOMPARE(bus.subscriberCount(), 1);
        // Destroying the stream is enough to unsubscribe; no cancelled read is needed.
        stream.reset();
        QCOMPARE(bus.subscriberCount(), 0);
        bus.publish(numbered(2));
    }

    void theSharedBusIsOne() { QCOMPARE(&EventBus::shared(), &EventBus::shared()); }
};

TAVLIN_TEST(EventBusTest)

} // namespace event_bus_test

#include "EventBusTest.moc"
