/*
 * Drives the engine part of AppModel against a scripted client, so no real process is started.
 * init() builds a new fake and a model whose factory hands that fake out and counts its calls; a
 * test then scripts the ping reply, awaits startEngine() or stopEngine() and compares
 * engineState(). Gates hold a ping or a stop open so that a test can look at the model halfway
 * through, and lifecycle records reach the model through the shared EventBus. The last tests leave
 * the engine alone and check the clocks and operations the model carries.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "engine/EventBus.h"
#include "engine/SidecarLifecycleEvent.h"
#include "model/AppModel.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>

#include <QTest>

namespace app_model_engine_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace std::chrono_literals;

namespace {

// An engine client whose start and ping answer as scripted.
class FakeSidecar final : public EngineSidecar
{
public:
    // Default-constructed this is a success, so start() fails only in a test that assigns an
    // error.
    SidecarResult<void> startResult;
    SidecarResult<SidecarEvent> pingReply;
    // A null gate lets the call run straight through; a test that sets one must open it, or the
    // held coroutine never finishes.
    std::shared_ptr<Gate> pingGate, stopGate;
    int starts = 0, stops = 0;
    QStringList commands;
    QUuid id = QUuid::createUuid();

    QUuid lifecycleID() const override { return id; }

    QCoro::Task<SidecarResult<void>> start() override
    {
        ++starts;
        SidecarResult<void> result = startResult;
        co_return result;
    }
    QCoro::Task<SidecarResult<SidecarEvent>> send(QString command, JSONValue::Object) override
    {
        commands.append(command);
        // The local copy keeps the gate alive while the coroutine is suspended, even if the member
        // is replaced. The command was recorded before this point, so a held ping already shows up
        // in commands.
        if (auto held = pingGate)
            co_await held->pass();
        SidecarResult<SidecarEvent> reply = pingReply;
        co_return reply;
    }
    QCoro::Task<void> stop(std::chrono::nanoseconds exitWait, std::chrono::nanoseconds terminateWait) override
    {
        // The count and the waits are stored before the gate, so a test can wait for stops == 1
        // and read both while the stop is still pending.
        ++stops;
        waits = {exitWait, terminateWait};
        if (auto held = stopGate)
            co_await held->pass();
    }
    std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds> waits{};
};

// Wraps a payload in an event whose type keeps its default, which the model accepts as a ping
// result. Tests for other types change the type afterwards.
SidecarEvent result(JSONValue::Object payload)
{
    SidecarEvent event;
    event.id = 1;
    event.payload = std::move(payload);
    return event;
}

} // namespace

class AppModelEngineTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeSidecar> sidecar_;
    int made_ = 0;
    std::unique_ptr<AppModel> model_;

    // Replaces the current model. The factory has to be in the dependencies before they are moved
    // into the constructor.
    void makeModel(EngineSidecarFactory factory)
    {
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.engineSidecarFactory = std::move(factory);
        model_ = std::make_unique<AppModel>(std::move(dependencies));
    }

private Q_SLOTS:
    void init()
    {
        sidecar_ = std::make_shared<FakeSidecar>();
        made_ = 0;
        // The lambda reads sidecar_ when it is called, not when the model is built, and made_
        // shows how many clients the model asked for.
        makeModel([this]() -> SidecarResult<std::shared_ptr<EngineSidecar>> {
            ++made_;
            return sidecar_;
        });
    }

    // A lifecycle record counts only if it carries the ID of the current client and was not
    // expected. The first two records each miss one of these conditions, and the third meets both.
    void onlyAnUnexpectedStopOfTheCurrentEngineIsReported()
    {
        sidecar_->pingReply = result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), "1.4.0"}});
        QCoro::waitFor(model_->startEngine());
        const auto ready = EngineState::ready(QStringLiteral("1.4.0"));
        auto publish = [](QUuid id, bool expected) {
            EventBus::shared().publish(SidecarLifecycleEvent::record(id, SidecarLifecyclePhase::processExited, expected, 9));
        };
        publish(sidecar_->id, true);            // asked to stop
        publish(QUuid::createUuid(), false);    // another client
        // There is no signal for a record that was ignored, so the test gives the event loop 20 ms
        // to deliver both before checking that the state still holds.
        QTest::qWait(20);
        QCOMPARE(model_->engineState(), ready);
        publish(sidecar_->id, false);
        QTRY_COMPARE(model_->engineState(), EngineState::failed(QStringLiteral("The local engine stopped unexpectedly.")));

        // After the lifecycle ends, a late record of the old client changes nothing.
        QCoro::waitFor(model_->stopEngine());
        publish(sidecar_->id, false);
        QTest::qWait(20);
        QCOMPARE(model_->engineState(), EngineState::starting());
    }

    // Checks the order inside stopEngine(): the model lets go of the client and resets its flows
    // first, and only then waits for the process. The gate keeps that wait open while the state is
    // inspected.
    void stoppingTheEngineResetsItsFlowsBeforeTheProcessEnds()
    {
        sidecar_->pingReply = result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), "1.4.0"}});
        QCoro::waitFor(model_->startEngine());
        model_->setSelectedProjectID(projectA);
        auto &materials = AppModelTestAccess::materials(*model_);
        // These values differ from the reset state, so the checks below can tell a reset from a
        // field that was never touched.
        materials.mixdown = readyMix();
        materials.mixdownOwnership = AudioMixdownOwnership{projectA, 1, fileF, 2};
        materials.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        const auto mixdownGeneration = AppModelTestAccess::audio(*model_).mixdownGeneration;

        sidecar_->stopGate = std::make_shared<Gate>();
        bool stopped = false;
        // stopEngine() runs in its own task because it stays suspended at the gate; awaiting it
        // here would block before the gate could be opened.
        launchTask("stop", [this, &stopped](std::stop_token) -> QCoro::Task<void> {
            co_await model_->stopEngine();
            stopped = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return sidecar_->stops == 1; }));
        // Everything is reset before the engine process has ended.
        QVERIFY(!stopped);
        QCOMPARE(model_->engineState(), EngineState::starting());
        QVERIFY(!model_->sidecar());
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!model_->materials().mixdownOwnership);
        // Playback recovery is left as it was; only the mixdown and its ownership are dropped.
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        // The raised generation lets a mixdown begun before the stop be recognised as outdated.
        QCOMPARE(AppModelTestAccess::audio(*model_).mixdownGeneration, mixdownGeneration + 1);
        QCOMPARE(sidecar_->waits, std::pair(std::chrono::nanoseconds(1s), std::chrono::nanoseconds(2s)));

        // The expected end of the stopped engine is not reported.
        EventBus::shared().publish(
            SidecarLifecycleEvent::record(sidecar_->id, SidecarLifecyclePhase::eof, false, 1));
        sidecar_->stopGate->open();
        QVERIFY(QTest::qWaitFor([&] { return stopped; }));
        QTest::qWait(20);
        QCOMPARE(model_->engineState(), EngineState::starting());

        // Without an engine client every reset still runs and nothing is awaited.
        QCoro::waitFor(model_->stopEngine());
        QCOMPARE(sidecar_->stops, 1);
        // Both stops raise the generation, including the one that found no client, so it reads 2
        // while the fake was stopped once.
        QCOMPARE(model_->engineLifecycleGeneration(), 2u);
    }

    // The second startEngine() must find the existing client and return without asking the factory
    // or starting the process again.
    void aGoodPingMakesTheEngineReadyOnce()
    {
        sidecar_->pingReply = result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), "1.4.0"}});
        QCoro::waitFor(model_->startEngine());
        QCOMPARE(model_->engineState(), EngineState::ready(QStringLiteral("1.4.0")));
        QCOMPARE(sidecar_->commands, QStringList{QStringLiteral("ping")});
        QCoro::waitFor(model_->startEngine()); // one client per lifecycle
        QCOMPARE(made_, 1);
        QCOMPARE(sidecar_->starts, 1);
    }

    // Each row breaks one condition of a usable ping: the version must be present and a string, ok
    // must be true, the event must be a result, and a reply must arrive at all.
    void incompletePingsFail_data()
    {
        QTest::addColumn<SidecarResult<SidecarEvent>>("reply");
        QTest::newRow("no version") << SidecarResult<SidecarEvent>(result({{QStringLiteral("ok"), true}}));
        QTest::newRow("numeric version") << SidecarResult<SidecarEvent>(
            result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), 14}}));
        QTest::newRow("ok false") << SidecarResult<SidecarEvent>(
            result({{QStringLiteral("ok"), false}, {QStringLiteral("engineVersion"), "1"}}));
        // The payload is complete here, so only the event type can be the cause of the failure.
        auto event = result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), "1"}});
        event.type = SidecarEvent::Type::event;
        QTest::newRow("not a result") << SidecarResult<SidecarEvent>(event);
        QTest::newRow("timed out") << SidecarResult<SidecarEvent>(
            std::unexpected(SidecarFailure::commandTimedOut(QStringLiteral("ping"))));
    }

    void incompletePingsFail()
    {
        QFETCH(SidecarResult<SidecarEvent>, reply);
        sidecar_->pingReply = reply;
        QCoro::waitFor(model_->startEngine());
        QVERIFY(model_->engineState().is<EngineState::Failed>());
        // Replies that arrived but were unusable share one message. The timeout row holds an error
        // instead of an event, so for it only the failed state is checked.
        if (reply)
            QCOMPARE(model_->engineState(), EngineState::failed(SidecarFailure::protocolViolation(
                                                QStringLiteral("ping result is incomplete")).localizedDescription()));
        QVERIFY(model_->sidecar()); // the next command starts the engine again
    }

    // Covers two points of failure: the factory yields no client, or the client exists but its
    // start is refused.
    void anEngineThatCannotBeFoundOrStartedFails()
    {
        makeModel([]() -> SidecarResult<std::shared_ptr<EngineSidecar>> {
            return std::unexpected(SidecarFailure::notFound(QStringLiteral("engine")));
        });
        QCoro::waitFor(model_->startEngine());
        QCOMPARE(model_->engineState(), EngineState::failed(SidecarFailure::notFound(QStringLiteral("engine")).localizedDescription()));
        QVERIFY(!model_->sidecar());

        // Called by hand to get back the counting factory and a new fake, since the model above
        // was built with a factory that fails.
        init();
        sidecar_->startResult = std::unexpected(SidecarFailure::launchFailed(QStringLiteral("denied")));
        QCoro::waitFor(model_->startEngine());
        QVERIFY(model_->engineState().is<EngineState::Failed>());
        // A refused start must end the attempt before the ping is sent.
        QVERIFY(sidecar_->commands.isEmpty());
    }

    // The ping reply is a good one, so without a check after the await the model would turn ready
    // although the engine has been stopped. The state must stay at starting.
    void aStopDuringThePingLeavesNoTrace()
    {
        sidecar_->pingGate = std::make_shared<Gate>();
        sidecar_->pingReply = result({{QStringLiteral("ok"), true}, {QStringLiteral("engineVersion"), "1"}});
        bool done = false;
        launchTask("start", [this, &done](std::stop_token) -> QCoro::Task<void> {
            co_await model_->startEngine();
            done = true;
        });
        QCoro::waitFor(model_->stopEngine());
        sidecar_->pingGate->open();
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(model_->engineState(), EngineState::starting());
        QCOMPARE(model_->engineLifecycleGeneration(), 1u);
    }

    // The rows fit a processing pause of 2000 + 1000 × attempt, capped at 10000 ms: attempt 6
    // gives 8000, attempt 8 reaches the cap and attempt 100 stays on it. The refresh pause begins
    // at 500 ms and is 3000 ms from attempt 6 onwards in these rows.
    void defaultClocks_data()
    {
        QTest::addColumn<quint64>("attempt");
        QTest::addColumn<int>("processingMs");
        QTest::addColumn<int>("refreshMs");
        QTest::newRow("0") << quint64(0) << 2000 << 500;
        QTest::newRow("1") << quint64(1) << 3000 << 500;
        QTest::newRow("2") << quint64(2) << 4000 << 1000;
        QTest::newRow("6") << quint64(6) << 8000 << 3000;
        QTest::newRow("8") << quint64(8) << 10000 << 3000;
        QTest::newRow("100") << quint64(100) << 10000 << 3000;
    }

    void defaultClocks()
    {
        QFETCH(quint64, attempt);
        QFETCH(int, processingMs);
        QFETCH(int, refreshMs);
        QCOMPARE(audioProcessingSleepDuration(attempt).count(), processingMs);
        QCOMPARE(scenarioCompletionRefreshSleepDuration(attempt).count(), refreshMs);
        const auto &clocks = model_->clocks();
        // Calling an empty std::function throws, so the members are checked before one of them is
        // used.
        QVERIFY(clocks.audioMixdownNow && clocks.audioProcessingSleep && clocks.timelineOperationTimeout);
        const double now = clocks.audioMixdownNow();
        // Two readings may be equal, so the test asks only that the clock does not run backwards.
        QVERIFY(clocks.audioMixdownNow() >= now);
    }

    void theSanitizerRunsOffTheMainThreadAndStopsWithItsCaller()
    {
        if (!haveSharedFixtures())
            QSKIP("The shared editor exports are not beside this checkout (TAVLIN_SHARED_FIXTURES_DIR).");
        const QDir folder(sharedFixturesDir() + QStringLiteral("/timelines/fcpxml"));
        // Sorting by name makes the choice of the first file the same on each run.
        const QStringList files = folder.entryList({QStringLiteral("*.fcpxml")}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        const QString path = folder.filePath(files.first());
        const auto &operation = model_->clocks().timelineSanitizeOperation;
        // The empty stop token can never be triggered, so this call shows the normal result for
        // the same file that is cancelled below.
        const auto sanitized = QCoro::waitFor(operation(defaultTimelineSanitizer(), path, {}));
        QVERIFY(sanitized);
        std::stop_source stop;
        stop.request_stop();
        const auto stopped = QCoro::waitFor(operation(defaultTimelineSanitizer(), path, stop.get_token()));
        QVERIFY(!stopped && stopped.error().isCancelled());
    }

    // By audioProcessingSleepDuration() attempt 100 stands for 10000 ms, so a sleep that ignored
    // its token would hold the test up for that long.
    void aCancelledSleepEndsAtOnce()
    {
        std::stop_source stop;
        stop.request_stop();
        const auto slept = QCoro::waitFor(model_->clocks().audioProcessingSleep(100, stop.get_token()));
        QCOMPARE(slept, Cancellable<void>(std::unexpected(cancelled)));
    }
};

TAVLIN_TEST(AppModelEngineTest)

} // namespace app_model_engine_test

#include "AppModelEngineTest.moc"
