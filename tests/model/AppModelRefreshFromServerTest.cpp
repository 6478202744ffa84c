/*
 * Drives a real app model through a user's refresh, the recheck of generator availability and the
 * upload reconcile, with fakes in place of the services. Each test calls build() for a known
 * project state, changes private state through the access struct where needed, triggers one step
 * and compares materials, receipt, provenance and log lines. A gate can hold the server read, so
 * the state while a refresh runs can be checked before the answer arrives. The fake read ends in a
 * transport error, so refreshes that reach it end as failed.
 */
#include "AppModelRefreshFromServerTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/MaterialsOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_refresh_from_server_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelRefreshFromServerTestAccess;
using Availability = ScenarioGenerationAvailabilityState;
using Receipt = MaterialsRefreshReceipt;
using Provenance = ProjectMaterialsGeneratorRecheckProvenance;
using Baseline = ProjectMaterialsGeneratorRecheckBaseline;
using Missing = ProjectMaterialsGeneratorMissingPrerequisite;

// Log lines are compared as whole lists, so an extra or repeated line fails a test just as a
// missing one does.
const QString checkingLine = QStringLiteral("generator availability recheck transition=checking");
const QString noChangeLine = QStringLiteral("generator availability recheck transition=checked_no_change");
const QString changedLine =
    QStringLiteral("generator availability recheck transition=eligible_changed_baseline");

// Answers every read with no connection, after `gate` when one is set.
class GatedCurrentMaterials final : public ProjectCurrentMaterialsAPI
{
public:
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> currentMaterials(QUuid, QString,
                                                                          std::stop_token) override
    {
        // Counted before the wait, so a test can see that the read has arrived while the gate
        // still holds it.
        ++calls;
        // The local copy keeps the gate alive while the coroutine is suspended, even if the member
        // is replaced meanwhile.
        if (auto held = gate)
            co_await held->pass();
        // The model reports this transport error as connectionUnavailable in the refresh receipt.
        co_return std::unexpected(APICallError{APIError::transport});
    }
};

// A baseline is what a recheck compares: project A, file F, the revision and what is missing. The
// tests vary just the revision, so baselineAt(7) and baselineAt(8) differ in that number alone.
Baseline baselineAt(qint64 revision, Missing missing = Missing::missingApprovedAudioSelects)
{
    return {projectA, fileF, revision, missing};
}

// How the recheck stands before a settle call, and what the call carries.
enum class Start { none, checkingSame, checkingOther, checkedSame, checkedOther, eligibleOther };
// The attempt ID handed to the settle call: none, that of the arranged attempt, or a new one that
// matches nothing.
enum class Carried { none, activeAttempt, staleAttempt };
// What the settling read finds, relative to the revision 8 that build() publishes.
enum class Read { sameBaseline, higherRevision, transcriptNotLoaded, noRevision };

} // namespace

} // namespace app_model_refresh_from_server_test
// The macro specialises a Qt template and has to stand at global scope, which is why the test's
// namespace is closed above and opened again below. The enums need it to serve as data columns.
Q_DECLARE_METATYPE(app_model_refresh_from_server_test::Start)
Q_DECLARE_METATYPE(app_model_refresh_from_server_test::Carried)
Q_DECLARE_METATYPE(app_model_refresh_from_server_test::Read)

namespace app_model_refresh_from_server_test {

// The user's refresh from the server, the generator availability recheck with its outcome, and
// the reconcile of an upload that a refresh makes untrustworthy.
class AppModelRefreshFromServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model so that a test can set the gate and read the call count. Set a gate
    // after build(), because each build makes a new service without one.
    std::shared_ptr<GatedCurrentMaterials> api_;

    // Project A shows its processed cloud audio F at revision 8 with pins and a loaded transcript;
    // the service reports the approved audio selects missing.
    void build(bool withService = true)
    {
        // Some tests build twice; the old model goes first, so it is gone before its fake service
        // is replaced.
        model_.reset();
        auto tokens = std::make_shared<ScriptedTokenStore>();
        tokens->token = QStringLiteral("token");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens);
        api_ = std::make_shared<GatedCurrentMaterials>();
        if (withService)
            dependencies.projectCurrentMaterialsAPI = api_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // Together these values give baselineAt(8): the revision and the resolved audio agree on
        // 8, the file is F and the approved audio selects are missing. Changing one of them
        // changes what a recheck may start from.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.scenarioGenerationPins = ScenarioGenerationPins{};
            d.scenarioGenerationAvailability =
                Availability::of(Availability::Kind::missingApprovedAudioSelects);
        });
        // The transcript belongs to the same file F. A recheck needs it loaded: the row without a
        // transcript ends as unavailable.
        AudioTranscript transcript;
        transcript.fileID = fileF;
        Access::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
    }

    // Returns a reference to the live field, so each call shows the current value. Copy it to keep
    // an earlier one.
    const Provenance &provenance() { return Access::content(*model_).generatorRecheckProvenance; }
    std::optional<GeneratorAvailabilityRecheckAttempt> &activeAttempt()
    {
        return Access::content(*model_).activeGeneratorRecheckAttempt;
    }
    // Sets provenance and attempt together, as a started recheck would leave them, but without the
    // log line that a real start writes.
    void arrangeChecking(const Baseline &baseline, QUuid id = QUuid::createUuid())
    {
        Access::content(*model_).generatorRecheckProvenance =
            Provenance::of(Provenance::Kind::checking, baseline);
        activeAttempt() = GeneratorAvailabilityRecheckAttempt{id, baseline};
    }
    bool settled()
    {
        // Runs the event loop while waiting, which the coroutines need to go on; gives up after 10
        // seconds.
        return QTest::qWaitFor([&] { return model_->audioCloudHydrationTask().isFinished(); }, 10000);
    }

private Q_SLOTS:
    // Runs after each test and each data row, also after a failed one. The gate is opened first,
    // since a held read would keep the hydration task from finishing and the wait would time out.
    // The model is destroyed once that task is done.
    void cleanup()
    {
        if (api_ && api_->gate)
            api_->gate->open();
        if (model_)
            QVERIFY(settled());
        model_.reset();
    }

    void theRefreshStartsAnInPlaceHydrationWithItsOwnReceipt()
    {
        build();
        // Set before the refresh starts, so the read stops at the gate and the checks below see
        // the refresh under way.
        api_->gate = std::make_shared<Gate>();
        // A running recheck that the refresh has to abandon: the attempt must be gone and the
        // provenance unavailable afterwards.
        arrangeChecking(baselineAt(8));
        const auto before = model_->audioCloudHydrationGeneration();

        model_->refreshMaterialsFromServer();
        const Receipt receipt = model_->materialsRefreshReceipt();
        QCOMPARE(receipt.kind, Receipt::Kind::active);
        QCOMPARE(Access::content(*model_).refreshAttemptID, std::optional(receipt.attemptID));
        // The refresh remembers the revision shown when it began, here 8 from build().
        QCOMPARE(Access::content(*model_).refreshBaselineRevision, std::optional<qint64>(8));
        QVERIFY(!activeAttempt());
        QCOMPARE(provenance(), Provenance::unavailable());
        const auto hydration = model_->audioCloudHydrationGeneration();
        QVERIFY(hydration > before);
        // The composer holds the same generation as the hydration, which ties its "in progress"
        // state to this very refresh.
        QCOMPARE(model_->scenarioComposer().authoritativeRefreshGeneration(),
                 std::optional<std::uint64_t>(hydration));
        QVERIFY(model_->scenarioComposer().isAuthoritativeRefreshInProgress());
        // In place: what is shown stays while the availability reloads.
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
        QVERIFY(model_->materials().scenarioGenerationPins.has_value());
        QCOMPARE(model_->materials().scenarioGenerationAvailability,
                 Availability::of(Availability::Kind::loading));

        // A second request while the first runs changes nothing.
        const TaskHandle task = model_->audioCloudHydrationTask();
        model_->refreshMaterialsFromServer();
        // The receipt includes the attempt ID, so equality also rules out that a new attempt took
        // over.
        QCOMPARE(model_->materialsRefreshReceipt(), receipt);
        QCOMPARE(model_->audioCloudHydrationGeneration(), hydration);
        QVERIFY(!task.isCancelled());

        // The read runs only after control returns to the event loop, so wait for it; a count of 1
        // also shows that the second request sent no read of its own.
        QTRY_COMPARE(api_->calls, 1);
        api_->gate->open();
        QVERIFY(settled());
        QCOMPARE(Access::audio(*model_).startedCloudHydrationGeneration, std::optional(hydration));
        // The failure keeps the attempt ID of the active receipt, so the outcome can be matched to
        // the request.
        QCOMPARE(model_->materialsRefreshReceipt(),
                 (Receipt{Receipt::Kind::failed, receipt.attemptID, 0,
                          AudioCloudHydrationFailure::connectionUnavailable}));
        // A failed refresh in place leaves the shown audio ready instead of replacing it with an
        // error.
        QCOMPARE(model_->materials().cloudHydration, AudioCloudHydrationState::ready(fileF));
    }

    void aLateAnswerAfterAProjectChangePublishesNothing()
    {
        build();
        api_->gate = std::make_shared<Gate>();
        model_->refreshMaterialsFromServer();
        const Receipt receipt = model_->materialsRefreshReceipt();
        // The read must be under way before the project changes; otherwise there would be no late
        // answer to test.
        QTRY_COMPARE(api_->calls, 1);
        model_->setSelectedProjectID(projectB);
        // Copied after the switch, because the switch may change the materials itself and only the
        // effect of the answer is under test.
        const ProjectMaterialsState before = model_->materials();

        // Capturing starts after the switch, so a line found here could only come from the late
        // answer or what follows it.
        AppLogCapture log;
        api_->gate->open();
        QVERIFY(settled());
        // Compared with the receipt from before the switch: the late connection error does not
        // turn it into a failed one.
        QCOMPARE(model_->materialsRefreshReceipt(), receipt);
        QCOMPARE(model_->materials().scenarioGenerationAvailability, before.scenarioGenerationAvailability);
        QCOMPARE(model_->materials().cloudHydration, before.cloudHydration);
        QVERIFY(log.lines().isEmpty());
    }

    // The two refusals differ. Without a project the request leaves no trace, neither receipt nor
    // log line; without the service it leaves a failed receipt with an attempt ID and a
    // classification line.
    void theRefreshIsRefusedWithoutProjectOrService()
    {
        build();
        model_->setSelectedProjectID(std::nullopt);
        AppLogCapture log;
        const auto generation = model_->audioCloudHydrationGeneration();
        model_->refreshMaterialsFromServer();
        QCOMPARE(model_->materialsRefreshReceipt(), Receipt{});
        QCOMPARE(model_->audioCloudHydrationGeneration(), generation);
        QVERIFY(log.lines().isEmpty());

        build(false);
        arrangeChecking(baselineAt(8));
        const auto hydration = model_->audioCloudHydrationGeneration();
        model_->refreshMaterialsFromServer();
        const Receipt receipt = model_->materialsRefreshReceipt();
        // The expected value borrows the actual attempt ID, which the test cannot know beforehand;
        // the next check makes sure that it is not null.
        QCOMPARE(receipt, (Receipt{Receipt::Kind::failed, receipt.attemptID, 0,
                                   AudioCloudHydrationFailure::invalidServerState}));
        QVERIFY(!receipt.attemptID.isNull());
        // No attempt stays open after the refusal, or the next request would be taken for a second
        // one during a running refresh and ignored.
        QVERIFY(!Access::content(*model_).refreshAttemptID);
        QCOMPARE(model_->audioStoryRevisionGuardState(), AudioStoryRevisionGuardState::unavailable(projectA));
        QVERIFY(log.lines().contains(
            QStringLiteral("current-materials classification state=failed,reason=invalidServerState")));
        // An unchanged generation and a finished task show that no hydration was started, yet the
        // running recheck is still abandoned.
        QCOMPARE(model_->audioCloudHydrationGeneration(), hydration);
        QVERIFY(model_->audioCloudHydrationTask().isFinished());
        QVERIFY(!activeAttempt());
        QCOMPARE(provenance(), Provenance::unavailable());
        // Settled at once, so the next request starts a new attempt.
        model_->refreshMaterialsFromServer();
        QVERIFY(model_->materialsRefreshReceipt().attemptID != receipt.attemptID);
    }

    void aRecheckStartsOnlyFromAnEligibleBaseline()
    {
        build();
        AppLogCapture log;
        const auto attempt = model_->startGeneratorAvailabilityRecheck();
        QVERIFY(attempt);
        // The model derives the baseline from its own materials; the values published by build()
        // must give project A, file F and revision 8.
        QCOMPARE(attempt->baseline, baselineAt(8));
        QCOMPARE(activeAttempt(), attempt);
        QCOMPARE(provenance(), Provenance::of(Provenance::Kind::checking, baselineAt(8)));
        QCOMPARE(log.lines(), QStringList{checkingLine});

        // Neither a running nor an answered recheck of the same baseline starts another.
        QVERIFY(!model_->startGeneratorAvailabilityRecheck());
        // Replaces the running check with an answered one and removes the attempt, so the refusal
        // that follows rests on the provenance alone.
        Access::content(*model_).generatorRecheckProvenance =
            Provenance::of(Provenance::Kind::checkedNoChange, baselineAt(8));
        activeAttempt().reset();
        QVERIFY(!model_->startGeneratorAvailabilityRecheck());
        // Still the one line of the first start: refused starts log nothing.
        QCOMPARE(log.lines().size(), 1);

        // Nothing is offered while generation is available.
        build();
        // With generation available nothing is missing, so there is no baseline to check even
        // though revision, audio and transcript are all in place.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        QVERIFY(!model_->startGeneratorAvailabilityRecheck());
        QCOMPARE(provenance(), Provenance::unavailable());
        QVERIFY(!activeAttempt());
    }

    void cancellingKeepsOnlyTheGivenAttempt()
    {
        build();
        const auto attempt = model_->startGeneratorAvailabilityRecheck();
        QVERIFY(attempt);
        // The argument names the attempt to keep, not the one to cancel. Passing the running
        // attempt therefore changes nothing.
        model_->cancelGeneratorAvailabilityRecheck(attempt);
        QCOMPARE(activeAttempt(), attempt);
        QCOMPARE(provenance().kind, Provenance::Kind::checking);

        // The copy has the same baseline and only a new ID, so it is the ID that decides whether
        // the running attempt is kept.
        auto other = *attempt;
        other.id = QUuid::createUuid();
        model_->cancelGeneratorAvailabilityRecheck(other);
        QVERIFY(!activeAttempt());
        QCOMPARE(provenance(), Provenance::unavailable());

        // Only a running check is abandoned; an answered one stays.
        arrangeChecking(baselineAt(8));
        Access::content(*model_).generatorRecheckProvenance =
            Provenance::of(Provenance::Kind::checkedNoChange, baselineAt(8));
        // With no attempt to keep, the active one is dropped, but the answer already found for
        // revision 8 survives.
        model_->cancelGeneratorAvailabilityRecheck(std::nullopt);
        QVERIFY(!activeAttempt());
        QCOMPARE(provenance(), Provenance::of(Provenance::Kind::checkedNoChange, baselineAt(8)));
    }

    // Each row gives the state before, the attempt carried and what the read finds, then the
    // provenance, attempt and log line expected after. Only an answer carrying the active attempt
    // logs anything; reads without one may move the provenance but stay silent.
    void settling_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<Carried>("carried");
        QTest::addColumn<Read>("read");
        QTest::addColumn<Provenance>("expected");
        QTest::addColumn<bool>("attemptKept");
        QTest::addColumn<QString>("line");

        const Provenance same = Provenance::of(Provenance::Kind::eligible, baselineAt(8));
        const Provenance higher = Provenance::of(Provenance::Kind::eligible, baselineAt(9));
        const Provenance checkingSame = Provenance::of(Provenance::Kind::checking, baselineAt(8));
        const Provenance checkedSame = Provenance::of(Provenance::Kind::checkedNoChange, baselineAt(8));
        const Provenance checkedOther = Provenance::of(Provenance::Kind::checkedNoChange, baselineAt(7));
        const QString none;

        // Start and read both stand at revision 8, so the check is answered with "no change" and
        // its attempt is finished.
        QTest::newRow("attempt finds its baseline")
            << Start::checkingSame << Carried::activeAttempt << Read::sameBaseline << checkedSame << false
            << noChangeLine;
        // The check began at 8 and the read finds 9, so the new baseline is eligible for a check
        // of its own.
        QTest::newRow("attempt finds a higher revision")
            << Start::checkingSame << Carried::activeAttempt << Read::higherRevision << higher << false
            << changedLine;
        // Without a transcript no baseline can be formed; the attempt ends as unavailable rather
        // than as "no change".
        QTest::newRow("attempt finds no transcript")
            << Start::checkingSame << Carried::activeAttempt << Read::transcriptNotLoaded
            << Provenance::unavailable() << false << none;
        // Although the read finds revision 9, an answer with an unknown ID must not disturb the
        // check that is running.
        QTest::newRow("stale attempt") << Start::checkingSame << Carried::staleAttempt << Read::higherRevision
                                       << checkingSame << true << none;
        QTest::newRow("stale attempt, no baseline")
            << Start::checkingSame << Carried::staleAttempt << Read::transcriptNotLoaded << checkingSame
            << true << none;
        // A read without attempt at the same baseline leaves the check running; its own answer has
        // to settle it.
        QTest::newRow("checking, same baseline")
            << Start::checkingSame << Carried::none << Read::sameBaseline << checkingSame << true << none;
        // The check was for 7 but the materials are at 8, so its answer would be out of date: the
        // attempt is dropped and 8 becomes eligible.
        QTest::newRow("checking overtaken by another baseline")
            << Start::checkingOther << Carried::none << Read::sameBaseline << same << false << none;
        QTest::newRow("checked, same baseline")
            << Start::checkedSame << Carried::none << Read::sameBaseline << checkedSame << true << none;
        // An answer for 7 says nothing about 8, so 8 becomes eligible. The stored attempt stays,
        // as the provenance was not checking.
        QTest::newRow("checked, another baseline")
            << Start::checkedOther << Carried::none << Read::sameBaseline << same << true << none;
        QTest::newRow("eligible, another baseline")
            << Start::eligibleOther << Carried::none << Read::sameBaseline << same << true << none;
        QTest::newRow("unavailable") << Start::none << Carried::none << Read::sameBaseline << same << false
                                     << none;
        // Without a revision the read cannot be compared, so even the older answer for 7 is left
        // as it is.
        QTest::newRow("no revision") << Start::checkedOther << Carried::none << Read::noRevision
                                     << checkedOther << true << none;
    }
    void settling()
    {
        QFETCH(Start, start);
        QFETCH(Carried, carried);
        QFETCH(Read, read);
        QFETCH(Provenance, expected);
        QFETCH(bool, attemptKept);
        QFETCH(QString, line);
        build();
        const QUuid attemptID = QUuid::createUuid();
        // A reference into the model, so the assignments in the cases below change the state that
        // the settle call will see.
        auto &stored = Access::content(*model_).generatorRecheckProvenance;
        switch (start) {
        case Start::none:
            break;
        case Start::checkingSame:
            arrangeChecking(baselineAt(8), attemptID);
            break;
        case Start::checkingOther:
            arrangeChecking(baselineAt(7), attemptID);
            break;
        case Start::checkedSame:
        case Start::checkedOther:
            // An attempt of another flow, left alone by a settle call without attempt.
            activeAttempt() = GeneratorAvailabilityRecheckAttempt{attemptID, baselineAt(6)};
            // The attempt stands at 6, apart from both 7 and 8, so it cannot be mistaken for the
            // one behind this answer.
            stored = Provenance::of(Provenance::Kind::checkedNoChange,
                                    baselineAt(start == Start::checkedSame ? 8 : 7));
            break;
        case Start::eligibleOther:
            activeAttempt() = GeneratorAvailabilityRecheckAttempt{attemptID, baselineAt(6)};
            stored = Provenance::of(Provenance::Kind::eligible, baselineAt(7));
            break;
        }
        qint64 revision = 8;
        if (read == Read::higherRevision) {
            revision = 9;
            // Revision 9 has to be published as well as passed to the settle call, so that the
            // materials and the answer agree.
            model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.revision = ProjectMaterialsRevision{projectA, 9};
                d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 9, 0};
            });
        } else if (read == Read::transcriptNotLoaded) {
            Access::content(*model_).transcriptState = AudioTranscriptState{};
        }
        // A copy, not a reference: the settle call may clear the live field, and the kept attempt
        // is compared with this value.
        const auto before = activeAttempt();
        std::optional<QUuid> carriedID;
        if (carried == Carried::activeAttempt)
            carriedID = attemptID;
        else if (carried == Carried::staleAttempt)
            carriedID = QUuid::createUuid();

        AppLogCapture log;
        // In the row without a revision the model itself still holds 8; only the answer lacks the
        // number.
        Access::settle(*model_, Missing::missingApprovedAudioSelects, projectA, fileF,
                       read == Read::noRevision ? std::nullopt : std::optional(revision), carriedID);
        QCOMPARE(provenance(), expected);
        QCOMPARE(activeAttempt(), attemptKept ? before : std::nullopt);
        QCOMPARE(log.lines(), line.isEmpty() ? QStringList{} : QStringList{line});
    }

    // An abandoned recheck's late answer changes nothing once a read without attempt moved on.
    void anAbandonedRecheckStaysAbandoned()
    {
        build();
        const auto attempt = model_->startGeneratorAvailabilityRecheck();
        QVERIFY(attempt);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 9};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 9, 0};
        });
        // The read at 9 carries no attempt and overtakes the check begun at 8, which drops the
        // attempt and makes 9 eligible.
        Access::settle(*model_, Missing::missingApprovedAudioSelects, projectA, fileF, 9, std::nullopt);
        QCOMPARE(provenance(), Provenance::of(Provenance::Kind::eligible, baselineAt(9)));
        QVERIFY(!activeAttempt());
        // The same revision arrives again, now with the ID of the dropped attempt. It matches no
        // active attempt, so 9 stays eligible instead of being marked as checked.
        Access::settle(*model_, Missing::missingApprovedAudioSelects, projectA, fileF, 9, attempt->id);
        QCOMPARE(provenance(), Provenance::of(Provenance::Kind::eligible, baselineAt(9)));
    }

    // A row sets up the upload state, then says whether the reconcile resets it and, if so,
    // whether the processing audio is kept.
    void uploadReconcile_data()
    {
        QTest::addColumn<AudioUploadState>("facet");
        QTest::addColumn<bool>("capability");
        QTest::addColumn<bool>("needsConfirmation");
        QTest::addColumn<bool>("activeOperation");
        QTest::addColumn<bool>("keepProcessingAudio");
        QTest::addColumn<AudioProcessingState>("processing");
        QTest::addColumn<bool>("ownProcessingProject");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("keptProcessing");

        const auto degraded =
            AudioProcessingState::degraded(QStringLiteral("Mixing"), QStringLiteral("slow"));
        const auto ready = AudioProcessingState::ready();
        const auto idle = AudioProcessingState::idle();
        const auto processing = AudioUploadState::processing(fileF);
        // Idle, failed or processing with no capability leaves nothing to reconcile, so these rows
        // expect no reset, whichever way the keep flag is set.
        QTest::newRow("nothing, idle")
            << AudioUploadState::idle() << false << false << false << true << ready << true << false << false;
        QTest::newRow("nothing, failed") << AudioUploadState::failed() << false << false << false << false
                                         << ready << true << false << false;
        QTest::newRow("nothing, processing")
            << processing << false << false << false << false << ready << true << false << false;
        // A paused upload is reset, but the degraded processing of project A's audio goes on and
        // is kept because the flag asks for it.
        QTest::newRow("paused, kept processing") << AudioUploadState::paused() << false << false << false
                                                 << true << degraded << true << true << true;
        // The facet is idle here, so a leftover capability is enough by itself to call for a
        // reset.
        QTest::newRow("capability alone")
            << AudioUploadState::idle() << true << false << false << true << ready << true << true << true;
        QTest::newRow("uploading, not kept") << AudioUploadState::uploading() << false << false << false
                                             << false << ready << true << true << false;
    }
    void uploadReconcile()
    {
        QFETCH(AudioUploadState, facet);
        QFETCH(bool, capability);
        QFETCH(bool, needsConfirmation);
        QFETCH(bool, activeOperation);
        QFETCH(bool, keepProcessingAudio);
        QFETCH(AudioProcessingState, processing);
        QFETCH(bool, ownProcessingProject);
        QFETCH(bool, reset);
        QFETCH(bool, keptProcessing);
        build();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.upload = facet;
            d.processing = processing;
            d.processingProjectID = ownProcessingProject ? projectA : projectB;
            // Neither of the two possible outcomes by accident: a kept reset leaves this value, a
            // full reset turns it into unavailable.
            d.download = ProjectAudioDownloadState::notDownloaded(fileF);
        });
        auto &audio = Access::audio(*model_);
        auto &upload = Access::upload(*model_);
        if (capability)
            upload.capability = AudioUploadCapability{};
        audio.uploadNeedsConfirmation = needsConfirmation;
        if (activeOperation) {
            audio.activeUploadOperationID = QUuid::createUuid();
            audio.activeUploadOperationGeneration = audio.uploadGeneration;
        }
        // Set in each row, so its survival or removal shows whether a reset took place.
        upload.failure = AudioUploadFailure{AudioUploadFailureReason::connectionUnavailable, true};
        const ProjectMaterialsState before = model_->materials();
        const auto generation = model_->audioUploadGeneration();

        Access::reconcileUpload(*model_, keepProcessingAudio);

        const ProjectMaterialsState &after = model_->materials();
        // Without a reset the generation must stand still too, not just the visible state.
        if (!reset) {
            QCOMPARE(model_->audioUploadGeneration(), generation);
            QVERIFY(model_->audioUploadFailure().has_value());
            QCOMPARE(after.upload, before.upload);
            QCOMPARE(after.resolvedAudio, before.resolvedAudio);
            return;
        }
        // Exactly one step: a single reconcile counts as one new upload generation.
        QCOMPARE(model_->audioUploadGeneration(), generation + 1);
        QVERIFY(!model_->audioUploadFailure());
        QVERIFY(!upload.capability && !audio.uploadNeedsConfirmation);
        QVERIFY(!audio.activeUploadOperationID && !audio.activeUploadOperationGeneration);
        QVERIFY(!model_->isActiveAudioUploadOperation());
        // When processing is kept, the upload facet becomes processing for F whether it was paused
        // or idle before, while hydration, download and processing state stay as they were.
        if (keptProcessing) {
            QCOMPARE(after.upload, AudioUploadState::processing(fileF));
            QCOMPARE(after.cloudHydration, before.cloudHydration);
            QCOMPARE(after.download, before.download);
            QCOMPARE(after.processing, processing);
            return;
        }
        QCOMPARE(after.upload, AudioUploadState::idle());
        QCOMPARE(after.processing, AudioProcessingState::idle());
        QVERIFY(!after.resolvedAudio && !after.processingProjectID && !after.lifecycle);
        QCOMPARE(after.cloudHydration, AudioCloudHydrationState::idle());
        QCOMPARE(after.download, ProjectAudioDownloadState::unavailable());
        // The full reset forgets the audio but not the materials revision, which still reads 8.
        QCOMPARE(after.revision, before.revision);
    }
};

TAVLIN_TEST(AppModelRefreshFromServerTest)

} // namespace app_model_refresh_from_server_test

#include "AppModelRefreshFromServerTest.moc"
