/*
 * Drives AppModel::hydrateScenarioIdentity against a scripted workspace service and checks what
 * the read leaves in the materials, the legacy approval, the session and the log. A test calls
 * build(), scripts a reply and starts the read with hydrate(), which passes on the generation
 * counters current at that moment. A gate can hold the reply back, so a test can change or cancel
 * something while the read is in flight and then see whether the late reply still counts. The
 * reply has to be set before the fake reaches it, because the fake dereferences it unchecked.
 */
#include "AppModelPinsTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "api/operations/WorkspaceOperations.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_scenario_identity_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Availability = ScenarioGenerationAvailabilityState;
using Readiness = ScenarioGenerationPinReadiness;
using Outcome = ScenarioGenerationPinsOutcome<Readiness>;
using ApprovalKind = LegacyAudioApprovalState::Kind;
using Mutation = std::function<void(AppModel &)>;

// Counted in the captured log: outcomes() expects it once for failures that are worth a log entry
// and not at all for the others.
const QString hydrationFailed = QStringLiteral("scenario identity hydration failed");

// The three ids are random on each call, so two results never compare equal. A test that checks
// stored pins must therefore compare them with the reply it scripted, not with a second call.
ScenarioGenerationPins pinsOf()
{
    ScenarioGenerationPins pins;
    pins.syncRunID = QUuid::createUuid();
    pins.projectTranscriptID = QUuid::createUuid();
    pins.projectTranscriptRevision = 3;
    pins.audioSelectsVersionID = QUuid::createUuid();
    return pins;
}

// Answers the pins read with one scripted outcome and can hold that answer until the test lets it
// go. The stop token is ignored, so a cancelled read still gets its reply and it is up to the
// model to drop it.
class FakeWorkspace final : public ProjectWorkspaceSummaryAPI
{
public:
    // Must hold a value before a pins read gets past the gate. It is copied rather than consumed,
    // so repeated reads get the same answer.
    std::optional<Outcome> reply;
    // Null lets the read answer at once; otherwise the read stays suspended until the test opens
    // the gate.
    std::shared_ptr<Gate> gate;
    int calls = 0;

    QCoro::Task<APICallOutcome<GeneratedAPI::ProjectWorkspaceSummary>>
    workspaceSummary(QUuid, QString, std::stop_token) override
    {
        // The hydration tests do not script this call, so it answers with a fixed error.
        co_return std::unexpected(APICallError{APIError::contractUnavailable});
    }
    QCoro::Task<Outcome> scenarioGenerationPins(QUuid, QString, std::stop_token) override
    {
        // Counted before the gate, so a count of 1 tells a test that the read has started even
        // though its reply is still held.
        ++calls;
        // The local copy keeps the gate alive across the suspension, even if the member is
        // replaced meanwhile.
        if (auto held = gate)
            co_await held->pass();
        // Taken after the gate has opened, so the reply in force at that moment is the one
        // delivered.
        Outcome copy = *reply;
        co_return copy;
    }
};

} // namespace

// The workspace summary read: pins and availability of the current audio, applied only while
// the read is current.
class AppModelScenarioIdentityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model when the service is wired in. It is created in either case, so a test
    // without the service can still hold the pointer.
    std::shared_ptr<FakeWorkspace> workspace_;
    std::shared_ptr<ScriptedTokenStore> tokens_;

    // Builds a model with project A open, readable audio at revision 8, availability loading and
    // the legacy approval checking. Tests that expect no change compare against these starting
    // values. With withAPI false the model gets no workspace service.
    void build(bool withAPI = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        workspace_ = std::make_shared<FakeWorkspace>();
        if (withAPI)
            dependencies.projectWorkspaceSummaryAPI = workspace_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            // Revision 8 is the number hydrate() passes on. A test that moves the materials to 9
            // thereby makes a running read stale.
            d.revision = ProjectMaterialsRevision{projectA, 8};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, 0};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = AudioCloudHydrationState::ready(fileF);
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::loading);
        });
        // The fixture has to count as readable audio, or the later checks would not be about
        // hydration at all.
        QVERIFY(model_->materials().audioReadDisposition.isReadable());
        // Checking is the pending state: the pins can turn it into approved, and a forbidden reply
        // turns it into unavailable.
        model_->setLegacyAudioApprovalState(LegacyAudioApprovalState::of(ApprovalKind::checking));
    }

    // Starts the read as a cancellable task and returns its handle, so a test can act while the
    // read is held. The optional attempt names the generator recheck that this read serves.
    TaskHandle hydrate(std::optional<GeneratorAvailabilityRecheckAttempt> recheck = std::nullopt)
    {
        AppModel *model = model_.get();
        // Read here and captured by value, not looked up inside the task. A counter that moves
        // after this point no longer matches what the read carries, which is how the session case
        // in staleResultsChangeNothing goes stale.
        const auto upload = model->audioUploadGeneration(), session = model->sessionGeneration(),
                   hydration = model->audioCloudHydrationGeneration();
        return launchTask("pins", [=](std::stop_token stop) -> QCoro::Task<void> {
            co_await model->hydrateScenarioIdentity(projectA, fileF, QStringLiteral("t"), upload, session,
                                                    hydration, 8, stop, recheck);
        });
    }
    // Runs the event loop until the task is done. It returns false on timeout, so callers wrap it
    // in QVERIFY.
    static bool finish(const TaskHandle &task)
    {
        return QTest::qWaitFor([&] { return task.isFinished(); });
    }
    Availability availability() const { return model_->materials().scenarioGenerationAvailability; }

private Q_SLOTS:
    // Each row pairs a reply with the pins, availability, approval state and logging expected
    // after the read. A readiness that lacks something leaves the approval checking, because it
    // says nothing against the approval itself.
    void outcomes_data()
    {
        QTest::addColumn<Outcome>("reply");
        QTest::addColumn<bool>("hasPins");
        QTest::addColumn<Availability>("published");
        QTest::addColumn<ApprovalKind>("approval");
        QTest::addColumn<bool>("logged");

        const auto missing = [](Availability::Kind kind) { return Availability::of(kind); };
        QTest::newRow("available") << Outcome(Readiness::available(pinsOf())) << true
                                   << missing(Availability::Kind::available) << ApprovalKind::approved
                                   << false;
        // The published availability carries the same blocker as the reply, so the comparison also
        // covers the reason and not just the kind.
        QTest::newRow("service disabled")
            << Outcome(Readiness::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability))
            << false << Availability::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability)
            << ApprovalKind::checking << false;
        QTest::newRow("no sync run") << Outcome(Readiness::missingApprovedSyncRun()) << false
                                     << missing(Availability::Kind::missingApprovedSyncRun)
                                     << ApprovalKind::checking << false;
        QTest::newRow("no selects") << Outcome(Readiness::missingApprovedAudioSelects()) << false
                                    << missing(Availability::Kind::missingApprovedAudioSelects)
                                    << ApprovalKind::checking << false;
        // A refusal is the one row that rules the approval out. It is not logged, and outcomes()
        // also expects it to move the session to access denied.
        QTest::newRow("forbidden") << Outcome(
                                          std::unexpected(ScenarioGenerationPinsError(APIError::forbidden)))
                                   << false << missing(Availability::Kind::invalidServerState)
                                   << ApprovalKind::unavailable << false;
        // A lost connection says nothing about the approval, so that stays pending while the
        // failure is logged.
        QTest::newRow("transport") << Outcome(
                                          std::unexpected(ScenarioGenerationPinsError(APIError::transport)))
                                   << false << missing(Availability::Kind::connectionUnavailable)
                                   << ApprovalKind::checking << true;
        QTest::newRow("rate limited")
            << Outcome(std::unexpected(ScenarioGenerationPinsError(APIError::rateLimited))) << false
            << missing(Availability::Kind::connectionUnavailable) << ApprovalKind::checking << true;
        // Published as an invalid server state like the refusal, but logged, and the approval
        // stays pending.
        QTest::newRow("http 500") << Outcome(std::unexpected(
                                         ScenarioGenerationPinsError(APIError::httpStatus(500))))
                                  << false << missing(Availability::Kind::invalidServerState)
                                  << ApprovalKind::checking << true;
        // This error comes from the local receipt store, not from an API call. It is still
        // published as a connection problem.
        QTest::newRow("receipt store")
            << Outcome(std::unexpected(
                   ScenarioGenerationPinsError(AudioTranscriptReviewReceiptStoreError::unavailable)))
            << false << missing(Availability::Kind::connectionUnavailable) << ApprovalKind::checking << true;
    }
    // Runs one scripted reply through a full read and checks the four places it can affect:
    // materials, approval, log and session.
    void outcomes()
    {
        QFETCH(Outcome, reply);
        QFETCH(bool, hasPins);
        QFETCH(Availability, published);
        QFETCH(ApprovalKind, approval);
        QFETCH(bool, logged);
        build();
        // Old pins are put in first. Rows without pins then prove that the read clears them, and
        // the available row proves that it replaces them, since these ids differ from those in the
        // reply.
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.scenarioGenerationPins = pinsOf(); });
        workspace_->reply = reply;
        // Capturing must begin before the read starts, or an early entry would be lost.
        AppLogCapture log;
        QVERIFY(finish(hydrate()));

        QCOMPARE(availability(), published);
        QCOMPARE(model_->materials().scenarioGenerationPins.has_value(), hasPins);
        if (hasPins)
            QCOMPARE(model_->materials().scenarioGenerationPins, reply->pins);
        QCOMPARE(model_->legacyAudioApprovalState().kind, approval);
        // Approval has to rest on the very pins that were published, not merely on some set of
        // pins.
        if (approval == ApprovalKind::approved)
            QCOMPARE(model_->legacyAudioApprovalState().pins, reply->pins);
        QCOMPARE(log.lines().count(hydrationFailed), logged ? 1 : 0);
        const bool denied = model_->sessionState().is<SessionState::AccessDenied>();
        // Expects access denied just for a forbidden API call. The chain stops early for the other
        // replies: a readiness fails at the first test, the receipt store error at callError(),
        // and HTTP 500 at the final comparison of kinds.
        QCOMPARE(denied, !reply && reply.error().callError() && reply.error().callError()->apiError() &&
                             reply.error().callError()->apiError()->kind == APIError::Kind::forbidden);
    }

    // The pins approve a pending legacy approval only when no review owns this audio and the
    // approval has not been ruled out.
    void approvalUpdate()
    {
        // Rebuilt for both cases, because a finished read has already changed the approval and the
        // block.
        for (const bool reviewOwned : {false, true}) {
            build();
            // A reference into the current model, so it must not be used after the next build().
            auto &pins = AppModelPinsTestAccess::pins(*model_);
            pins.legacyApprovalRequiresScenarioGenerationBlock = true;
            LegacyAudioApprovalContext context;
            context.projectID = projectA;
            context.fileID = fileF;
            // The block flag and this context are what an approval is expected to clear, so both
            // are set beforehand.
            pins.degradedLegacyApprovalContext = context;
            if (reviewOwned)
                AppModelPinsTestAccess::projects(*model_).sourceEditReviewOwner = std::pair(projectA, fileF);
            workspace_->reply = Outcome(Readiness::available(pinsOf()));
            QVERIFY(finish(hydrate()));
            // Availability is published whoever owns the audio; a review holds back just the
            // approval side.
            QCOMPARE(availability(), Availability::of(Availability::Kind::available));
            QCOMPARE(model_->legacyAudioApprovalState().kind,
                     reviewOwned ? ApprovalKind::checking : ApprovalKind::approved);
            // Without a review the flag and the context are cleared together with the approval.
            // With one, both stay as they were set.
            QCOMPARE(model_->legacyAudioApprovalRequiresScenarioGenerationBlock(), reviewOwned);
            QCOMPARE(model_->degradedLegacyAudioApprovalContext().has_value(), reviewOwned);
        }

        build();
        // Unavailable stands for an approval already ruled out. The pins are still stored, but
        // they must not revive it.
        model_->setLegacyAudioApprovalState(LegacyAudioApprovalState::of(ApprovalKind::unavailable));
        workspace_->reply = Outcome(Readiness::available(pinsOf()));
        QVERIFY(finish(hydrate()));
        QVERIFY(model_->materials().scenarioGenerationPins);
        QCOMPARE(model_->legacyAudioApprovalState().kind, ApprovalKind::unavailable);
    }

    // Holds the read halfway to see what is published before the reply arrives, then checks that
    // the reply itself is published with or without the block.
    void loadingPublishedUnlessLegacyBlock()
    {
        for (const bool blocked : {false, true}) {
            build();
            // build() leaves the availability at loading, which would hide the effect. Starting
            // from another state makes the step to loading visible.
            model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.scenarioGenerationAvailability = Availability::of(Availability::Kind::invalidServerState);
            });
            AppModelPinsTestAccess::pins(*model_).legacyApprovalRequiresScenarioGenerationBlock = blocked;
            workspace_->gate = std::make_shared<Gate>();
            workspace_->reply = Outcome(Readiness::missingApprovedSyncRun());
            const TaskHandle task = hydrate();
            // Waits until the read has reached the service, since loading is to be published
            // before that call.
            QTRY_COMPARE(workspace_->calls, 1);
            QCOMPARE(availability().kind,
                     blocked ? Availability::Kind::invalidServerState : Availability::Kind::loading);
            workspace_->gate->open();
            QVERIFY(finish(task));
            // The block suppresses the interim loading state but not the result.
            QCOMPARE(availability(), Availability::of(Availability::Kind::missingApprovedSyncRun));
        }
    }

    // A missing prerequisite settles the recheck that the read serves; a disabled service is a new
    // availability, whose commit abandons the recheck.
    void aMissingPrerequisiteSettlesTheServedRecheck()
    {
        using Provenance = ProjectMaterialsGeneratorRecheckProvenance;
        // Names the same project, file and revision as the read and records that the sync run was
        // lacking when the recheck began.
        const ProjectMaterialsGeneratorRecheckBaseline baseline{
            projectA, fileF, 8, ProjectMaterialsGeneratorMissingPrerequisite::missingApprovedSyncRun};
        const Provenance checking = Provenance::of(Provenance::Kind::checking, baseline);
        for (const bool disabled : {false, true}) {
            build();
            AudioTranscript transcript;
            transcript.fileID = fileF;
            auto &content = AppModelPinsTestAccess::content(*model_);
            content.transcriptState = AudioTranscriptState::loaded(transcript);
            // The same attempt is stored as the active one and passed to hydrate(), so the read
            // counts as serving it.
            const GeneratorAvailabilityRecheckAttempt attempt{QUuid::createUuid(), baseline};
            content.activeGeneratorRecheckAttempt = attempt;
            content.generatorRecheckProvenance = checking;
            workspace_->reply =
                disabled ? Outcome(Readiness::serviceDisabled(ScenarioGenerationServiceBlocker::resultWriteCapability))
                         : Outcome(Readiness::missingApprovedSyncRun());
            QVERIFY(finish(hydrate(attempt)));
            // Lacking the sync run again equals the baseline, so the recheck ends as checked
            // without change. A disabled service differs from it, and the provenance becomes
            // unavailable.
            QCOMPARE(content.generatorRecheckProvenance,
                     disabled ? Provenance::unavailable() : Provenance::of(Provenance::Kind::checkedNoChange, baseline));
            // Either way no attempt may stay active once its read has ended.
            QVERIFY(!content.activeGeneratorRecheckAttempt);
        }
    }

    // With no service to ask, a read ends loading as idle and drops the pins, but leaves a settled
    // availability and its pins alone. No reply is scripted, because the fake is not connected.
    void withoutServiceOnlyLoadingBecomesIdle()
    {
        build(false);
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.scenarioGenerationPins = pinsOf(); });
        QVERIFY(finish(hydrate()));
        QCOMPARE(availability(), Availability::of(Availability::Kind::idle));
        QVERIFY(!model_->materials().scenarioGenerationPins);

        build(false);
        // Same start as before except for the availability, so that alone decides whether the pins
        // survive.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationPins = pinsOf();
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        QVERIFY(finish(hydrate()));
        QCOMPARE(availability(), Availability::of(Availability::Kind::available));
        QVERIFY(model_->materials().scenarioGenerationPins);
    }

    // An unauthorized reply is passed to the session's own clearing instead of being logged as a
    // hydration failure. The removed token shows that the clearing ran.
    void unauthorizedHandsOverToSessionClear()
    {
        build();
        workspace_->reply = Outcome(std::unexpected(ScenarioGenerationPinsError(APIError::unauthorized)));
        AppLogCapture log;
        QVERIFY(finish(hydrate()));
        QCOMPARE(log.lines().count(hydrationFailed), 0);
        QVERIFY(tokens_->removals > 0);
    }

    // Crosses three changes with two kinds of reply, giving six rows. Both kinds matter, since a
    // late success and a late failure would alter different things.
    void staleResultsChangeNothing_data()
    {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<bool>("failing");
        // Each mutation breaks one condition the read started under: the open project, the session
        // generation or the material revision, which goes from 8 to 9.
        const Mutation project = [](AppModel &m) { m.setSelectedProjectID(projectB); };
        const Mutation session = [](AppModel &m) { ++AppModelPinsTestAccess::session(m).generation; };
        const Mutation revision = [](AppModel &m) {
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.revision = ProjectMaterialsRevision{projectA, 9};
            });
        };
        for (const bool failing : {false, true}) {
            const char *tail = failing ? " (failure)" : " (readiness)";
            QTest::addRow("other project%s", tail) << project << failing;
            QTest::addRow("session%s", tail) << session << failing;
            QTest::addRow("revision%s", tail) << revision << failing;
        }
    }
    // Changes the model while the read is held, then releases the reply and expects no trace of
    // it.
    void staleResultsChangeNothing()
    {
        QFETCH(Mutation, mutation);
        QFETCH(bool, failing);
        build();
        workspace_->gate = std::make_shared<Gate>();
        // Forbidden is a telling failure here: if applied, it would deny access and rule the
        // approval out, as outcomes() shows.
        workspace_->reply = failing
                                ? Outcome(std::unexpected(ScenarioGenerationPinsError(APIError::forbidden)))
                                : Outcome(Readiness::available(pinsOf()));
        AppLogCapture log;
        const TaskHandle task = hydrate();
        // The change must come after the read has begun, otherwise the test would not cover a
        // reply that arrives late.
        QTRY_COMPARE(workspace_->calls, 1);
        mutation(*model_);
        // Taken after the mutation and before the gate opens. Whatever the mutation itself changed
        // is part of the baseline, so a difference can come only from the reply.
        const ProjectMaterialsState before = model_->materials();
        const SessionState session = model_->sessionState();
        workspace_->gate->open();
        QVERIFY(finish(task));
        QCOMPARE(model_->materials().scenarioGenerationPins, before.scenarioGenerationPins);
        QCOMPARE(availability(), before.scenarioGenerationAvailability);
        QCOMPARE(model_->legacyAudioApprovalState().kind, ApprovalKind::checking);
        QCOMPARE(model_->sessionState(), session);
        // Nothing at all may be logged, not even the usual failure entry.
        QVERIFY(log.lines().isEmpty());
    }

    // Cancels while the reply is held. The fake still delivers usable pins afterwards, so the
    // unchanged state shows that the model checks for cancellation after the await.
    void cancelledReadChangesNothing()
    {
        build();
        workspace_->gate = std::make_shared<Gate>();
        workspace_->reply = Outcome(Readiness::available(pinsOf()));
        const TaskHandle task = hydrate();
        QTRY_COMPARE(workspace_->calls, 1);
        task.cancel();
        workspace_->gate->open();
        QVERIFY(finish(task));
        // Loading is left in place: a cancelled read does not settle the availability.
        QCOMPARE(availability(), Availability::of(Availability::Kind::loading));
        QVERIFY(!model_->materials().scenarioGenerationPins);
        QCOMPARE(model_->legacyAudioApprovalState().kind, ApprovalKind::checking);
    }
};

TAVLIN_TEST(AppModelScenarioIdentityTest)

} // namespace app_model_scenario_identity_test

#include "AppModelScenarioIdentityTest.moc"
