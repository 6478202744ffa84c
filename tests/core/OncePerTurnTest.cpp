/*
 * Checks that requests made through a OncePerTurn collapse into one callback per event-loop turn.
 * sendPostedEvents() stands for a turn here, so a run can be observed between one statement and
 * the next. The callbacks change counters captured by reference, which are declared ahead of the
 * turn objects and so outlive them.
 */
#include "core/OncePerTurn.h"

#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace once_per_turn_test {

using namespace tavlin;

class OncePerTurnTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBurstOfRequestsRunsOnceOnTheNextTurn()
    {
        QObject context;
        int runs = 0;
        OncePerTurn turn(&context, [&] { ++runs; });
        for (int i = 0; i < 5; ++i)
            turn.request();
        QCOMPARE(runs, 0);
        QVERIFY(turn.isPending());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
        QVERIFY(!turn.isPending());

        // A request made during a run is the next turn's.
        OncePerTurn again(&context, [&] {
            // runs is already 1 here. The first turn makes it 2 and asks again, the second makes
            // it 3 and does not, so the third sendPostedEvents() finds nothing to run.
            ++runs;
            if (runs < 3)
                again.request();
        });
        again.request();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 3);
    }

    void aRunOfItsOwnCoversTheRequestedOne()
    {
        QObject context;
        int runs = 0;
        OncePerTurn turn(&context, [&] { ++runs; });
        turn.request();
        // Marking a run withdraws the pending request without calling the callback, hence the
        // count of 0.
        turn.markRun();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 0);

        // A request after the owner's own run is served, once, even with the earlier one posted.
        turn.request();
        turn.markRun();
        turn.request();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
        QVERIFY(!turn.isPending());
    }

    void nothingRunsAfterTheContextOrTheTurnIsGone()
    {
        int runs = 0;
        {
            auto context = std::make_unique<QObject>();
            OncePerTurn turn(context.get(), [&] { ++runs; });
            turn.request();
            // The context goes first while a request is pending; the request after it must do
            // nothing too.
            context.reset();
            turn.request();
        }
        QObject context;
        {
            OncePerTurn turn(&context, [&] { ++runs; });
            turn.request();
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 0);
    }

    void aRunMayEndItsOwner()
    {
        QObject context;
        int runs = 0;
        std::unique_ptr<OncePerTurn> turn;
        turn = std::make_unique<OncePerTurn>(&context, [&] {
            ++runs;
            // Destroys the OncePerTurn from inside its own callback, so its code must not touch
            // the object once the callback returns.
            turn.reset();
        });
        turn->request();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
        QVERIFY(!turn);
    }
};

TAVLIN_TEST(OncePerTurnTest)

} // namespace once_per_turn_test

#include "OncePerTurnTest.moc"
