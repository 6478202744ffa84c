/*
 * Checks that a flow slot lets just its current run deliver a result. Starting again or cancelling
 * makes the earlier generation stale at once, while the old task may still be running. The second
 * test destroys the slot and expects its task to stop early.
 */
#include "core/FlowGeneration.h"
#include "core/Sleep.h"

#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QList>
#include <QTest>

#include <memory>
#include <optional>

namespace flow_slot_test {

using namespace tavlin;
using namespace std::chrono_literals;

class FlowSlotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheCurrentRunAppliesItsResult_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QList<int>>("applied");
        QTest::newRow("restarted") << true << QList<int>{2};
        QTest::newRow("cancelled") << false << QList<int>{};
    }

    void onlyTheCurrentRunAppliesItsResult()
    {
        QFETCH(bool, restart);
        QFETCH(QList<int>, applied);

        FlowSlot slot;
        // Shared ownership keeps the list alive for as long as a run may still append to it.
        auto results = std::make_shared<QList<int>>();
        // The body ignores its token on purpose: its result arrives late either way.
        auto start = [&slot, results](int value) {
            return slot.start("flow",
                              [&slot, results, value](std::stop_token,
                                                      FlowGeneration::Value generation) -> QCoro::Task<void> {
                                  // A default stop_token can never be stopped, so the sleep lasts
                                  // its full 20 ms and the generation check alone holds back the
                                  // stale value.
                                  co_await sleepFor(20ms, std::stop_token());
                                  if (slot.isCurrent(generation))
                                      results->append(value);
                              });
        };

        const FlowGeneration::Value first = start(1);
        const TaskHandle firstTask = slot.task();
        QVERIFY(slot.isCurrent(first));
        QVERIFY(slot.isRunning());
        if (restart)
            QVERIFY(start(2) != first);
        else
            slot.cancel();

        QVERIFY(firstTask.isCancelled());
        QVERIFY(!slot.isCurrent(first));
        // Both runs must end before the comparison, or a wrongly applied late value would go
        // unseen.
        QCoro::waitFor(firstTask.waitForFinished());
        QCoro::waitFor(slot.task().waitForFinished());
        QCOMPARE(*results, applied);
    }

    void destroyingTheSlotCancelsItsTask()
    {
        auto slept = std::make_shared<std::optional<Cancellable<void>>>();
        // Declared outside the block so that the handle outlives the slot.
        TaskHandle task;
        {
            FlowSlot slot;
            slot.start("flow", [slept](std::stop_token stop, FlowGeneration::Value) -> QCoro::Task<void> {
                *slept = co_await sleepFor(test::outlastsPrompt(), stop);
            });
            task = slot.task();
        }
        QVERIFY(task.isCancelled());
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(task.waitForFinished());
        // The sleep has to be longer than this bound; otherwise one that simply ran out would look
        // like a cancelled one.
        QVERIFY(clock.elapsed() < test::promptBound().count());
        // The outer optional tells a body that never got past the sleep from one that resumed with
        // `cancelled`.
        QCOMPARE(*slept, std::optional<Cancellable<void>>(std::unexpected(cancelled)));
    }
};

TAVLIN_TEST(FlowSlotTest)

} // namespace flow_slot_test

#include "FlowSlotTest.moc"
#include "support/TestTime.h"
