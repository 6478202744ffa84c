/*
 * Drives the engine client against a scripted engine process, sending commands whose names make
 * that engine answer, stall, exit or break the protocol. Replies come back through the task that
 * send returns, while lifecycle records and other events arrive on the shared event bus, which
 * init subscribes to before a test makes its client. Waiting goes through QCoro::waitFor, which
 * runs the event loop, so timers and process signals keep working meanwhile. Tests keep their
 * client in m_sidecar so that cleanup can stop its engine even when a check has returned early.
 */
#include "engine/Sidecar.h"
#include "engine/EventBus.h"
#include "engine/SidecarLifecycleEvent.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace sidecar_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

QString fakeEngine()
{
    return test::binaryDir() + QStringLiteral("/tests/tavlin-fake-engine");
}

// Creating the client starts no process; the first send does that. The result is null when
// creation is refused. The 30 s default keeps the deadline out of the way of tests that are not
// about it.
std::shared_ptr<Sidecar> makeSidecar(std::chrono::nanoseconds deadline = 30s, QStringList arguments = {})
{
    auto made = Sidecar::create(fakeEngine(), std::move(arguments), deadline);
    return made ? *made : nullptr;
}

// Sends one command and blocks until its task is done, with the event loop running. A test that
// needs several commands in flight calls send itself and keeps the tasks.
SidecarResult<SidecarEvent> sendNow(Sidecar &sidecar, const char *command, JSONValue::Object payload = {})
{
    return QCoro::waitFor(sidecar.send(QString::fromLatin1(command), std::move(payload)));
}

bool groupIsGone(qint64 group)
{
    // Signal 0 delivers nothing and only asks whether the target exists; the negative number
    // addresses the whole group, so a surviving child counts as well as the leader. Only ESRCH
    // means nobody is left, since a refusal such as EPERM would still prove that a process is
    // there. errno is read only after kill has failed.
    return ::kill(pid_t(-group), 0) != 0 && errno == ESRCH;
}

// An orphan is reaped by whoever adopted it, which may take a while: a zombie counts as ended.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is the end of it. In "42 (a) b) Z 1" it is at index 8, and the state letter follows
    // at 10. A process that vanished between open and read gives no text, hence -1, and counts as
    // ended.
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) == "Z";
}

// Reads the shared bus until the next event that test accepts, or nothing after 5 s.
std::optional<SidecarEvent> nextMatching(SidecarEventStream &stream,
                                         const std::function<bool(const SidecarEvent &)> &test)
{
    // The timer limits the whole search, not each event: when it fires, the token ends the pending
    // next, which then yields nothing and closes the loop. Events that the test turns down are
    // consumed, so a later call can't find them again; callers must look for events in the order
    // they are published.
    std::stop_source stop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&stop] { stop.request_stop(); });
    timer.start(test::scaledMs(5000));
    while (auto event = QCoro::waitFor(stream.next(stop.get_token()))) {
        if (test(*event))
            return event;
    }
    return std::nullopt;
}

// The bus is shared by every client in the process, so a record counts only if it carries the
// lifecycle id of this one.
std::optional<SidecarLifecycleEvent> nextLifecycle(SidecarEventStream &stream, const Sidecar &sidecar)
{
    std::optional<SidecarLifecycleEvent> record;
    // The returned event isn't needed, because the lambda has already left the parsed record in
    // the outer variable.
    nextMatching(stream, [&](const SidecarEvent &event) {
        record = SidecarLifecycleEvent::from(event);
        return record && record->sidecarID == sidecar.lifecycleID();
    });
    return record;
}

} // namespace

// The client against a scripted engine that misbehaves on purpose.
class SidecarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SidecarEventStream> m_events;
    std::shared_ptr<Sidecar> m_sidecar;

private Q_SLOTS:
    // Subscribing before the client exists means that even the first event of its engine reaches
    // the stream.
    void init() { m_events = EventBus::shared().subscribe(); }

    // Qt Test runs this after each test function, also when a QVERIFY has returned from the middle
    // of it. The pointer is null where creation failed or the test kept its clients in local
    // variables.
    void cleanup()
    {
        if (m_sidecar)
            QCoro::waitFor(m_sidecar->stop(100ms, 100ms));
        m_sidecar.reset();
        m_events.reset();
    }

    void repliesReachTheirSenders()
    {
        m_sidecar = makeSidecar();
        QVERIFY(m_sidecar);
        // All three are on their way before the first is waited for, so each reply has to find its
        // own sender. A QCoro task starts running when it is called, which gives ping the id 1.
        auto ping = m_sidecar->send(QStringLiteral("ping"), {});
        auto failing = m_sidecar->send(QStringLiteral("fail"), {});
        auto numeric = m_sidecar->send(QStringLiteral("fail-numeric"), {});
        const auto pong = QCoro::waitFor(std::move(ping));
        QVERIFY(pong);
        QCOMPARE(pong->id, std::optional<qint64>(1));
        QCOMPARE(pong->payload.at(QStringLiteral("ok")), JSONValue(true));
        QCOMPARE(QCoro::waitFor(std::move(failing)).error(),
                 SidecarFailure::remote(QStringLiteral("bad-thing"), QStringLiteral("it broke")));
        // An error reply without a text code is handed over as it is.
        const auto odd = QCoro::waitFor(std::move(numeric));
        QVERIFY(odd);
        QCOMPARE(odd->type, SidecarEvent::Type::error);
        // The process group came first and is kept.
        QCOMPARE(m_sidecar->engineProcessGroupID(), std::optional<qint32>(qint32(*m_sidecar->processID())));
    }

    void protocolViolationsArePermanent_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("violation");
        QTest::newRow("wrong version") << "version2"
                                       << "unsupported response version: 2";
        QTest::newRow("missing id") << "no-id"
                                    << "response is missing a request id";
        QTest::newRow("not JSON") << "garbage"
                                  << "invalid JSONL response: ";
    }

    void protocolViolationsArePermanent()
    {
        QFETCH(QString, command);
        QFETCH(QString, violation);
        m_sidecar = makeSidecar();
        // A second request is left pending to show that one bad reply fails everything in flight
        // with the same error, not just the command that provoked it.
        auto waiting = m_sidecar->send(QStringLiteral("silent"), {});
        const auto failed = QCoro::waitFor(m_sidecar->send(command, {}));
        QCOMPARE(failed.error().kind, SidecarFailure::Kind::protocolViolation);
        // Only the start is compared, because the text for a line that isn't JSON goes on with
        // details after the colon.
        QVERIFY2(failed.error().message.startsWith(violation), qPrintable(failed.error().message));
        QCOMPARE(QCoro::waitFor(std::move(waiting)).error(), failed.error());
        // The engine is told to end and never launched again.
        QVERIFY(nextLifecycle(*m_events, *m_sidecar));
        // Both ways of starting an engine have to repeat the stored violation. An ordinary end of
        // output is different: there the next send gets a new engine.
        QCOMPARE(sendNow(*m_sidecar, "ping").error(), failed.error());
        QCOMPARE(m_sidecar->launch().error(), failed.error());
    }

    void aMissedDeadlineResetsTheEngine()
    {
        // Long enough for a fresh engine to start and answer on a loaded machine.
        const std::chrono::milliseconds deadline = test::scaled(1500ms);
        m_sidecar = makeSidecar(deadline);
        QVERIFY(sendNow(*m_sidecar, "ping"));
        const qint64 firstEngine = *m_sidecar->processID();
        // This command has no deadline of its own. It is here as a bystander that loses its engine
        // when the silent command times out, and so ends with eof instead of a timeout.
        auto mixdown = m_sidecar->send(QStringLiteral("audio.mixdown"), {});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendNow(*m_sidecar, "silent").error(),
                 SidecarFailure::commandTimedOut(QStringLiteral("silent")));
        // Ten milliseconds are allowed for a timer that fires slightly early: with a deadline of
        // 1500 ms, 1490 passes.
        QVERIFY(clock.elapsed() >= deadline.count() - 10);
        QCOMPARE(QCoro::waitFor(std::move(mixdown)).error(), SidecarFailure::eof());
        QVERIFY(groupIsGone(firstEngine));
        // A new engine; ids go on.
        const auto pong = sendNow(*m_sidecar, "ping");
        QVERIFY(pong);
        // The first ping had id 1, the mixdown 2 and the silent command 3. The counter belongs to
        // the client and isn't reset with the engine, so this ping has 4.
        QCOMPARE(pong->id, std::optional<qint64>(4));
        QVERIFY(*m_sidecar->processID() != firstEngine);
    }

    void aMixdownHasNoDeadline()
    {
        m_sidecar = makeSidecar(100ms);
        bool finished = false;
        // The lambda captures nothing and takes its data as parameters, which are copied into the
        // coroutine's frame. Captures would live in the temporary lambda object, which is gone at
        // the end of this statement while the coroutine is still suspended.
        auto mixdown = [](std::shared_ptr<Sidecar> sidecar, bool *done) -> QCoro::Task<void> {
            co_await sidecar->send(QStringLiteral("audio.mixdown"), {});
            *done = true;
        }(m_sidecar, &finished);
        // Four times the deadline of 100 ms, with the event loop running, so a timeout would have
        // had the chance to fire.
        QTest::qWait(400);
        QVERIFY(!finished);
        QCoro::waitFor(m_sidecar->stop(100ms, 100ms));
        QCoro::waitFor(std::move(mixdown));
        QVERIFY(finished);
    }

    void anEarlyExitFailsTheWaitingSenders()
    {
        m_sidecar = makeSidecar();
        auto waiting = m_sidecar->send(QStringLiteral("silent"), {});
        // The exit command gets no reply either: the end of output fails it along with the request
        // that was already waiting.
        QCOMPARE(sendNow(*m_sidecar, "exit", {{QStringLiteral("status"), 3}}).error(), SidecarFailure::eof());
        QCOMPARE(QCoro::waitFor(std::move(waiting)).error(), SidecarFailure::eof());
        const auto eof = nextLifecycle(*m_events, *m_sidecar);
        QVERIFY(eof);
        QCOMPARE(eof->phase, SidecarLifecyclePhase::eof);
        // The exit record is separate from the eof record and comes after it, since the output can
        // end before the process does. It carries the status 3 that the command asked for, and the
        // shutdown counts as unexpected because nobody called stop.
        std::optional<SidecarEvent> exited = nextMatching(*m_events, [&](const SidecarEvent &event) {
            const auto record = SidecarLifecycleEvent::from(event);
            return record && record->phase == SidecarLifecyclePhase::processExited;
        });
        QVERIFY(exited);
        QCOMPARE(exited->payload.at(QStringLiteral("terminationStatus")), JSONValue(3));
        QCOMPARE(exited->payload.at(QStringLiteral("expectedShutdown")), JSONValue(false));
        QVERIFY(sendNow(*m_sidecar, "ping"));
    }

    void sendsAfterTheEndOfOutputFailAtOnce()
    {
        // The engine closes its output and lingers before it exits.
        m_sidecar = makeSidecar();
        const int linger = test::scaledMs(1500);
        // The failure comes from the closed output while the process is still alive, which opens
        // the gap that the next send falls into.
        QCOMPARE(sendNow(*m_sidecar, "hangup", {{QStringLiteral("ms"), linger}}).error(),
                 SidecarFailure::eof());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendNow(*m_sidecar, "audio.mixdown").error(), SidecarFailure::eof());
        // Well before the engine exits: a send that waited for the exit would take the linger.
        QVERIFY(clock.elapsed() < linger / 2);
        const auto exited = nextMatching(*m_events, [&](const SidecarEvent &event) {
            const auto record = SidecarLifecycleEvent::from(event);
            return record && record->phase == SidecarLifecyclePhase::processExited;
        });
        QVERIFY(exited);
        // A new engine is started only once the old one has exited, so the exit record has to be
        // awaited first. A ping sent during the linger would fail like the mixdown above.
        QVERIFY(sendNow(*m_sidecar, "ping"));
    }

    void aLongLineArrivesWhole()
    {
        m_sidecar = makeSidecar();
        // 4 << 20 is 4194304 characters, far more than a pipe holds at once, so the line arrives
        // in many pieces that have to be joined before it is decoded. The text comes as an event
        // on the bus, apart from the reply.
        constexpr int size = 4 << 20;
        QVERIFY(sendNow(*m_sidecar, "long", {{QStringLiteral("bytes"), size}}));
        const auto line = nextMatching(*m_events, [](const SidecarEvent &event) {
            return event.payload.contains(QStringLiteral("text"));
        });
        QVERIFY(line);
        QCOMPARE(line->payload.at(QStringLiteral("text")).asString()->size(), size);
    }

    void aCancelledSenderLeavesTheEngineRunning()
    {
        m_sidecar = makeSidecar();
        QVERIFY(sendNow(*m_sidecar, "ping"));
        const qint64 engine = *m_sidecar->processID();
        std::stop_source stop;
        QTimer::singleShot(50, [&stop] { stop.request_stop(); });
        // Cancelling gives up only this request. The unchanged process id below sets it apart from
        // a missed deadline, which replaces the engine.
        QCOMPARE(QCoro::waitFor(m_sidecar->sendCancellable(QStringLiteral("silent"), {}, stop.get_token()))
                     .error(),
                 SidecarFailure::cancelled());
        QVERIFY(sendNow(*m_sidecar, "ping"));
        QCOMPARE(*m_sidecar->processID(), engine);
    }

    void stoppingEscalatesAndRefusesSends()
    {
        m_sidecar = makeSidecar(30s, {QStringLiteral("--stubborn")});
        QVERIFY(sendNow(*m_sidecar, "ping"));
        const qint64 engine = *m_sidecar->processID();
        // The stop is started but not awaited, so the ping below is sent while it is under way. It
        // has to be refused at once instead of reaching the old engine or launching another.
        auto stopping = m_sidecar->stop(100ms, 100ms);
        QCOMPARE(sendNow(*m_sidecar, "ping").error(), SidecarFailure::notRunning());
        QCoro::waitFor(std::move(stopping));
        QVERIFY(groupIsGone(engine));
        QVERIFY(!m_sidecar->processID());
    }

    void recordsOfAStoppedEngineSayTheStopWasExpected()
    {
        m_sidecar = makeSidecar(30s, {QStringLiteral("--linger")});
        QVERIFY(sendNow(*m_sidecar, "ping"));
        QCoro::waitFor(m_sidecar->stop(1s, 1s));
        // The first record after a stop is the eof one, and it already has to carry the flag;
        // setting the flag only when the process exits would be too late.
        const auto record = nextLifecycle(*m_events, *m_sidecar);
        QVERIFY(record);
        QCOMPARE(record->phase, SidecarLifecyclePhase::eof);
        QVERIFY(record->expectedShutdown);
    }

    void leftoverChildrenAreEndedAfterAnExit()
    {
        m_sidecar = makeSidecar();
        const auto spawned = sendNow(*m_sidecar, "spawn");
        QVERIFY(spawned);
        const qint64 child = *spawned->payload.at(QStringLiteral("child")).asInteger();
        // Shows that the child was alive, as otherwise the last check would pass without the
        // client having done anything.
        QVERIFY(!hasEnded(child));
        QCOMPARE(sendNow(*m_sidecar, "exit", {{QStringLiteral("status"), 0}}).error(), SidecarFailure::eof());
        QVERIFY(nextMatching(*m_events, [](const SidecarEvent &event) {
            const auto record = SidecarLifecycleEvent::from(event);
            return record && record->phase == SidecarLifecyclePhase::processExited;
        }));
        // Checked once, without polling: leftovers have to be ended before the exit record is
        // published.
        QVERIFY(hasEnded(child));
    }

    void writingToAClosedInputFailsOnlyThatSend()
    {
        m_sidecar = makeSidecar();
        QVERIFY(sendNow(*m_sidecar, "close-stdin"));
        // A failed write is reported with the kind launchFailed, yet the engine keeps its process
        // id: it is neither reset nor treated as exited.
        QCOMPARE(sendNow(*m_sidecar, "ping").error().kind, SidecarFailure::Kind::launchFailed);
        QVERIFY(m_sidecar->processID());
    }

    void creationAndLaunchFailures()
    {
        // With no engine path given, each of the three calls gets one step further in the search
        // and fails there: no resources, no toolchain under the given folder, then a resolver
        // whose own text becomes the message.
        QCOMPARE(Sidecar::create(std::nullopt, {}, 1s).error(),
                 SidecarFailure::notFound(QStringLiteral("application resources are unavailable")));
        QCOMPARE(Sidecar::create(std::nullopt, {}, 1s, {}, QStringLiteral("/nowhere")).error(),
                 SidecarFailure::notFound(QStringLiteral("bundled toolchain is unavailable")));
        const auto refused = Sidecar::create(std::nullopt, {}, 1s, {}, QStringLiteral("/nowhere"),
                                             [](const QProcessEnvironment &, const QString &) {
                                                 return std::expected<QString, QString>(
                                                     std::unexpected(QStringLiteral("engine is missing")));
                                             });
        QCOMPARE(refused.error(), SidecarFailure::notFound(QStringLiteral("engine is missing")));

        // Creation doesn't look at the path, so a missing program shows up only at launch. A send
        // launches on its own and therefore fails with the same kind.
        const auto missing = *Sidecar::create(QStringLiteral("/nonexistent/engine"), {}, 1s);
        QCOMPARE(missing->launch().error().kind, SidecarFailure::Kind::launchFailed);
        QCOMPARE(sendNow(*missing, "ping").error().kind, SidecarFailure::Kind::launchFailed);

        // Never launched: returns at once, not after the stop's grace periods.
        QElapsedTimer clock;
        clock.start();
        // The check below tells a prompt return from a full wait only as long as both grace
        // periods are longer than promptBound.
        QCoro::waitFor(missing->stop(test::outlastsPrompt(), test::outlastsPrompt()));
        QVERIFY(clock.elapsed() < test::promptBound().count());

        const auto fake = makeSidecar();
        // JSON has no form for NaN, so the command can't be written and only its sender is told.
        const JSONValue::Object unencodable{{QStringLiteral("n"), std::numeric_limits<double>::quiet_NaN()}};
        QCOMPARE(QCoro::waitFor(fake->send(QStringLiteral("ping"), unencodable)).error().kind,
                 SidecarFailure::Kind::unencodable);
        // This client is a local variable that cleanup doesn't know, so it is stopped here.
        QCoro::waitFor(fake->stop(100ms, 100ms));
    }
};

TAVLIN_TEST(SidecarTest)

} // namespace sidecar_test

#include "SidecarTest.moc"
#include "support/TestTime.h"
