/*
 * Checks how the model takes in the service's answer about a project's current materials, and what
 * it leaves when the answer is faulty, late or refused. Most tests call build(), start a full run
 * with refresh() and wait with settled(). Others build a run by hand through Access and pass it
 * straight to one of its last steps, so that a generation can be moved at an exact point. The
 * results to look at are the committed materials, the pending transaction and the refresh receipt,
 * which a run may settle even when the audio failed. The last test lets a local service process
 * answer instead of the script.
 */
#include "AppModelCurrentMaterialsApplicationTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "ScriptedCurrentMaterials.h"

#include "api/APIClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/MaterialsOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioProcessingIdentityStore.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_current_materials_application_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelCurrentMaterialsApplicationTestAccess;
using Availability = ScenarioGenerationAvailabilityState;
using Receipt = MaterialsRefreshReceipt;
using Failure = AudioCloudHydrationFailure;
using Recovery = ExistingAudioRecoveryState::Kind;

// Holds its one stored identity back until the gate opens.
class GatedIdentityStore final : public AudioProcessingIdentityStore
{
public:
    // Empty means that nothing is stored, which is a successful answer and not an error.
    std::optional<AudioProcessingIdentity> identity;
    std::shared_ptr<Gate> gate;

    QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() override
    {
        // Only loading waits at the gate; saving and removing go through at once. The local copy
        // keeps the gate alive while the load is suspended.
        if (auto held = gate)
            co_await held->pass();
        // Read after the gate, so the load returns what is stored when it resumes.
        std::optional<AudioProcessingIdentity> copy = identity;
        co_return copy;
    }
    QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity value) override
    {
        identity = value;
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> removeIdentity() override
    {
        identity.reset();
        co_return Result<void>{};
    }
};

// A recovery service that has nothing to offer: the empty list is a success, so recovery does not
// end in a service error.
class NoExistingAudio final : public ExistingProjectAudioAPI
{
public:
    QCoro::Task<APICallOutcome<QList<ExistingAudioRecoveryCandidate>>>
    existingAudioRecoveryCandidates(QUuid, QString, std::stop_token) override
    {
        co_return QList<ExistingAudioRecoveryCandidate>{};
    }
};

// Counts the transcript reads; every read finds no connection.
class CountingTranscripts final : public AudioTranscriptAPI
{
public:
    // Raised before the error is returned, so a read counts although it fails.
    int reads = 0;
    QCoro::Task<APICallOutcome<AudioTranscript>> transcript(QUuid, QUuid, QString, std::stop_token) override
    {
        ++reads;
        co_return std::unexpected(APICallError{APIError::transport});
    }
};

// File and lifecycle are left out by default, which also allows contradictory answers such as a
// resolved audio without a file.
CurrentAudioMaterialIdentity audioIdentity(CurrentMaterialIdentityState state, std::optional<QUuid> file = {},
                                           std::optional<FileLifecycleStatus> lifecycle = {})
{
    return {state, file, lifecycle, std::nullopt};
}

// The receipt of an attempt that is still running. The revision is 0 here, as it is in unchanged
// and failed receipts; only a changed receipt carries one. Receipts are compared as a whole, so
// that field matters.
Receipt active(QUuid attempt)
{
    return {Receipt::Kind::active, attempt, 0, {}};
}
Receipt changed(QUuid attempt, qint64 revision)
{
    return {Receipt::Kind::changed, attempt, revision, {}};
}

const QString invalidLine =
    QStringLiteral("current-materials classification state=failed,reason=invalidServerState");

} // namespace

// How a hydration run folds the service's current materials into the project and how it ends.
class AppModelCurrentMaterialsApplicationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<ScriptedCurrentMaterials> api_;
    std::shared_ptr<GatedIdentityStore> identities_;
    std::shared_ptr<CountingTranscripts> transcripts_;
    // Qt Test runs all functions on one object, so this id is the same in each test. Nothing
    // carries over through it, since build() makes a new model each time.
    const QUuid attempt_ = QUuid::createUuid();

    // Started by the first row that needs it and kept for the next, because starting a process for
    // each row would be slow.
    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;

    // Project A shows its processed cloud audio F at revision 8; a refresh attempt with baseline 8
    // runs. The service answers revision 9 with `audio` and no XML. With `live` the project shows
    // nothing yet and the service answers itself.
    void build(CurrentAudioMaterialIdentity audio, QUuid replyProject = projectA,
               std::shared_ptr<ProjectCurrentMaterialsAPI> live = nullptr)
    {
        // The old model goes first, before the services it worked with are replaced.
        model_.reset();
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("token");
        api_ = std::make_shared<ScriptedCurrentMaterials>();
        ProjectCurrentMaterials reply;
        reply.projectID = replyProject;
        reply.revision = 9;
        reply.audio = audio;
        api_->reply = reply;
        identities_ = std::make_shared<GatedIdentityStore>();
        transcripts_ = std::make_shared<CountingTranscripts>();
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        // With a live service the scripted one still exists but is not handed to the model.
        dependencies.projectCurrentMaterialsAPI = live ? live : api_;
        dependencies.audioProcessingIdentityStore = identities_;
        dependencies.existingProjectAudioAPI = std::make_shared<NoExistingAudio>();
        dependencies.audioTranscriptAPI = transcripts_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // Leaves the materials and the refresh attempt blank, so a test with a live service has to
        // fill in the attempt itself.
        if (live)
            return;
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.lifecycle = FileLifecycleStatus::ready;
        });
        // Evidence of the old revision. A run that takes in the answer has to move it to 9, and a
        // refused answer has to remove it.
        Access::refresh(*model_).storyRevisionEvidence = AudioStoryRevisionEvidence{projectA, 8};
        auto &content = Access::content(*model_);
        // The attempt is entered by hand under the id that refresh() passes. Its receipt starts as
        // active, so a run that settles nothing can be told from one that does.
        content.refreshAttemptID = attempt_;
        content.refreshBaselineRevision = 8;
        content.refreshReceipt = active(attempt_);
    }

    // The baseline is the revision that build() shows, so the scripted answer with revision 9
    // counts as a change.
    void refresh(bool inPlace)
    {
        model_->startAuthoritativeMaterialsRefresh(projectA, inPlace, attempt_, 8, std::nullopt);
    }

    // Asks the model for its task on each poll, so if another task takes the place of the first,
    // that one is awaited too. The limit is ten seconds instead of the default five.
    bool settled()
    {
        return QTest::qWaitFor([&] { return model_->audioCloudHydrationTask().isFinished(); }, 10000);
    }

private Q_SLOTS:
    // Runs after each test function and each data row, also when a check ended it early. The gates
    // are opened while the model still exists, so a coroutine held there is not left waiting after
    // the model is gone.
    void cleanup()
    {
        if (api_ && api_->gate)
            api_->gate->open();
        if (identities_ && identities_->gate)
            identities_->gate->open();
        model_.reset();
    }

    void anAudioWithoutUsableFileIsSettled_data()
    {
        QTest::addColumn<CurrentAudioMaterialIdentity>("audio");
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        QTest::addColumn<Recovery>("recovery");
        QTest::addColumn<QString>("line");
        using State = CurrentMaterialIdentityState;
        const QString resolvedLine = QStringLiteral("current-materials classification state=resolved,audio=");
        // A project without audio is a normal result: no failure, and nothing to recover.
        QTest::newRow("empty") << audioIdentity(State::empty) << AudioCloudHydrationState::empty()
                               << Recovery::unavailable << resolvedLine + QLatin1String("empty,xml=empty");
        // The answer as a whole could be read, so the log says resolved and just the audio part is
        // unresolved. The hydration fails with a reason of its own, and recovery is offered.
        QTest::newRow("unresolved") << audioIdentity(State::unresolved)
                                    << AudioCloudHydrationState::failed(Failure::unresolvedMaterials)
                                    << Recovery::available
                                    << resolvedLine + QLatin1String("unresolved,xml=empty");
        // Claims a resolved audio but names no file. This contradiction spoils the whole
        // classification, so the log line says failed.
        QTest::newRow("resolved without a file")
            << audioIdentity(State::resolved) << AudioCloudHydrationState::failed(Failure::invalidServerState)
            << Recovery::available << invalidLine;
        // An audio that is empty cannot have a lifecycle. Here only the audio part is logged as
        // invalid, although the hydration ends in the same failure as in the row above.
        QTest::newRow("empty with a lifecycle")
            << audioIdentity(State::empty, std::nullopt, FileLifecycleStatus::ready)
            << AudioCloudHydrationState::failed(Failure::invalidServerState) << Recovery::available
            << resolvedLine + QLatin1String("invalid,xml=empty");
    }

    void anAudioWithoutUsableFileIsSettled()
    {
        QFETCH(CurrentAudioMaterialIdentity, audio);
        QFETCH(AudioCloudHydrationState, hydration);
        QFETCH(Recovery, recovery);
        QFETCH(QString, line);
        build(audio);
        AppLogCapture log;
        refresh(false);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        // The revision moves from 8 to 9 even when the audio is faulty, and the old file F must
        // not stay on show under the new revision.
        QCOMPARE(m.revision, std::optional(ProjectMaterialsRevision{projectA, 9}));
        QVERIFY(!m.resolvedAudio);
        QVERIFY(!m.lifecycle);
        QCOMPARE(m.cloudHydration, hydration);
        QCOMPARE(model_->existingAudioRecoveryState().kind, recovery);
        QCOMPARE(model_->audioStoryRevisionEvidence(),
                 std::optional(AudioStoryRevisionEvidence{projectA, 9}));
        // The receipt speaks about the revision and not about the audio: 9 against the baseline 8
        // is a change, also in the rows whose hydration failed.
        QCOMPARE(model_->materialsRefreshReceipt(), changed(attempt_, 9));
        QVERIFY(!model_->pendingMaterialsTransaction());
        QVERIFY2(log.lines().contains(line), qPrintable(log.lines().join(u'\n')));
        // No log line may contain this word, which the model uses when a project invariant refuses
        // a commit.
        QVERIFY(!log.lines().filter(QStringLiteral("rejected")).size());
    }

    void aStoredProcessingIdentityReplacesTheFailure()
    {
        build(audioIdentity(CurrentMaterialIdentityState::unresolved));
        // Belongs to the same project but names G, not the shown F. Without it the unresolved
        // answer would end as in the table above, with a failure and recovery on offer.
        identities_->identity = AudioProcessingIdentity{projectA, fileG, std::nullopt};
        refresh(false);
        QVERIFY(settled());

        // Names just the state that has to be gone. What the model makes of the stored identity
        // afterwards is not fixed here.
        QVERIFY(model_->materials().cloudHydration !=
                AudioCloudHydrationState::failed(Failure::unresolvedMaterials));
        QVERIFY(!model_->materials().resolvedAudio);
        QCOMPARE(model_->existingAudioRecoveryState().kind, Recovery::unavailable);
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void anInPlaceEmptyReplyDropsTheProcessedAudio()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        AppLogCapture log;
        refresh(true);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::empty());
        QCOMPARE(m.revision, std::optional(ProjectMaterialsRevision{projectA, 9}));
        // The processing state described F. Once the service says that there is no audio, its
        // project id and its state have to go together, or the project would show finished
        // processing for a missing file.
        QVERIFY(!m.resolvedAudio && !m.processingProjectID);
        QCOMPARE(m.processing, AudioProcessingState::idle());
        QVERIFY(!log.lines().filter(QStringLiteral("rejected")).size());
    }

    void aResolvedMaterialBecomesTheCloudAudio()
    {
        build(audioIdentity(CurrentMaterialIdentityState::resolved, fileG, FileLifecycleStatus::ready));
        refresh(false);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        // G takes the place of F and carries the new revision 9. The last field is the session
        // generation, which is 0 as in build().
        QCOMPARE(m.resolvedAudio, std::optional(ResolvedCloudAudioIdentity{projectA, fileG, 9, 0}));
        QCOMPARE(m.lifecycle, std::optional(FileLifecycleStatus::ready));
        QCOMPARE(m.revision, std::optional(ProjectMaterialsRevision{projectA, 9}));
        QCOMPARE(model_->audioStoryRevisionGuardState(),
                 AudioStoryRevisionGuardState::available(projectA, 9));
        QCOMPARE(model_->existingAudioRecoveryState().kind, Recovery::unavailable);
        QCOMPARE(model_->materialsRefreshReceipt(), changed(attempt_, 9));
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void aReplyForAnotherProjectIsNeverApplied()
    {
        // The run asks for project A, but the answer names project B. Everything else in it is
        // well formed, so the project id alone has to cause the refusal.
        build(audioIdentity(CurrentMaterialIdentityState::resolved, fileG, FileLifecycleStatus::ready),
              projectB);
        AppLogCapture log;
        refresh(false);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        // Taking nothing from the answer does not mean keeping the old state: revision 8 and file
        // F are dropped as well, and the project ends as failed.
        QVERIFY(!m.revision && !m.resolvedAudio && !m.lifecycle);
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::failed(Failure::invalidServerState));
        QCOMPARE(m.scenarioGenerationAvailability, Availability::of(Availability::Kind::invalidServerState));
        // A failed receipt holds the reason and no revision, since the 9 in the answer belongs to
        // another project.
        QCOMPARE(model_->materialsRefreshReceipt(),
                 (Receipt{Receipt::Kind::failed, attempt_, 0, Failure::invalidServerState}));
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        // The evidence for revision 8 from build() is withdrawn too, which fits the guard that is
        // now unavailable.
        QVERIFY(!model_->audioStoryRevisionEvidence());
        QVERIFY(log.lines().filter(QStringLiteral("state=resolved")).isEmpty());
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void aStaleReplyPublishesNothing_data()
    {
        // 0 raises the hydration generation, 1 selects another project and 2 raises the session
        // generation. The flag chooses where the run is held meanwhile: at the service call or at
        // the later read of the stored identity.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("duringIdentityRead");
        QTest::newRow("new generation") << 0 << false;
        QTest::newRow("project change") << 1 << false;
        QTest::newRow("session change") << 2 << false;
        QTest::newRow("new generation during the identity read") << 0 << true;
        QTest::newRow("session change during the identity read") << 2 << true;
    }

    void aStaleReplyPublishesNothing()
    {
        QFETCH(int, change);
        QFETCH(bool, duringIdentityRead);
        // Unresolved, because this answer makes the run go on to the stored identity, the second
        // place where it can be held.
        build(audioIdentity(CurrentMaterialIdentityState::unresolved));
        auto gate = std::make_shared<Gate>();
        if (duringIdentityRead)
            identities_->gate = gate;
        else
            api_->gate = gate;
        refresh(false);
        QVERIFY(QTest::qWaitFor([&] { return api_->calls == 1; }));
        // An open transaction shows that the answer has arrived and is being applied. The change
        // below then meets a run with unpublished materials, which it has to throw away.
        if (duringIdentityRead)
            QVERIFY(QTest::qWaitFor([&] { return model_->pendingMaterialsTransaction().has_value(); }));
        if (change == 0)
            ++Access::audio(*model_).cloudHydrationGeneration;
        else if (change == 1)
            model_->setSelectedProjectID(projectB);
        else
            ++Access::session(*model_).generation;
        // A copy taken after the change, because selecting another project alters the materials by
        // itself. Only what the late run adds may fail the comparison.
        const ProjectMaterialsState before = model_->materials();
        gate->open();
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.cloudHydration, before.cloudHydration);
        QCOMPARE(m.revision, before.revision);
        QCOMPARE(m.resolvedAudio, before.resolvedAudio);
        QCOMPARE(m.lifecycle, before.lifecycle);
        // An outdated run must not settle the attempt, so the receipt stays as build() set it.
        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
        QVERIFY(!model_->pendingMaterialsTransaction());
    }

    void anotherTransactionOwnerKeepsTheMaterials()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        api_->gate = std::make_shared<Gate>();
        refresh(false);
        QVERIFY(QTest::qWaitFor([&] { return api_->calls == 1; }));
        // Begun while the run waits for its answer, under a generation that is not the run's. The
        // run then finds a transaction that it does not own.
        QVERIFY(model_->beginMaterialsTransaction(projectA, 999));
        const std::optional<ProjectMaterialsRevision> shown = model_->effectiveMaterials().revision;
        api_->gate->open();
        QVERIFY(settled());

        // The other owner still holds its transaction: the run has neither replaced, committed nor
        // discarded it.
        QCOMPARE(model_->pendingMaterialsTransaction()->hydrationGeneration, quint64(999));
        QCOMPARE(model_->effectiveMaterials().revision, shown);
        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
    }

    void aRejectedCommitShowsNothingAndTheRunEnds()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        // A waveform identity without the mixdown it describes breaks a project invariant.
        Access::materials(*model_).committed.exactWaveformIdentity =
            ExactLocalAudioWaveformIdentity{projectA, fileF, mixURL, 10, QString(64, u'a')};
        AppLogCapture log;
        refresh(false);
        QVERIFY(settled());

        // The refusal covers the whole commit. Revision 8 and file F stay on show, although the
        // answer had revision 9 and no audio.
        QCOMPARE(model_->materials().revision, std::optional(ProjectMaterialsRevision{projectA, 8}));
        QVERIFY(model_->materials().resolvedAudio.has_value());
        QVERIFY(!log.lines()
                     .filter(QStringLiteral("materials transaction terminal rejected by project invariant"))
                     .isEmpty());
        QVERIFY(!model_->pendingMaterialsTransaction());
        // The receipt reports what the service answered and not what is shown, so it says 9 while
        // the materials stay at 8.
        QCOMPARE(model_->materialsRefreshReceipt(), changed(attempt_, 9));
    }

    void theReceiptTellsWhetherTheRevisionMoved_data()
    {
        QTest::addColumn<std::optional<QUuid>>("attempt");
        QTest::addColumn<std::optional<qint64>>("baseline");
        QTest::addColumn<Receipt::Kind>("kind");
        const std::optional<QUuid> attempt = QUuid::createUuid();
        // The run built below has revision 9. Baseline 9 gives unchanged and 8 gives changed.
        // Without a baseline nothing proves that the revision stayed, so that counts as changed
        // too. A run without an attempt leaves the receipt active.
        QTest::newRow("same revision") << attempt << std::optional<qint64>(9) << Receipt::Kind::unchanged;
        QTest::newRow("other revision") << attempt << std::optional<qint64>(8) << Receipt::Kind::changed;
        QTest::newRow("no baseline") << attempt << std::optional<qint64>() << Receipt::Kind::changed;
        QTest::newRow("no refresh attempt")
            << std::optional<QUuid>() << std::optional<qint64>(9) << Receipt::Kind::active;
    }

    void theReceiptTellsWhetherTheRevisionMoved()
    {
        QFETCH(std::optional<QUuid>, attempt);
        QFETCH(std::optional<qint64>, baseline);
        QFETCH(Receipt::Kind, kind);
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        // In the row without an attempt the model still has one running, so the test can show that
        // the run leaves it alone.
        const QUuid running = attempt.value_or(attempt_);
        Access::content(*model_).refreshAttemptID = running;
        Access::content(*model_).refreshReceipt = active(running);
        Access::Run run = Access::run(*model_, projectA, 9);
        run.refreshAttemptID = attempt;
        run.refreshBaselineRevision = baseline;
        // Blocks in an event loop until the step is done, so the checks need no waiting of their
        // own.
        QCoro::waitFor(Access::finish(*model_, std::move(run)));

        Receipt expected{kind, running, 0, {}};
        if (kind == Receipt::Kind::changed)
            expected.revision = 9;
        QCOMPARE(model_->materialsRefreshReceipt(), expected);
    }

    void aPendingMaterialWithoutProcessingServiceIsInvalid()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        Access::Run run = Access::run(*model_, projectA, 9);
        run.refreshAttemptID = attempt_;
        // The file is still being processed, and build() adds no service that could follow it. The
        // run cannot wait for the end, so the hydration becomes an invalid server state.
        run.pendingMaterial =
            ProjectAudioMaterial{projectA, fileF, FileLifecycleStatus::processing, std::nullopt};
        QCoro::waitFor(Access::finish(*model_, std::move(run)));

        QCOMPARE(model_->materials().cloudHydration,
                 AudioCloudHydrationState::failed(Failure::invalidServerState));
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::invalidServerState));
        QVERIFY(!model_->materials().scenarioGenerationPins);
        // The audio failed, but the answer itself was taken in, so the attempt is settled all the
        // same.
        QCOMPARE(model_->materialsRefreshReceipt(), changed(attempt_, 9));
    }

    void aSupersededPendingMaterialStillSettlesTheReceipt()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        Access::Run run = Access::run(*model_, projectA, 9);
        run.refreshAttemptID = attempt_;
        run.pendingMaterial =
            ProjectAudioMaterial{projectA, fileF, FileLifecycleStatus::processing, std::nullopt};
        // Raised after the run was built, so the run carries the older value. The pending material
        // is ignored and the hydration stays ready for F, but the receipt is still settled.
        ++Access::audio(*model_).uploadGeneration;
        QCoro::waitFor(Access::finish(*model_, std::move(run)));

        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        QCOMPARE(model_->materialsRefreshReceipt(), changed(attempt_, 9));
    }

    void aSupersededStoredIdentitySetsNoReceipt()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        Access::Run run = Access::run(*model_, projectA, 9);
        run.refreshAttemptID = attempt_;
        run.pendingProcessingIdentity = AudioProcessingIdentity{projectA, fileF, std::nullopt};
        // Here the hydration generation moves on, not the upload. The run is outdated as a whole
        // and no longer entitled to settle the receipt, in contrast to the test above.
        ++Access::audio(*model_).cloudHydrationGeneration;
        QCoro::waitFor(Access::finish(*model_, std::move(run)));

        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
    }

    void aStaleTailDiscardsTheTransaction()
    {
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        Access::Run run = Access::run(*model_, projectA, 9);
        run.refreshAttemptID = attempt_;
        // Opened under the generation of the run itself, so the run owns it and has to clear it
        // away.
        QVERIFY(model_->beginMaterialsTransaction(projectA, run.hydrationGeneration));
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::loading);
        });
        // Makes the run outdated after it has published into its transaction but before it
        // settles.
        ++Access::session(*model_).generation;
        QCoro::waitFor(Access::settle(*model_, std::move(run)));

        QVERIFY(!model_->pendingMaterialsTransaction());
        // The loading state was published into the transaction only. Seeing it here would mean
        // that the transaction was committed instead of discarded.
        QVERIFY(model_->materials().scenarioGenerationAvailability !=
                Availability::of(Availability::Kind::loading));
        QCOMPARE(model_->materialsRefreshReceipt(), active(attempt_));
    }

    void theContentReadsNeedExactlyTheRunsFile_data()
    {
        QTest::addColumn<qint64>("runRevision");
        QTest::addColumn<qint64>("shownRevision");
        QTest::addColumn<bool>("uploadStarts");
        QTest::addColumn<int>("reads");
        // The resolved audio is at revision 8 in each row. A read happens when the run and the
        // revision facet both say 8 too; run 9 or facet 9 gives none, and neither does an upload
        // that starts in between.
        QTest::newRow("readable") << qint64(8) << qint64(8) << false << 1;
        QTest::newRow("another revision") << qint64(9) << qint64(8) << false << 0;
        QTest::newRow("revision facet moved on") << qint64(8) << qint64(9) << false << 0;
        QTest::newRow("upload started while yielding") << qint64(8) << qint64(8) << true << 0;
    }

    void theContentReadsNeedExactlyTheRunsFile()
    {
        QFETCH(qint64, runRevision);
        QFETCH(qint64, shownRevision);
        QFETCH(bool, uploadStarts);
        QFETCH(int, reads);
        build(audioIdentity(CurrentMaterialIdentityState::empty));
        // The resolved audio F of revision 8 is readable; the revision facet may say otherwise.
        Access::materials(*model_).committed.revision = ProjectMaterialsRevision{projectA, shownRevision};
        // The audio counts as readable even when the facet says 9. A row without reads is
        // therefore refused by the revision or generation checks, not for lack of readable audio.
        QVERIFY(model_->effectiveMaterials().audioReadDisposition.readableIdentity().has_value());
        // A QCoro task starts running at once and is suspended at its first wait, which here comes
        // before the reads. The upload below therefore begins in the middle of the step.
        QCoro::Task<void> reading =
            Access::readContent(*model_, Access::run(*model_, projectA, runRevision), fileF);
        if (uploadStarts)
            ++Access::audio(*model_).uploadGeneration;
        QCoro::waitFor(std::move(reading));

        QCOMPARE(transcripts_->reads, reads);
    }

    void theServiceAnswersWithItsMaterials_data()
    {
        QTest::addColumn<bool>("baselineIsCurrent");
        QTest::addColumn<Receipt::Kind>("kind");
        // Without a baseline the answer counts as changed; with the service's own revision as the
        // baseline it counts as unchanged.
        QTest::newRow("changed") << false << Receipt::Kind::changed;
        QTest::newRow("unchanged") << true << Receipt::Kind::unchanged;
    }

    void theServiceAnswersWithItsMaterials()
    {
        QFETCH(bool, baselineIsCurrent);
        QFETCH(Receipt::Kind, kind);
        // Only the first row starts the process and creates the client. Later rows reuse them but
        // make a project of their own, so their revisions do not depend on each other.
        if (!cloud_) {
            DevCloudProcess::Options options;
            options.tls = true;
            cloud_ = std::make_unique<DevCloudProcess>(options);
            QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
            client_ = DevCloudClient::api(*cloud_);
        }
        const QByteArray token = cloud_->accessToken();
        const QString projectText = cloud_->createProject(token, QStringLiteral("Materials"));
        const QString xmlText = cloud_->uploadFile(
            token, projectText, QStringLiteral("timeline.xml"), QStringLiteral("application/xml"),
            QByteArrayLiteral("<?xml version=\"1.0\"?><xmeml version=\"4\"><sequence>"
                              "<name>Cut</name></sequence></xmeml>"));
        const QString audioText = cloud_->uploadFile(token, projectText, QStringLiteral("mix.m4a"),
                                                     QStringLiteral("audio/mp4"), QByteArray(4096, 's'));
        QVERIFY(!xmlText.isEmpty() && !audioText.isEmpty());
        // The test needs a finished audio. An answer that came earlier could still describe a file
        // in processing, and the run would end differently.
        QVERIFY(cloud_->waitForProcessing(token, projectText, audioText));
        const QUuid project = QUuid::fromString(projectText);
        const QUuid audio = QUuid::fromString(audioText);

        LiveProjectCurrentMaterialsAPI live(client_);
        // Asks the service directly first, because it assigns the revision itself and the test
        // cannot know the number beforehand.
        const auto current = QCoro::waitFor(live.currentMaterials(project, QString::fromLatin1(token), {}));
        QVERIFY(current);
        const qint64 revision = current->revision;

        // The empty audio identity goes into the scripted answer, which the live service replaces
        // here.
        build({}, projectA, std::make_shared<LiveProjectCurrentMaterialsAPI>(client_));
        // Takes the place of the made-up token from build(), and has to do so before the run
        // starts and calls the service.
        tokens_->token = QString::fromLatin1(token);
        model_->setSelectedProjectID(project);
        // build() returned early, so the attempt is entered here; without it the run would have no
        // active receipt to settle.
        Access::content(*model_).refreshAttemptID = attempt_;
        Access::content(*model_).refreshReceipt = active(attempt_);
        model_->startAuthoritativeMaterialsRefresh(project, false, attempt_,
                                                   baselineIsCurrent ? std::optional(revision) : std::nullopt,
                                                   std::nullopt);
        QVERIFY(settled());

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.revision, std::optional(ProjectMaterialsRevision{project, revision}));
        // The session generation is taken from the model instead of a fixed 0, because this run
        // uses a real token and project.
        QCOMPARE(m.resolvedAudio, std::optional(ResolvedCloudAudioIdentity{project, audio, revision,
                                                                           model_->sessionGeneration()}));
        QCOMPARE(m.xml.kind, CurrentXMLMaterialHydrationState::Kind::resolved);
        QCOMPARE(m.cloudHydration, AudioCloudHydrationState::ready(audio));
        Receipt expected{kind, attempt_, 0, {}};
        // Only a changed receipt names the revision; in the unchanged row the field has to stay 0.
        if (kind == Receipt::Kind::changed)
            expected.revision = revision;
        QCOMPARE(model_->materialsRefreshReceipt(), expected);
        QVERIFY(!model_->pendingMaterialsTransaction());
    }
};

TAVLIN_TEST(AppModelCurrentMaterialsApplicationTest)

} // namespace app_model_current_materials_application_test

#include "AppModelCurrentMaterialsApplicationTest.moc"
