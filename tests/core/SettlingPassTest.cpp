#include "core/SettlingPass.h"

#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace settling_pass_test {

using namespace tavlin;

namespace {

// An owner whose evaluation counts its goes round and how deep they nest; each go may do more.
struct Owner
{
    QObject context;
    int goes = 0;
    int depth = 0;
    int deepest = 0;
    int published = 0;
    std::function<void()> duringAGo;
    std::function<bool()> proceed;
    SettlingPass pass{&context, [this] { evaluate(); }};

    void evaluate()
    {
        const bool ran = pass.run(
            [this] {
                ++goes;
                deepest = std::max(deepest, ++depth);
                if (duringAGo)
                    duringAGo();
                --depth;
            },
            proceed);
        if (ran)
            ++published;
    }
};

} // namespace

class SettlingPassTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsOutsideAPassRunOnceOnTheNextTurn()
    {
        Owner owner;
        for (int i = 0; i < 4; ++i)
            owner.pass.request();
        QCOMPARE(owner.goes, 0);
        QVERIFY(owner.pass.isPending());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(owner.goes, 1);
        QCOMPARE(owner.published, 1);
        QVERIFY(!owner.pass.isPending());

        // An evaluation of the owner's own covers the turn asked for before it.
        owner.pass.request();
        owner.evaluate();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(owner.goes, 2);
        QCOMPARE(owner.published, 2);
    }

    // A pass that asks again during itself, by a request or by evaluating directly, goes round once
    // more for each go that asked, never nested and never left for another turn.
    void aPassThatAsksAgainGoesRoundOnceMore_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("request") << false;
        QTest::newRow("direct evaluation") << true;
    }
    void aPassThatAsksAgainGoesRoundOnceMore()
    {
        QFETCH(bool, direct);
        Owner owner;
        owner.duringAGo = [&] {
            if (owner.goes > 2)
                return;
            // Twice in one go still costs a single go more.
            for (int i = 0; i < 2; ++i)
                direct ? owner.evaluate() : owner.pass.request();
        };
        owner.evaluate();
        QCOMPARE(owner.goes, 3);
        QCOMPARE(owner.deepest, 1);
        QCOMPARE(owner.published, 1);
        QVERIFY(!owner.pass.isRunning());
        QVERIFY(!owner.pass.isPending());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(owner.goes, 3);

        // Once the pass is over, a request is the next turn's again.
        owner.pass.request();
        QVERIFY(owner.pass.isPending());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(owner.goes, 4);
    }

    // An evaluation the owner declines clears the turn asked for; during a pass it is not consulted.
    void aDeclinedEvaluationRunsNothingAndClearsTheTurn()
    {
        Owner owner;
        bool allowed = false;
        int asked = 0;
        owner.proceed = [&] {
            ++asked;
            return allowed;
        };
        owner.pass.request();
        owner.evaluate();
        QCOMPARE(owner.goes, 0);
        QCOMPARE(owner.published, 0);
        QVERIFY(!owner.pass.isPending());
        QVERIFY(!owner.pass.isRunning());

        allowed = true;
        owner.duringAGo = [&] {
            if (owner.goes == 1) {
                allowed = false;
                owner.evaluate();
            }
        };
        owner.evaluate();
        QCOMPARE(owner.goes, 2);
        QCOMPARE(asked, 2);
    }

    void aRetiredPassTakesNoRequests()
    {
        Owner owner;
        owner.pass.request();
        owner.pass.retire();
        QVERIFY(owner.pass.isRetired());
        QVERIFY(!owner.pass.isPending());
        owner.pass.request();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(owner.goes, 0);

        // Retired during a pass, a request in it no longer sends it round. Whether a retired owner
        // still evaluates is its own choice: the pass runs when asked to directly, and a direct
        // evaluation during it still sends it round.
        Owner running;
        running.duringAGo = [&] {
            if (running.goes == 1) {
                running.pass.retire();
                running.pass.request();
            } else if (running.goes == 2) {
                running.evaluate();
            }
        };
        running.evaluate();
        QCOMPARE(running.goes, 1);
        running.evaluate();
        QCOMPARE(running.goes, 3);
        QVERIFY(!running.pass.isPending());
    }

    void nothingRunsOnceTheContextIsGone()
    {
        int goes = 0;
        auto context = std::make_unique<QObject>();
        SettlingPass pass(context.get(), [&] { pass.run([&] { ++goes; }); });
        pass.request();
        context.reset();
        pass.request();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(goes, 0);
    }
};

TAVLIN_TEST(SettlingPassTest)

} // namespace settling_pass_test

#include "SettlingPassTest.moc"
