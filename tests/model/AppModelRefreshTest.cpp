/*
 * Checks how the model clears its cloud materials and how it begins an authoritative refresh. The
 * reset takes a flag that either keeps or forgets the shown facets, and an attempt ID that
 * protects a refresh from its own reset. The refresh builds on the same distinction: it keeps or
 * clears what is shown, moves to a new hydration generation and launches a task, or records a
 * failure at once when no service is set. Tests start from the fully populated project that
 * build() publishes and compare materials, generations, task handles and receipts.
 */
#include "AppModelRefreshTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/MaterialsOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_refresh_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Fails at once without waiting. Its presence is what lets a refresh start; the answer matters
// little to these tests.
class NoCurrentMaterials final : public ProjectCurrentMaterialsAPI
{
public:
    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid, QString,
                                                                          std::stop_token) override
    {
        co_return std::unexpected(APICallError{APIError::transport});
    }
};

using Availability = ScenarioGenerationAvailabilityState;

} // namespace

// The cloud materials reset and the start of an authoritative refresh.
class AppModelRefreshTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

    // Fills nearly every cloud facet with a value other than its default, so a clearing reset has
    // something visible to remove.
    void build(bool withService)
    {
        auto tokens = std::make_shared<ScriptedTokenStore>();
        tokens->token = QStringLiteral("token");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens);
        if (withService)
            dependencies.projectCurrentMaterialsAPI = std::make_shared<NoCurrentMaterials>();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // The project's cloud audio F at revision 8 with a resolved XML, a timeline summary and pins.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectA, fileG, fileG, std::nullopt);
            d.xmlStorageSHA256 = QString(64, u'b');
            d.timelineSummary = ProjectTimelineSummaryState::unresolved();
            d.scenarioGenerationPins = ScenarioGenerationPins{};
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
            d.playbackRecovery = LocalAudioPlaybackRecoveryState::available();
        });
        // Confirms the starting point, since a later test expects the XML to be still resolved
        // after a keeping reset.
        QCOMPARE(model_->materials().xml.kind, CurrentXMLMaterialHydrationState::Kind::resolved);
    }

    // The task waits on the gate and ignores its stop token, so it is still unfinished when the
    // reset cancels it.
    TaskHandle pendingTask(const std::shared_ptr<Gate> &gate)
    {
        return launchTask("pending", [gate](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
    }

private Q_SLOTS:
    void keepingResetStopsFlowsButKeepsFacets()
    {
        build(true);
        auto gate = std::make_shared<Gate>();
        auto &audio = AppModelRefreshTestAccess::audio(*model_);
        auto &refresh = AppModelRefreshTestAccess::refresh(*model_);
        audio.cloudHydrationTask = pendingTask(gate);
        refresh.existingRecoveryTask = pendingTask(gate);
        // Copies of the handles, because the reset may put other handles in the fields while the
        // cancellation has to be checked on the original tasks.
        const TaskHandle hydration = audio.cloudHydrationTask, recovery = refresh.existingRecoveryTask;
        const auto hydrationGeneration = audio.cloudHydrationGeneration;
        const auto recoveryGeneration = refresh.existingRecoveryGeneration;
        // With a transaction open, the publish that follows is held back instead of shown. This
        // gives the reset an unpublished change to discard.
        QVERIFY(model_->beginMaterialsTransaction(projectA, hydrationGeneration));
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.timelineSummary = ProjectTimelineSummaryState::idle(); });

        // The flag false keeps the facets; the flows behind them are stopped all the same.
        model_->resetCloudMaterialsState(false, std::nullopt);

        QVERIFY(!model_->pendingMaterialsTransaction()); // discarded unpublished
        // Still the unresolved value from build(). Had the pending change been published by the
        // reset, it would read idle.
        QCOMPARE(model_->materials().timelineSummary, ProjectTimelineSummaryState::unresolved());
        QCOMPARE(model_->materials().xml.kind, CurrentXMLMaterialHydrationState::Kind::resolved);
        QVERIFY(model_->materials().scenarioGenerationPins.has_value());
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        QVERIFY(hydration.isCancelled() && recovery.isCancelled());
        // Each flow moves on by one generation as well as being cancelled, so a result carrying
        // the old number can be told from a current one.
        QCOMPARE(audio.cloudHydrationGeneration, hydrationGeneration + 1);
        QCOMPARE(refresh.existingRecoveryGeneration, recoveryGeneration + 1);
        // Lets the two waiting coroutines run to their end, since cancelling alone does not
        // release them.
        gate->open();
    }

    void clearingResetForgetsTheCloudView()
    {
        build(true);
        // With the flag true, revision, resolved audio and processing project are forgotten too,
        // and each facet returns to its idle, empty or unavailable value.
        model_->resetCloudMaterialsState(true, std::nullopt);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::unavailable());
        QCOMPARE(m.xml, CurrentXMLMaterialHydrationState::idle());
        QVERIFY(!m.xmlStorageSHA256);
        QCOMPARE(m.timelineSummary, ProjectTimelineSummaryState::idle());
        QVERIFY(!m.scenarioGenerationPins);
        QCOMPARE(m.scenarioGenerationAvailability, Availability{});
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::idle());
        QVERIFY(!m.revision && !m.resolvedAudio && !m.processingProjectID);
        QCOMPARE(m.download, ProjectAudioDownloadState::unavailable());
    }

    void aRefreshAttemptSurvivesItsOwnReset()
    {
        build(true);
        auto &content = AppModelRefreshTestAccess::content(*model_);
        const QUuid attempt = QUuid::createUuid();
        // The stored attempt ID and the receipt must name the same attempt, as they would during a
        // running refresh.
        content.refreshAttemptID = attempt;
        content.refreshReceipt = {MaterialsRefreshReceipt::Kind::active, attempt};
        model_->resetCloudMaterialsState(false, attempt);
        QCOMPARE(model_->materialsRefreshReceipt().kind, MaterialsRefreshReceipt::Kind::active);
        // A reset from an unrelated attempt ends the running one. The receipt becomes superseded
        // but keeps the ID of the attempt that lost, not of the one that replaced it.
        model_->resetCloudMaterialsState(false, QUuid::createUuid());
        QCOMPARE(model_->materialsRefreshReceipt(),
                 (MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::superseded, attempt}));
    }

    void aSecondRefreshReplacesTheFirst()
    {
        build(true);
        auto &audio = AppModelRefreshTestAccess::audio(*model_);
        // With false the refresh is not in place: hydration shows syncing, and revision and pins
        // are cleared before the task has read anything.
        model_->startAuthoritativeMaterialsRefresh(projectA, false, std::nullopt, std::nullopt, std::nullopt);
        const TaskHandle first = model_->audioCloudHydrationTask();
        const auto firstGeneration = model_->audioCloudHydrationGeneration();
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::syncing());
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::loading));
        QVERIFY(!model_->materials().revision && !model_->materials().scenarioGenerationPins);
        // Checked before the event loop runs, so the caller can finish its own updates before the
        // task touches the model.
        QVERIFY(!audio.startedCloudHydrationGeneration); // nothing of the task runs before the caller returns

        model_->startAuthoritativeMaterialsRefresh(projectA, false, std::nullopt, std::nullopt, std::nullopt);
        const auto second = model_->audioCloudHydrationGeneration();
        QVERIFY(first.isCancelled());
        // Only an increase is required, not a step of one, since both the reset and the start may
        // move the number.
        QVERIFY(second > firstGeneration);
        // The composer must follow the second refresh, or it would wait for the end of a cancelled
        // one.
        QCOMPARE(model_->scenarioComposer().authoritativeRefreshGeneration(),
                 std::optional<std::uint64_t>(second));
        QVERIFY(model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        QVERIFY(QTest::qWaitFor([&] { return model_->audioCloudHydrationTask().isFinished(); }));
        // The generation recorded as started is that of the second refresh, whose task is the one
        // that was waited for.
        QCOMPARE(audio.startedCloudHydrationGeneration, std::optional(second));
    }

    void keepingRefreshKeepsPinsAndFacets()
    {
        build(true);
        // With true the audio stays ready and the pins stay, so only the availability shows that
        // something is being loaded.
        model_->startAuthoritativeMaterialsRefresh(projectA, true, std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        QVERIFY(model_->materials().scenarioGenerationPins.has_value());
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::loading));
    }

    void withoutAServiceNothingStarts()
    {
        build(false);
        auto &content = AppModelRefreshTestAccess::content(*model_);
        const QUuid attempt = QUuid::createUuid();
        // An open attempt is needed here, so that the refusal has a receipt to mark as failed.
        content.refreshAttemptID = attempt;
        const auto generation = model_->audioCloudHydrationGeneration();
        AppLogCapture log;

        model_->startAuthoritativeMaterialsRefresh(projectA, false, attempt, std::nullopt, std::nullopt);
        // The clearing still happens without a service: materials go back to idle, and the failure
        // appears in the receipt and the log instead of in the hydration state.
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::idle()); // not failed
        QVERIFY(!model_->materials().revision && !model_->materials().resolvedAudio);
        QCOMPARE(model_->materials().xml, CurrentXMLMaterialHydrationState::idle());
        QCOMPARE(model_->materialsRefreshReceipt(),
                 (MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::failed, attempt, 0,
                                          AudioCloudHydrationFailure::invalidServerState}));
        // No new generation and no running task: the refusal is complete when the call returns, so
        // there is nothing to wait for.
        QCOMPARE(model_->audioCloudHydrationGeneration(), generation);
        QVERIFY(model_->audioCloudHydrationTask().isFinished());
        QVERIFY(log.lines().contains(
            QStringLiteral("current-materials classification state=failed,reason=invalidServerState")));

        // A fresh model, because the first half has cleared the materials. In the keeping case the
        // audio remains ready at F, and the revision guard for project A becomes unavailable.
        build(false);
        model_->startAuthoritativeMaterialsRefresh(projectA, true, std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
    }
};

TAVLIN_TEST(AppModelRefreshTest)

} // namespace app_model_refresh_test

#include "AppModelRefreshTest.moc"
