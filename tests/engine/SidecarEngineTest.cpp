/*
 * Runs Sidecar against a real engine process: commands sent together must each get their own
 * answer, and stopping must leave no process behind. Both cases block on the coroutines with
 * waitFor and stop the engine before they end.
 */
#include "engine/Sidecar.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <cerrno>
#include <csignal>

namespace sidecar_engine_test {

using namespace tavlin;
using namespace std::chrono_literals;

// The client against the real engine from the build's resource folder.
class SidecarEngineTest : public QObject
{
    Q_OBJECT

    static std::shared_ptr<Sidecar> makeSidecar()
    {
        return *Sidecar::create(test::binaryDir() + QStringLiteral("/share/tavlin/engine"),
                                {QStringLiteral("serve")}, 30s);
    }

private Q_SLOTS:
    void pingsAndAnswersCommandsSentTogether()
    {
        const auto sidecar = makeSidecar();
        QVERIFY(QCoro::waitFor(sidecar->start()));
        // All three commands are sent before any answer is awaited, so the replies have to be
        // matched to their requests.
        auto first = sidecar->send(QStringLiteral("ping"), {});
        auto unknown = sidecar->send(QStringLiteral("no.such.command"), {});
        auto second = sidecar->send(QStringLiteral("ping"), {});
        const auto pong = QCoro::waitFor(std::move(first));
        QVERIFY(pong);
        QCOMPARE(pong->payload.at(QStringLiteral("ok")), JSONValue(true));
        QVERIFY(pong->payload.at(QStringLiteral("engineVersion")).asString());
        const auto refused = QCoro::waitFor(std::move(unknown));
        // The engine itself refuses the unknown command; the failure must not disturb the ping
        // behind it.
        QCOMPARE(refused.error().kind, SidecarFailure::Kind::remote);
        QVERIFY(!refused.error().code.isEmpty());
        const auto again = QCoro::waitFor(std::move(second));
        QVERIFY(again);
        // Ids count from 1 in sending order, and the refused command used up 2.
        QCOMPARE(again->id, std::optional<qint64>(3));
        QCoro::waitFor(sidecar->stop(1s, 2s));
    }

    void stopLeavesNoProcess()
    {
        const auto sidecar = makeSidecar();
        // No start beforehand: sending a command launches the engine when none is running.
        QVERIFY(QCoro::waitFor(sidecar->send(QStringLiteral("ping"), {})));
        const qint64 engine = *sidecar->processID();
        const auto group = sidecar->engineProcessGroupID();
        // The engine leads its own process group, so the group's id equals its process id.
        QCOMPARE(group, std::optional<qint32>(qint32(engine)));
        QCoro::waitFor(sidecar->stop(1s, 2s));
        QVERIFY(!sidecar->processID());
        // Signal 0 only tests for existence, and a negative id addresses the whole group. ESRCH is
        // checked because a failure such as EPERM would mean that a process is still there.
        QVERIFY(::kill(pid_t(-*group), 0) != 0 && errno == ESRCH);
        QVERIFY(::kill(pid_t(engine), 0) != 0 && errno == ESRCH);
        // The next command starts a new engine.
        QVERIFY(QCoro::waitFor(sidecar->send(QStringLiteral("ping"), {})));
        QVERIFY(*sidecar->processID() != engine);
        QCoro::waitFor(sidecar->stop(1s, 2s));
    }
};

TAVLIN_TEST(SidecarEngineTest)

} // namespace sidecar_engine_test

#include "SidecarEngineTest.moc"
