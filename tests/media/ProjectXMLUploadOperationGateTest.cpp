/*
 * Checks that a project's turns are given one at a time in the order they were asked for, and that
 * projects do not hold each other up. The coroutines log their name once they have the turn and
 * then keep it, so the log shows the order of entry and the test alone, by calling release,
 * decides when the next waiter may go. A last check is that two calls of shared give the same
 * gate.
 */
#include "media/ProjectXMLUploadOperationGate.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace project_xml_upload_operation_gate_test {

using namespace tavlin;

namespace {

// Takes the project's turn, notes it, and keeps the turn.
QCoro::Task<void> takeTurn(ProjectXMLUploadOperationGate *gate, QUuid projectID, QString name,
                           QStringList *log)
{
    // Suspends while another caller holds the project's turn, so the name is logged only after the
    // wait.
    co_await gate->acquire(projectID);
    log->append(name);
}

} // namespace

class ProjectXMLUploadOperationGateTest : public QObject
{
    Q_OBJECT

private slots:
    void turnsPassInOrderPerProject()
    {
        ProjectXMLUploadOperationGate gate;
        const QUuid project = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        QStringList log;

        auto a = takeTurn(&gate, project, QStringLiteral("A"), &log);
        QCOMPARE(log, QStringList{QStringLiteral("A")}); // a free project: no suspension
        auto b = takeTurn(&gate, project, QStringLiteral("B"), &log);
        auto c = takeTurn(&gate, project, QStringLiteral("C"), &log);
        auto q = takeTurn(&gate, other, QStringLiteral("Q"), &log);
        QCOMPARE(log,
                 (QStringList{QStringLiteral("A"), QStringLiteral("Q")})); // another project does not wait
        QCOMPARE(gate.waiterCount(project), 2);

        gate.release(project);
        // The turn went straight to B: a newcomer queues behind C.
        QVERIFY(gate.isHeld(project));
        auto late = takeTurn(&gate, project, QStringLiteral("late"), &log);
        // Waiting for B before reading the log keeps the check right whether release resumes the
        // waiter at once or later.
        QCoro::waitFor(b);
        QCOMPARE(log.last(), QStringLiteral("B"));
        // Still two: B has left the queue and the newcomer has joined it behind C.
        QCOMPARE(gate.waiterCount(project), 2);

        gate.release(project);
        QCoro::waitFor(c);
        QCOMPARE(log.last(), QStringLiteral("C"));
        gate.release(project);
        QCoro::waitFor(late);
        QCOMPARE(log, (QStringList{QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("B"),
                                   QStringLiteral("C"), QStringLiteral("late")}));
        QCOMPARE(gate.waiterCount(project), 0);

        gate.release(project);
        QVERIFY(!gate.isHeld(project));
        gate.release(project); // not held: changes nothing
        QVERIFY(!gate.isHeld(project));
        QVERIFY(gate.isHeld(other));

        auto again = takeTurn(&gate, project, QStringLiteral("again"), &log);
        QCOMPARE(log.last(), QStringLiteral("again"));
        QCoro::waitFor(a);
        QCoro::waitFor(q);
        QCoro::waitFor(again);
    }

    void oneSharedGate()
    {
        QCOMPARE(ProjectXMLUploadOperationGate::shared(), ProjectXMLUploadOperationGate::shared());
    }
};

TAVLIN_TEST(ProjectXMLUploadOperationGateTest)

} // namespace project_xml_upload_operation_gate_test

#include "ProjectXMLUploadOperationGateTest.moc"
