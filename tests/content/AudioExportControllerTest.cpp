/*
 * Runs AudioExportController against a scripted export API and a token store whose answer a test
 * can change, to check how settings writes collapse, how loads are superseded and what a reset
 * clears. Fixture owns the controller and shares both fakes with it, so scripted answers can be
 * changed while a call is suspended. The tests of overlapping calls set a hold flag, start the
 * call, wait until the fake has recorded it, make the competing change, then call release() and
 * wait for the result. Held calls resume from a timer, so the event loop has to run before
 * anything moves on. Data-driven slots take their rows from the slot of the same name ending in
 * _data.
 */
#include "content/AudioExportController.h"
#include "api/TokenStore.h"
#include "api/operations/ExportOperations.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

namespace audio_export_controller_test {

using namespace tavlin;

using LoadOutcome = AudioExportSettingsLoadOutcome;
using Resolution = AudioExportSettingsResolutionState;

namespace {

const QUuid project = QUuid::fromString(QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f3a4b"));
// For the cases where a reply or a recorded failure belongs to a project other than the one asked
// about.
const QUuid otherProject = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));

// The settings operations with scripted answers; a held call waits until release() fires.
class FakeExportAPI final : public AudioExportAPI
{
public:
    // The default is a successful reply without settings, not an error, so a load in an untouched
    // fixture ends as noSettings.
    APICallOutcome<std::optional<AudioExportSettings>> loadAnswer = std::optional<AudioExportSettings>();
    APICallOutcome<void> writeAnswer;
    // Both hold flags are read once, when a call comes in. Clearing one does not free a call that
    // already waits; that takes release().
    bool holdLoads = false;
    bool holdWrites = false;
    // Loads and writes wait on the same gate, so one timeout resumes all calls waiting at that
    // moment. A call that starts waiting later needs another release().
    QTimer gate;
    // Counted on entry, before the hold: loads == 1 means the request is in flight while its
    // answer is still open.
    int loads = 0;
    QList<AudioExportSettings> written;

    // A repeating timer would go on firing and let calls held later through without a release() of
    // their own.
    FakeExportAPI() { gate.setSingleShot(true); }
    // The zero interval fires from the event loop and not inside this call, so a test may release
    // first and start waiting afterwards.
    void release() { gate.start(0); }

    QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>> exportSettings(QUuid, QString,
                                                                                   std::stop_token) override
    {
        ++loads;
        if (holdLoads)
            co_await qCoro(&gate, &QTimer::timeout);
        // Read after the hold, so the answer that counts is the one set when the call resumes, not
        // the one set when it began.
        auto answer = loadAnswer;
        co_return answer;
    }

    QCoro::Task<APICallOutcome<void>> updateExportSettings(AudioExportSettings settings, QString,
                                                           std::stop_token) override
    {
        // Appended before the hold and before the outcome is known: the list holds the writes that
        // were sent, in order, including waiting and failing ones.
        written.append(settings);
        if (holdWrites)
            co_await qCoro(&gate, &QTimer::timeout);
        auto answer = writeAnswer;
        co_return answer;
    }

    QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(QUuid, QUuid, QUuid,
                                                                AudioExportAdditionalFile, double, bool,
                                                                QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError(APIError::validation));
    }
};

class FixedTokenStore final : public TokenStore
{
public:
    // An optional inside a result: no stored token is a successful read of nothing, which differs
    // from a read that failed. An empty string is a third case, and the tests cover all of them.
    TokenStoreResult<std::optional<QString>> token = std::optional<QString>(QStringLiteral("secret"));
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        // co_return moves from the local, which leaves the member in place for the next read.
        auto copy = token;
        co_return copy;
    }
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }
};

// Holding the fakes by shared_ptr next to the controller lets a test destroy the controller and
// still release the gate and inspect what was written.
struct Fixture
{
    std::shared_ptr<FakeExportAPI> api = std::make_shared<FakeExportAPI>();
    std::shared_ptr<FixedTokenStore> tokens = std::make_shared<FixedTokenStore>();
    // Has to stay the last member. The constructor passes api and tokens on, and members are
    // initialised in declaration order, so above them it would receive pointers that are not set
    // yet. It is a pointer so that a test can end the controller's life early.
    std::unique_ptr<AudioExportController> controller;

    // With configured false the controller gets a null API, which is how it learns that export is
    // not configured. The token store is supplied either way.
    explicit Fixture(bool configured = true)
        : controller(std::make_unique<AudioExportController>(configured ? api : nullptr, tokens))
    {
    }

    // Turns the event loop until the controller has no write task left and returns false if that
    // takes longer than qWaitFor's default timeout. With no task at all it returns true at once.
    bool drained()
    {
        return QTest::qWaitFor([this] { return !controller->hasSettingsWriteTask(); });
    }
};

// Puts the rate in exactly as given. Expected values therefore have to name the standard rate, for
// example 29.97 and not the 29.9705 that was passed to saveSettings().
AudioExportSettings settings(AudioExportDestination destination, double rate, QUuid id = project)
{
    return {id, std::move(destination), rate};
}

} // namespace

// Slots that use a controller build their own Fixture, and a data-driven slot builds one per row,
// so generation counts and recorded failures start from nothing each time.
class AudioExportControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // There is one pending slot, not a queue. 24 is sent and held; 25, 30 and 59.94 then overwrite
    // one another in the slot, so after the release the list of writes is 24, 59.94.
    void savesWhileAWriteIsInFlightCollapseToTheNewest()
    {
        Fixture f;
        f.api->holdWrites = true;
        f.controller->saveSettings(project, AudioExportDestination::premiere(), 24);
        // The first write must have been sent before the next saves arrive, because the expected
        // list counts on 24 being in it.
        QVERIFY(QTest::qWaitFor([&] { return f.api->written.size() == 1; }));

        f.controller->saveSettings(project, AudioExportDestination::resolve(), 25);
        f.controller->saveSettings(project, AudioExportDestination::finalCut(), 30);
        f.controller->saveSettings(project, AudioExportDestination::premiere(), 59.94);
        QCOMPARE(f.controller->pendingSettingsWrite(), settings(AudioExportDestination::premiere(), 59.94));

        // Cleared before the gate opens, so the follow-up write of 59.94 runs straight through.
        // Left set, that write would wait for a second release that does not come, and drained()
        // would time out.
        f.api->holdWrites = false;
        f.api->release();
        QVERIFY(f.drained());
        QCOMPARE(f.api->written,
                 (QList<AudioExportSettings>{settings(AudioExportDestination::premiere(), 24),
                                             settings(AudioExportDestination::premiere(), 59.94)}));
        QCOMPARE(f.controller->pendingSettingsWrite(), std::nullopt);
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), std::nullopt);
    }

    // A rate close to a standard one is stored as that standard value: 25.0005 becomes 25 and
    // 29.9705 becomes 29.97, while 26 is near none and the save is dropped. Each refused row
    // departs from an acceptable save in one respect only: the rate, the editor or the
    // configuration.
    void savesOutsideTheStandardRatesOrEditorsAreIgnored_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<double>("stored"); // 0: nothing queued

        using Kind = AudioExportDestination::Kind;
        QTest::newRow("snaps to 25") << int(Kind::resolve) << 25.0005 << true << 25.0;
        QTest::newRow("snaps to 29.97") << int(Kind::finalCut) << 29.9705 << true << 29.97;
        QTest::newRow("not standard") << int(Kind::premiere) << 26.0 << true << 0.0;
        // NaN compares false with everything, so a check that rejects a rate when its distance is
        // greater than the tolerance would let it through. This row pins the refusal.
        QTest::newRow("not a number") << int(Kind::premiere) << std::nan("") << true << 0.0;
        QTest::newRow("infinite") << int(Kind::premiere) << std::numeric_limits<double>::infinity() << true
                                  << 0.0;
        QTest::newRow("unknown editor") << int(Kind::unknown) << 25.0 << true << 0.0;
        QTest::newRow("unavailable editor") << int(Kind::unavailable) << 25.0 << true << 0.0;
        QTest::newRow("not configured") << int(Kind::premiere) << 25.0 << false << 0.0;
    }

    void savesOutsideTheStandardRatesOrEditorsAreIgnored()
    {
        QFETCH(int, destination);
        QFETCH(double, rate);
        QFETCH(bool, configured);
        QFETCH(double, stored);

        Fixture f(configured);
        const auto kind = AudioExportDestination::Kind(destination);
        // An unknown destination carries the identifier it was read with, the other kinds carry no
        // text, hence the two ways of building one.
        const AudioExportDestination chosen =
            kind == AudioExportDestination::Kind::unknown
                ? AudioExportDestination::unknown(QStringLiteral("avid-source"))
                : AudioExportDestination{kind, {}};
        f.controller->saveSettings(project, chosen, rate);
        // The exact comparison works because stored is a marker taken straight from the table and
        // not a computed value.
        if (stored == 0) {
            QCOMPARE(f.controller->pendingSettingsWrite(), std::nullopt);
            QVERIFY(!f.controller->hasSettingsWriteTask());
            // A refused save does not advance the generation, so it does not count as a change of
            // the settings.
            QCOMPARE(f.controller->settingsGeneration(), 0u);
            return;
        }
        // The value is readable as pending as soon as saveSettings() returns, before the event
        // loop has run.
        QCOMPARE(f.controller->pendingSettingsWrite(), settings(chosen, stored));
        QVERIFY(f.drained());
        QCOMPARE(f.api->written, QList<AudioExportSettings>{settings(chosen, stored)});
    }

    // There is one failure id for all projects and the latest finished write decides it. A failure
    // for otherProject replaces the one for project, and the closing success clears it although it
    // belongs to project and the recorded failure to otherProject.
    void aFailedWriteNamesItsProjectUntilTheNextSuccess()
    {
        Fixture f;
        QSignalSpy changed(f.controller.get(), &AudioExportController::changed);
        f.api->writeAnswer = std::unexpected(APICallError(APIError::invalidResponse));
        f.controller->saveSettings(project, AudioExportDestination::finalCut(), 25);
        QVERIFY(f.drained());
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), std::optional(project));
        // One changed() for the failed save as a whole, not one per step.
        QCOMPARE(changed.size(), 1);

        // A token that cannot be read fails the write before anything is sent.
        f.tokens->token = std::optional<QString>(QString());
        f.controller->saveSettings(otherProject, AudioExportDestination::finalCut(), 25);
        QVERIFY(f.drained());
        // Still the one write from the first part: the second save ended before it reached the
        // API.
        QCOMPARE(f.api->written.size(), 1);
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), std::optional(otherProject));

        // The token and the write answer both have to be restored; with either left as it was,
        // this save would fail too.
        f.tokens->token = std::optional<QString>(QStringLiteral("secret"));
        f.api->writeAnswer = {};
        f.controller->saveSettings(project, AudioExportDestination::finalCut(), 25);
        QVERIFY(f.drained());
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), std::nullopt);
    }

    // Covers both directions: a failure that must not be recorded, and a success that must not
    // remove a failure recorded earlier.
    void aLoadStartedDuringAWriteDropsTheWriteResult_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<std::optional<QUuid>>("earlierFailure");
        QTest::newRow("failure not published") << true << std::optional<QUuid>();
        QTest::newRow("success does not clear") << false << std::optional(otherProject);
    }

    // Starting a load makes the result of a write in flight outdated. Whichever way the write
    // ends, the failure id keeps the value it had before.
    void aLoadStartedDuringAWriteDropsTheWriteResult()
    {
        QFETCH(bool, fails);
        QFETCH(std::optional<QUuid>, earlierFailure);

        Fixture f;
        // The earlier failure comes from a real failing save. It runs while writes are not held
        // yet, otherwise drained() could not succeed here.
        if (earlierFailure) {
            f.api->writeAnswer = std::unexpected(APICallError(APIError::invalidResponse));
            f.controller->saveSettings(*earlierFailure, AudioExportDestination::resolve(), 50);
            QVERIFY(f.drained());
        }
        f.api->writeAnswer = fails ? APICallOutcome<void>(std::unexpected(APICallError(APIError::transport)))
                                   : APICallOutcome<void>();
        f.api->holdWrites = true;
        f.controller->saveSettings(project, AudioExportDestination::resolve(), 60);
        // The setup save is in the list as well, so the write under test is the second entry when
        // there was an earlier failure.
        QVERIFY(QTest::qWaitFor([&] { return f.api->written.size() == (earlierFailure ? 2 : 1); }));

        // Loads are not held, so this one completes while the write still waits on the gate.
        const auto outcome = QCoro::waitFor(f.controller->loadSettings(project));
        QCOMPARE(outcome, LoadOutcome::noSettings());
        f.api->release();
        QVERIFY(f.drained());
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), earlierFailure);
    }

    // The request count separates outcomes that look alike. An empty token, no token and a failed
    // token read end as unavailable with 0 requests, while a failed request ends as unavailable
    // with 1.
    void loadOutcomes_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("tokenFails");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("replyFails");
        QTest::addColumn<std::optional<QUuid>>("replyProject");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("requests");

        using Kind = LoadOutcome::Kind;
        const std::optional<QString> secret(QStringLiteral("secret"));
        const std::optional<QUuid> none;
        QTest::newRow("loaded") << true << false << secret << false << std::optional(project)
                                << int(Kind::loaded) << 1;
        QTest::newRow("null reply") << true << false << secret << false << none << int(Kind::noSettings) << 1;
        QTest::newRow("no api") << false << false << secret << false << none << int(Kind::notConfigured) << 0;
        QTest::newRow("empty token") << true << false << std::optional(QString()) << false << none
                                     << int(Kind::unavailable) << 0;
        QTest::newRow("no token") << true << false << std::optional<QString>() << false << none
                                  << int(Kind::unavailable) << 0;
        QTest::newRow("token read fails")
            << true << true << secret << false << none << int(Kind::unavailable) << 0;
        QTest::newRow("request fails")
            << true << false << secret << true << none << int(Kind::unavailable) << 1;
        // Settings of a different project are not handed out; the load ends as superseded instead
        // of as a failure.
        QTest::newRow("another project")
            << true << false << secret << false << std::optional(otherProject) << int(Kind::superseded) << 1;
    }

    void loadOutcomes()
    {
        QFETCH(bool, configured);
        QFETCH(bool, tokenFails);
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, replyFails);
        QFETCH(std::optional<QUuid>, replyProject);
        QFETCH(int, expected);
        QFETCH(int, requests);

        Fixture f(configured);
        // Both branches name the full result type because an unexpected and an optional have no
        // common type for the conditional operator.
        f.tokens->token =
            tokenFails
                ? TokenStoreResult<std::optional<QString>>(std::unexpected(TokenStoreError::invalidData))
                : TokenStoreResult<std::optional<QString>>(token);
        // An unknown destination is loaded unchanged, although saveSettings() refuses to store
        // one.
        const AudioExportSettings stored =
            settings(AudioExportDestination::unknown(QStringLiteral("avid-source")), 29.97,
                     replyProject.value_or(project));
        // With neither a failure nor a reply project the fake keeps its default answer, the null
        // reply.
        if (replyFails)
            f.api->loadAnswer = std::unexpected(APICallError(APIError::invalidResponse));
        else if (replyProject)
            f.api->loadAnswer = std::optional(stored);

        const auto outcome = QCoro::waitFor(f.controller->loadSettings(project));
        QCOMPARE(int(outcome.kind), expected);
        if (outcome.kind == LoadOutcome::Kind::loaded)
            QCOMPARE(outcome.settings, std::optional(stored));
        QCOMPARE(f.api->loads, requests);
        // Starting a load advances the generation once, even in the rows that stop before the API.
        QCOMPARE(f.controller->settingsGeneration(), 1u);
    }

    void aSaveDuringALoadSupersedesIt_data()
    {
        QTest::addColumn<bool>("replyFails");
        QTest::newRow("reply") << false;
        QTest::newRow("failure") << true;
    }

    // A save made while the load waits outdates its answer. Both the reply and the transport
    // failure must come out as superseded, not as loaded or unavailable.
    void aSaveDuringALoadSupersedesIt()
    {
        QFETCH(bool, replyFails);
        Fixture f;
        f.api->holdLoads = true;
        if (replyFails)
            f.api->loadAnswer = std::unexpected(APICallError(APIError::transport));
        else
            f.api->loadAnswer = std::optional(settings(AudioExportDestination::premiere(), 25));

        auto load = f.controller->loadSettings(project);
        QVERIFY(QTest::qWaitFor([&] { return f.api->loads == 1; }));
        f.controller->saveSettings(project, AudioExportDestination::resolve(), 24);
        f.api->release();
        QCOMPARE(QCoro::waitFor(std::move(load)), LoadOutcome::superseded());
    }

    // One write is in flight and another is pending when the controller goes away. The held call
    // must resume without its controller, and the pending save must not be sent.
    void releasingTheControllerDuringAWriteEndsQuietly()
    {
        Fixture f;
        f.api->holdWrites = true;
        f.controller->saveSettings(project, AudioExportDestination::premiere(), 25);
        QVERIFY(QTest::qWaitFor([&] { return f.api->written.size() == 1; }));
        f.controller->saveSettings(project, AudioExportDestination::resolve(), 25);
        f.controller.reset();
        f.api->release();
        // A fixed wait, because the test shows that something does not happen and there is no
        // event to wait for. It gives the gate time to fire.
        QTest::qWait(20);
        QCOMPARE(f.api->written.size(), 1);
    }

    // The settings failure is recorded first so that the reset has something it must leave alone.
    // Operation state, delivery outcome and stale source belong to the export and are cleared.
    void resetReturnsToIdleAndKeepsTheSettingsState()
    {
        Fixture f;
        f.api->writeAnswer = std::unexpected(APICallError(APIError::transport));
        f.controller->saveSettings(project, AudioExportDestination::premiere(), 25);
        QVERIFY(f.drained());
        const AudioExportDeliveryPayload payload{QByteArray("1\n"), QStringLiteral("export_markers.srt"),
                                                 AudioExportAdditionalFile::srt};
        f.controller->setOperationState(AudioExportOperationState::delivering(payload));
        f.controller->setDeliveryOutcome(AudioExportLocalDeliveryOutcome::writeFailed);
        f.controller->setStaleSource(AudioExportAdditionalFile::srt,
                                     AudioExportDeliveryOwner{3, project, {}, {}});
        QVERIFY(!f.controller->isIdle());

        f.controller->resetExportState();
        QCOMPARE(f.controller->operationState(), AudioExportOperationState::idle());
        QCOMPARE(f.controller->deliveryOutcome(), std::nullopt);
        QCOMPARE(f.controller->staleSourceKind(), std::nullopt);
        QCOMPARE(f.controller->staleSourceOwner(), std::nullopt);
        // Three setters and one reset give 1: the setters do not advance the export generation.
        QCOMPARE(f.controller->exportGeneration(), 1u);
        QCOMPARE(f.controller->settingsWriteFailureProjectID(), std::optional(project));
    }

    // Resolution is needed unless there is a final answer for the open project. Resolved and
    // unavailable are both final, resolving is not, and an answer for another project does not
    // count. Without an open project nothing is needed, whatever the state.
    void needsResolution_data()
    {
        QTest::addColumn<Resolution>("state");
        QTest::addColumn<std::optional<QUuid>>("openProject");
        QTest::addColumn<bool>("needed");

        QTest::newRow("resolved, same") << Resolution::resolved(project) << std::optional(project) << false;
        QTest::newRow("resolved, other")
            << Resolution::resolved(otherProject) << std::optional(project) << true;
        QTest::newRow("unavailable, same")
            << Resolution::unavailable(project) << std::optional(project) << false;
        QTest::newRow("unavailable, other")
            << Resolution::unavailable(otherProject) << std::optional(project) << true;
        QTest::newRow("resolving, same") << Resolution::resolving(project) << std::optional(project) << true;
        QTest::newRow("unresolved") << Resolution::unresolved() << std::optional(project) << true;
        QTest::newRow("no project") << Resolution::unresolved() << std::optional<QUuid>() << false;
    }

    void needsResolution()
    {
        QFETCH(Resolution, state);
        QFETCH(std::optional<QUuid>, openProject);
        QFETCH(bool, needed);
        QCOMPARE(state.needsResolution(openProject), needed);
    }

    void valueCasesAndEquality()
    {
        QCOMPARE(audioExportMode(u"timecodes"), std::optional(AudioExportMode::timecodes));
        // Text that is not the spelling of a mode gives no value instead of a default mode.
        QCOMPARE(audioExportMode(u"Montage"), std::nullopt);
        QCOMPARE(audioExportDestinationCases().size(), 3);
        const AudioExportDeliveryPayload a{QByteArray("x"), QStringLiteral("export_markers.txt"),
                                           AudioExportAdditionalFile::text};
        // A separate copy, so the equality below rests on the payload's contents. The same payload
        // in another kind of state, or the same kind of state with other bytes, must differ.
        AudioExportDeliveryPayload b = a;
        QCOMPARE(AudioExportOperationState::ready(a), AudioExportOperationState::ready(b));
        QVERIFY(AudioExportOperationState::ready(a) != AudioExportOperationState::delivering(b));
        b.data = QByteArray("y");
        QVERIFY(AudioExportOperationState::ready(a) != AudioExportOperationState::ready(b));
        QVERIFY(AudioExportOperationState::loading(AudioExportAdditionalFile::edl) !=
                AudioExportOperationState::failed(AudioExportAdditionalFile::edl));
    }
};

TAVLIN_TEST(AudioExportControllerTest)

} // namespace audio_export_controller_test

#include "AudioExportControllerTest.moc"
