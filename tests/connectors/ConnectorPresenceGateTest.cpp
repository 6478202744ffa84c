/*
 * Drives LocalConnectorPresentationGate through its three calls and checks when it lets waiting
 * jobs be presented. observeIncoming turns jobs that were not there at the previous look into
 * pending news, noteWakeup records an explicit request, and takePresentation weighs both against
 * the jobs now waiting and the caller's permission. One table sets the gate's fields directly to
 * test the decision alone; the other tests make the calls in sequence, because the first look only
 * sets a baseline.
 */
#include "connectors/LocalConnectorPresentationGate.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace connector_presence_gate_test {

using namespace tavlin;

namespace {

QSet<QString> jobs(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace

class ConnectorPresenceGateTest : public QObject
{
    Q_OBJECT

private slots:
    // With permission, a wake-up needs at least one current job, while news needs a pending name
    // that is still in current. Without permission, neither trigger presents.
    void takePresentationDecides_data()
    {
        QTest::addColumn<QSet<QString>>("pending");
        QTest::addColumn<bool>("explicitWakeup");
        QTest::addColumn<QSet<QString>>("current");
        QTest::addColumn<bool>("mayPresent");
        QTest::addColumn<bool>("presents");

        QTest::newRow("news shown") << jobs({"a"}) << false << jobs({"a", "b"}) << true << true;
        QTest::newRow("news but sheet not allowed") << jobs({"a"}) << false << jobs({"a"}) << false << false;
        // Pending {a} and current {b} share no name, so the job that is waiting is not presented.
        QTest::newRow("pending not in current") << jobs({"a"}) << false << jobs({"b"}) << true << false;
        QTest::newRow("nothing new") << jobs({}) << false << jobs({"b"}) << true << false;
        QTest::newRow("wake-up with a job") << jobs({}) << true << jobs({"b"}) << true << true;
        QTest::newRow("wake-up without jobs") << jobs({}) << true << jobs({}) << true << false;
        QTest::newRow("wake-up but sheet not allowed") << jobs({}) << true << jobs({"b"}) << false << false;
    }

    void takePresentationDecides()
    {
        QFETCH(QSet<QString>, pending);
        QFETCH(bool, explicitWakeup);
        QFETCH(QSet<QString>, current);
        QFETCH(bool, mayPresent);
        QFETCH(bool, presents);

        LocalConnectorPresentationGate gate;
        gate.observed = current;
        gate.pending = pending;
        gate.explicitWakeup = explicitWakeup;
        // The copy shows that a refusal changes nothing: news and wake-up have to survive for a
        // later attempt.
        const LocalConnectorPresentationGate before = gate;

        QCOMPARE(gate.takePresentation(current, mayPresent), presents);
        if (presents) {
            // A presentation consumes all news and the wake-up at once.
            QVERIFY(gate.pending.isEmpty());
            QVERIFY(!gate.explicitWakeup);
            QCOMPARE(gate.observed, before.observed);
        } else {
            QVERIFY(gate == before);
        }
    }

    void jobsWaitingAtLaunchAreNotNews()
    {
        LocalConnectorPresentationGate gate;
        QVERIFY(gate == LocalConnectorPresentationGate{});

        // The first look fills observed with {a, b} and leaves pending empty; the second, {a, b,
        // c}, makes only c news.
        gate.observeIncoming(jobs({"a", "b"}));
        QCOMPARE(gate.observed, std::optional(jobs({"a", "b"})));
        QVERIFY(gate.pending.isEmpty());
        QVERIFY(!gate.takePresentation(jobs({"a", "b"}), true));

        gate.observeIncoming(jobs({"a", "b", "c"}));
        QCOMPARE(gate.pending, jobs({"c"}));
        QVERIFY(gate.takePresentation(jobs({"a", "b", "c"}), true));
        QVERIFY(gate.pending.isEmpty());

        // After the presentation c belongs to observed, so seeing it again does not make it news
        // twice.
        gate.observeIncoming(jobs({"a", "b", "c"}));
        QVERIFY(!gate.takePresentation(jobs({"a", "b", "c"}), true));
    }

    void wakeupWaitsForAnIncomingJob()
    {
        LocalConnectorPresentationGate gate;
        gate.observeIncoming({});
        gate.noteWakeup();
        QVERIFY(!gate.takePresentation({}, true));
        QVERIFY(gate.explicitWakeup);

        // Another empty look must not use up the wake-up.
        gate.observeIncoming({});
        QVERIFY(!gate.takePresentation({}, true));
        QVERIFY(gate.explicitWakeup);

        // Job a is both news and the job the wake-up waited for; one presentation settles both.
        gate.observeIncoming(jobs({"a"}));
        QVERIFY(gate.takePresentation(jobs({"a"}), true));
        QVERIFY(!gate.explicitWakeup);
        QVERIFY(gate.pending.isEmpty());
    }

    void wakeupBeforeTheFirstLookStillCounts()
    {
        // The job that came with the wake-up is already waiting at the first look.
        LocalConnectorPresentationGate gate;
        gate.noteWakeup();
        gate.observeIncoming(jobs({"a"}));
        QVERIFY(gate.pending.isEmpty());
        QVERIFY(gate.takePresentation(jobs({"a"}), true));
    }

    void withdrawnJobNoLongerTriggers()
    {
        LocalConnectorPresentationGate gate;
        gate.observeIncoming(jobs({"a"}));
        gate.observeIncoming(jobs({"a", "b"}));
        QCOMPARE(gate.pending, jobs({"b"}));
        // Refused for lack of permission, so b stays pending until the next look finds it gone and
        // drops it.
        QVERIFY(!gate.takePresentation(jobs({"a", "b"}), false));

        gate.observeIncoming(jobs({"a"}));
        QVERIFY(gate.pending.isEmpty());
        QVERIFY(!gate.takePresentation(jobs({"a"}), true));
    }
};

TAVLIN_TEST(ConnectorPresenceGateTest)

} // namespace connector_presence_gate_test

#include "ConnectorPresenceGateTest.moc"
