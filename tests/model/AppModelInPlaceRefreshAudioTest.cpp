/*
 * Checks how an in-place hydration of the project's audio goes on once the reply is in, for
 * unusable and for resolved audio. Each test calls build() for a model that shows file F of
 * project A as ready, takes a run from the access struct and waits for one continuation to finish.
 * It then compares the published materials, the recovery state and the read counters of the fakes,
 * which the test and the model share. A run copies the model's generation counters when it is
 * made, so a test that needs an outdated run has to make it first and change the model afterwards.
 */
#include "AppModelInPlaceRefreshAudioTestAccess.h"
#include "CountingContentReads.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedIdentityStore.h"

#include "api/operations/MaterialsOperations.h"
#include "api/operations/WorkspaceOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_in_place_refresh_audio_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelInPlaceRefreshAudioTestAccess;
using Resolution = ProjectAudioMaterialResolution::Kind;
using RecoveryKind = ExistingAudioRecoveryState::Kind;
using Availability = ScenarioGenerationAvailabilityState;
using Readiness = ScenarioGenerationPinReadiness;
using PinsOutcome = ScenarioGenerationPinsOutcome<Readiness>;

// Compared as a whole log line. One test expects it exactly once and another expects it to be
// absent, so a changed wording in the model has to be repeated here, or the check for absence
// would pass without checking anything.
const QString invalidLine =
    QStringLiteral("current-materials classification state=failed,reason=invalidServerState");

// Counts the scenario identity reads: each is one hydration of the pins.
class PinCountingWorkspace final : public ProjectWorkspaceSummaryAPI
{
public:
    int pinReads = 0;

    // Answers with an error and counts nothing, so pinReads moves through scenarioGenerationPins()
    // alone.
    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid, QString, std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<PinsOutcome> scenarioGenerationPins(QUuid, QString, std::stop_token) override
    {
        ++pinReads;
        // Default pins are enough, because the tests here compare how often the pins are read and
        // not which pins arrive.
        PinsOutcome outcome = Readiness::available(ScenarioGenerationPins{});
        co_return outcome;
    }
};

// Lists no candidates. What matters to the tests is that the service is present at all: with it a
// failed hydration leaves recovery available, without it unavailable.
class NoExistingAudio final : public ExistingProjectAudioAPI
{
public:
    QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
    existingAudioRecoveryCandidates(QUuid, QString, std::stop_token) override
    {
        co_return QList<ExistingAudioRecoveryCandidate>{};
    }
};

// Sets no file for the audio, only its state; the resolution is handed to the continuation
// separately. The default revision 8 is the one build() publishes, so a test passes another value
// to make the reply disagree with the model.
ProjectCurrentMaterials reply(CurrentMaterialIdentityState audio, qint64 revision = 8)
{
    ProjectCurrentMaterials materials;
    materials.projectID = projectA;
    materials.revision = revision;
    materials.audio.state = audio;
    return materials;
}

enum class Stored { none, sameProject, otherProject };

} // namespace

} // namespace app_model_in_place_refresh_audio_test
// The macro specialises a Qt template and therefore has to stand at global scope, which is why the
// namespace is closed above and opened again below. It comes before the test class because
// addColumn and QFETCH there need the metatype.
Q_DECLARE_METATYPE(app_model_in_place_refresh_audio_test::Stored)

namespace app_model_in_place_refresh_audio_test {

// What an in-place refresh does when the service names no usable audio, and how a resolved
// material is followed up: processing readiness and the scenario identity.
class AppModelInPlaceRefreshAudioTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The fakes are held here as well as in the model, so a test can script them before a run and
    // read their counters after it.
    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::shared_ptr<PinCountingWorkspace> workspace_;
    // Keeps the recovery task suspended for the whole test, so a check of its cancellation speaks
    // about a task that is still running.
    std::shared_ptr<Gate> recoveryGate_;
    // A handle to the same task that the model gets. When the model cancels its own handle,
    // isCancelled() tells so here.
    TaskHandle recovery_;

    // Project A shows its ready cloud audio F at revision 8, and a recovery listing runs.
    void build(bool recoveryService)
    {
        identities_ = std::make_shared<ScriptedIdentityStore>();
        workspace_ = std::make_shared<PinCountingWorkspace>();
        auto tokens = std::make_shared<ScriptedTokenStore>();
        tokens->token = QStringLiteral("token");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens);
        dependencies.audioProcessingIdentityStore = identities_;
        // The content reads of a readable file find their services; the pins are counted here.
        provideCountingContentReads(dependencies, std::make_shared<ContentReads>());
        // Assigned after the helper above, so the counting fake is the one the model gets,
        // whatever the helper put in this place.
        dependencies.projectWorkspaceSummaryAPI = workspace_;
        if (recoveryService)
            dependencies.existingProjectAudioAPI = std::make_shared<NoExistingAudio>();
        // The dependencies are moved into the model, so each fake has to be set before this line.
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // Read after the project is selected, so the resolved identity published below carries the
        // session generation that is current at that point.
        const quint64 session = Access::session(*model_).generation;
        // One publication sets all parts of the ready state together. The parts have to agree on
        // project A, file F and revision 8, since the tests look for a departure from exactly this
        // state.
        model_->publishMaterials([session](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, session};
            d.lifecycle = FileLifecycleStatus::ready;
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        recoveryGate_ = std::make_shared<Gate>();
        // The body ignores its stop token and waits for the gate alone. A cancelled task therefore
        // stays suspended until cleanup() opens the gate.
        recovery_ = startNamedTask(
            std::nullopt, std::nullopt, TaskIsolation::mainThread,
            [gate = recoveryGate_](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
        Access::startExistingAudioRecovery(*model_, recovery_);
    }

    // Pairs the resolution with a matching reply: invalid goes with a reply that calls the audio
    // resolved, the other case with an unresolved one. The run is made in the same statement that
    // continues it, so its generations are current, and the call returns only when the
    // continuation has finished.
    void continueUnresolved(Resolution resolution, std::optional<QUuid> kept, qint64 revision = 8)
    {
        const auto state = resolution == Resolution::invalid ? CurrentMaterialIdentityState::resolved
                                                             : CurrentMaterialIdentityState::unresolved;
        QCoro::waitFor(Access::continueUnresolved(*model_, Access::run(*model_, reply(state, revision)),
                                                  resolution, kept));
    }

    // Compares with the state from build(): F ready, its lifecycle ready, a resolved identity
    // present and the recovery listing not cancelled. A test that publishes something of its own
    // after build() can't use it as it stands.
    void verifyUntouched()
    {
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::ready(fileF));
        QVERIFY(m.resolvedAudio);
        QCOMPARE(m.lifecycle, std::optional(FileLifecycleStatus::ready));
        QVERIFY(!recovery_.isCancelled());
    }

private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also when a check failed. The
    // gate is opened before the model goes, so the recovery task is free to end and isn't left
    // waiting on it.
    void cleanup()
    {
        if (recoveryGate_)
            recoveryGate_->open();
        model_.reset();
    }

    void aKeptFileOnlyRereadsItsScenarioIdentity_data()
    {
        QTest::addColumn<Resolution>("resolution");
        QTest::newRow("unresolved") << Resolution::unresolved;
        QTest::newRow("invalid") << Resolution::invalid;
    }

    // The stored identity belongs to the same project but names file G, so it would be a candidate
    // for taking over. That loads stays 0 shows that a kept file settles the matter before the
    // store is asked. Recovery stays unavailable although its service is present.
    void aKeptFileOnlyRereadsItsScenarioIdentity()
    {
        QFETCH(Resolution, resolution);
        build(true);
        identities_->identity = AudioProcessingIdentity{projectA, fileG, QUuid::createUuid()};
        AppLogCapture log;
        continueUnresolved(resolution, fileF);
        // One read of the pins is the whole follow-up for the kept file.
        QCOMPARE(workspace_->pinReads, 1);
        QCOMPARE(identities_->loads, 0);
        QVERIFY(!log.lines().contains(invalidLine));
        verifyUntouched();
        QCOMPARE(model_->existingAudioRecoveryState().kind, RecoveryKind::unavailable);
    }

    // With no kept file the store is consulted, and its identity of project A replaces the shown
    // audio. The old resolved audio, lifecycle and processing project have to go, because they
    // describe F while the identity names G.
    void aStoredIdentityTakesOverAnUnresolvedAudio()
    {
        build(true);
        identities_->identity = AudioProcessingIdentity{projectA, fileG, QUuid::createUuid()};
        const auto generation = Access::existingAudioRecoveryGeneration(*model_);
        continueUnresolved(Resolution::unresolved, std::nullopt);
        const ProjectMaterialsState &m = model_->materials();
        // The identity is resumed at the end of the run; without a processing service to follow
        // its job that fails the hydration.
        QCOMPARE(m.cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QVERIFY(!m.processingProjectID);
        QVERIFY(!m.resolvedAudio);
        QVERIFY(!m.lifecycle);
        // The service for recovery is present, yet recovery isn't offered: a stored identity
        // leaves nothing to recover. For the same reason the running listing is cancelled and its
        // generation moves on by one.
        QCOMPARE(model_->existingAudioRecoveryState().kind, RecoveryKind::unavailable);
        QVERIFY(recovery_.isCancelled());
        QCOMPARE(Access::existingAudioRecoveryGeneration(*model_), generation + 1);
    }

    // No kept file and no stored identity of this project: the hydration fails as unresolved,
    // recovery is offered while a running listing goes on, and the content that the local audio
    // still makes readable at the reply's revision is read again.
    void anUnresolvedAudioWithoutIdentityFails_data()
    {
        // The localRevision column becomes the revision of the reply. With 8, the revision build()
        // publishes, the pins are read once; with 7 the reply disagrees with the model and they
        // aren't read.
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("recoveryService");
        QTest::addColumn<qint64>("localRevision");
        QTest::addColumn<int>("pinReads");
        QTest::newRow("nothing stored, service") << Stored::none << true << qint64(8) << 1;
        QTest::newRow("nothing stored, no service") << Stored::none << false << qint64(8) << 1;
        QTest::newRow("identity of another project") << Stored::otherProject << true << qint64(8) << 1;
        QTest::newRow("local audio of another revision") << Stored::none << true << qint64(7) << 0;
    }

    void anUnresolvedAudioWithoutIdentityFails()
    {
        QFETCH(Stored, stored);
        QFETCH(bool, recoveryService);
        QFETCH(qint64, localRevision);
        QFETCH(int, pinReads);
        build(recoveryService);
        if (stored == Stored::otherProject)
            identities_->identity = AudioProcessingIdentity{projectB, fileG, QUuid::createUuid()};
        // Published after build(), so the local audio is added to the ready state there, and
        // before the run, which has to find it.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) { exactLocalAudio(d); });
        // Taken just before the run, so the comparison below covers the run alone and not what
        // build() did.
        const auto generation = Access::existingAudioRecoveryGeneration(*model_);

        continueUnresolved(Resolution::unresolved, std::nullopt, localRevision);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::unresolvedMaterials));
        QVERIFY(!m.resolvedAudio);
        QVERIFY(!m.lifecycle);
        QCOMPARE(model_->existingAudioRecoveryState().kind,
                 recoveryService ? RecoveryKind::available : RecoveryKind::unavailable);
        // Unlike a takeover by a stored identity or an invalid audio, this failure lets the
        // listing go on, since its result is what recovery would offer. Both the handle and the
        // generation have to be unchanged for that result to be accepted.
        QVERIFY(!recovery_.isCancelled());
        QCOMPARE(Access::existingAudioRecoveryGeneration(*model_), generation);
        QCOMPARE(workspace_->pinReads, pinReads);
    }

    void anInvalidAudioFailsWithoutLookingAtTheStoredIdentity_data()
    {
        QTest::addColumn<bool>("recoveryService");
        QTest::newRow("service") << true;
        QTest::newRow("no service") << false;
    }

    // The store holds an identity that would take over an unresolved audio. An invalid one has to
    // fail at once, with invalidServerState instead of unresolvedMaterials, with the listing
    // cancelled and without a load from the store.
    void anInvalidAudioFailsWithoutLookingAtTheStoredIdentity()
    {
        QFETCH(bool, recoveryService);
        build(recoveryService);
        identities_->identity = AudioProcessingIdentity{projectA, fileG, QUuid::createUuid()};
        const auto generation = Access::existingAudioRecoveryGeneration(*model_);
        // Opened before the run, because the line is logged during it.
        AppLogCapture log;
        continueUnresolved(Resolution::invalid, std::nullopt);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration,
                 AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState));
        QVERIFY(!m.resolvedAudio);
        QCOMPARE(model_->existingAudioRecoveryState().kind,
                 recoveryService ? RecoveryKind::available : RecoveryKind::unavailable);
        QVERIFY(recovery_.isCancelled());
        QCOMPARE(Access::existingAudioRecoveryGeneration(*model_), generation + 1);
        QCOMPARE(identities_->loads, 0);
        // Exactly one line: a second one would mean that the same reply was classified twice.
        QCOMPARE(log.lines().count(invalidLine), 1);
    }

    // A run that an upload, a newer hydration or a new session superseded before it got here
    // publishes nothing, whatever the resolution.
    void aSupersededRunPublishesNothing_data()
    {
        QTest::addColumn<Resolution>("resolution");
        QTest::addColumn<std::function<void(AppModel &)>>("supersede");
        // Held as std::function and not as a bare lambda, since a data row accepts only values of
        // the exact type its column was declared with.
        const std::function<void(AppModel &)> upload = [](AppModel &m) {
            ++Access::audio(m).uploadGeneration;
        };
        const std::function<void(AppModel &)> hydration = [](AppModel &m) {
            ++Access::audio(m).cloudHydrationGeneration;
        };
        const std::function<void(AppModel &)> session = [](AppModel &m) { ++Access::session(m).generation; };
        QTest::newRow("unresolved, upload started") << Resolution::unresolved << upload;
        QTest::newRow("invalid, upload started") << Resolution::invalid << upload;
        QTest::newRow("unresolved, newer hydration") << Resolution::unresolved << hydration;
        QTest::newRow("invalid, new session") << Resolution::invalid << session;
    }

    void aSupersededRunPublishesNothing()
    {
        QFETCH(Resolution, resolution);
        QFETCH(std::function<void(AppModel &)>, supersede);
        build(true);
        const auto state = resolution == Resolution::invalid ? CurrentMaterialIdentityState::resolved
                                                             : CurrentMaterialIdentityState::unresolved;
        // Made here and not through the helper, which would take the generations after the change.
        // This run still holds the old value, say n, while the model is at n + 1 when the
        // continuation compares them.
        Access::Run run = Access::run(*model_, reply(state));
        supersede(*model_);
        // Opened after the change, so an empty log says that the continuation itself wrote
        // nothing, not even the line for an invalid audio.
        AppLogCapture log;
        QCoro::waitFor(Access::continueUnresolved(*model_, std::move(run), resolution, std::nullopt));
        verifyUntouched();
        QCOMPARE(identities_->loads, 0);
        QVERIFY(log.lines().isEmpty());
    }

    // After the processing status is applied, only a ready file gets its scenario identity
    // hydrated here; a file still in processing is left to its processing.
    void aResolvedMaterialHydratesTheScenarioIdentityOnlyWhenReady_data()
    {
        QTest::addColumn<FileLifecycleStatus>("lifecycle");
        QTest::addColumn<int>("pinReads");
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        // No processing service follows a file still in processing: the run's end fails it.
        const auto unfollowed =
            AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
        QTest::newRow("ready") << FileLifecycleStatus::ready << 1 << AudioCloudHydrationState::ready(fileF);
        QTest::newRow("processing") << FileLifecycleStatus::processing << 0 << unfollowed;
        QTest::newRow("uploaded") << FileLifecycleStatus::uploaded << 0 << unfollowed;
    }

    // A ready F leads to one read of the pins and stays ready. For processing or uploaded the
    // count is 0 and the hydration ends as failed, which also proves that the continuation ran to
    // its end.
    void aResolvedMaterialHydratesTheScenarioIdentityOnlyWhenReady()
    {
        QFETCH(FileLifecycleStatus, lifecycle);
        QFETCH(int, pinReads);
        build(true);
        const ProjectAudioMaterial material{projectA, fileF, lifecycle, std::nullopt};
        QCoro::waitFor(Access::continueResolved(
            *model_, Access::run(*model_, reply(CurrentMaterialIdentityState::resolved)), material));
        QFETCH(AudioCloudHydrationState, hydration);
        QCOMPARE(workspace_->pinReads, pinReads);
        QCOMPARE(model_->materials().cloudHydration, hydration);
    }

    void aSupersededResolvedMaterialPublishesNothing()
    {
        build(true);
        Access::Run run = Access::run(*model_, reply(CurrentMaterialIdentityState::resolved));
        ++Access::audio(*model_).cloudHydrationGeneration;
        // A processing material is chosen because a current run would turn the hydration into a
        // failure with it, as the table above shows. The unchanged ready state therefore proves
        // that the run was dropped.
        const ProjectAudioMaterial material{projectA, fileF, FileLifecycleStatus::processing, std::nullopt};
        QCoro::waitFor(Access::continueResolved(*model_, std::move(run), material));
        QCOMPARE(workspace_->pinReads, 0);
        verifyUntouched();
    }
};

TAVLIN_TEST(AppModelInPlaceRefreshAudioTest)

} // namespace app_model_in_place_refresh_audio_test

#include "AppModelInPlaceRefreshAudioTest.moc"
