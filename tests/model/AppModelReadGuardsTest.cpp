/*
 * Checks the predicates that decide whether a transcript or approval result still belongs to the
 * current audio, and the step that turns published pins into an approved state. Most inputs are
 * arranged through publishMaterials, the rest are written straight into the model's flow states
 * through AppModelReadsTestAccess. The predicates compare a caller's remembered project, file and
 * counters with the model's present ones, so the tests start from a matching set and then make one
 * part differ. Settling is tried with each obstacle in turn before the call that succeeds.
 */
#include "AppModelReadsTestAccess.h"

#include "support/TestRegistry.h"

namespace app_model_read_guards_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Identity = ProjectMaterialsAudioReadIdentity;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Availability = ScenarioGenerationAvailabilityState;
using ApprovalKind = LegacyAudioApprovalState::Kind;

// Sets the disposition by hand instead of letting the model derive it, so a row can pair an
// identity with a revision that disagrees with it.
ProjectMaterialsState materialsWith(Disposition disposition, std::optional<ProjectMaterialsRevision> revision)
{
    ProjectMaterialsState materials = ProjectMaterialsState::empty();
    materials.audioReadDisposition = std::move(disposition);
    materials.revision = std::move(revision);
    return materials;
}

// Names the same project, file and revision as the audio that readableModel publishes.
const Identity readable{projectA, fileF, 8};
// The ids are random for each run, so expectations compare with this object and not with literal
// values.
const ScenarioGenerationPins pins{QUuid::createUuid(), QUuid::createUuid(), 3, QUuid::createUuid()};

} // namespace

// The currency tests of the transcript and approval flows, and the settling of an approval from
// the pins.
class AppModelReadGuardsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

    void build()
    {
        model_ = readableModel(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
    }
    // Fills in the model's present approval and session counters, so a false answer comes from the
    // arguments given or from the state of the model. An empty hydration or revision leaves that
    // comparison out: approvalCurrent() holds on a readable model, while a revision of 7 against 8
    // does not.
    bool approvalCurrent(std::optional<AppModel::Generation> hydration = std::nullopt,
                         std::optional<qint64> revision = std::nullopt, const std::stop_token &stop = {})
    {
        auto &refresh = AppModelReadsTestAccess::refresh(*model_);
        return model_->isLegacyAudioApprovalCurrent(projectA, fileF, refresh.legacyApprovalGeneration,
                                                    model_->sessionGeneration(), hydration, revision, stop);
    }
    // Publishes the pins together with an availability of choice, so a test can have pins present
    // while the availability still forbids their use.
    void providePins(Availability::Kind availability)
    {
        model_->publishMaterials([=](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationPins = pins;
            d.scenarioGenerationAvailability = Availability::of(availability);
        });
    }

private Q_SLOTS:
    // The question in every row is whether revision 8 of file F in project A is current. Two
    // things must agree: the identity inside the disposition has to name exactly that content, and
    // the materials revision, if there is one, has to be project A at 8.
    void contentRevision_data()
    {
        QTest::addColumn<ProjectMaterialsState>("materials");
        QTest::addColumn<bool>("current");
        const ProjectMaterialsRevision own{projectA, 8};
        QTest::newRow("cloud current") << materialsWith(Disposition::cloudCurrent(readable), own) << true;
        QTest::newRow("exact local") << materialsWith(Disposition::exactLocalAddressable(readable), own)
                                     << true;
        // Without a materials revision the identity decides alone, and it carries 8.
        QTest::newRow("no revision") << materialsWith(Disposition::cloudCurrent(readable), std::nullopt)
                                     << true;
        QTest::newRow("revision of another project")
            << materialsWith(Disposition::cloudCurrent(readable), ProjectMaterialsRevision{projectB, 8})
            << false;
        QTest::newRow("another revision")
            << materialsWith(Disposition::cloudCurrent(readable), ProjectMaterialsRevision{projectA, 9})
            << false;
        // With the revision missing from the identity as well nothing vouches for 8, so the answer
        // is no. An absent revision is tolerated in the materials but not in the identity.
        QTest::newRow("identity without revision")
            << materialsWith(Disposition::cloudCurrent({projectA, fileF, std::nullopt}), std::nullopt)
            << false;
        // Here the identity says 7 while 8 is asked for; the absent materials revision does not
        // hide the mismatch.
        QTest::newRow("identity at another revision")
            << materialsWith(Disposition::cloudCurrent({projectA, fileF, 7}), std::nullopt) << false;
        QTest::newRow("another file")
            << materialsWith(Disposition::cloudCurrent({projectA, fileG, 8}), own) << false;
        // In this row and the next two, identity and revision both match, so the kind of
        // disposition alone causes the refusal.
        QTest::newRow("pending") << materialsWith(Disposition::pending(readable, readable), own) << false;
        QTest::newRow("conflict") << materialsWith(Disposition::conflict(readable, readable), own) << false;
        QTest::newRow("local only") << materialsWith(Disposition::localOnlyUnconfirmed(readable), own)
                                    << false;
    }
    void contentRevision()
    {
        QFETCH(ProjectMaterialsState, materials);
        QFETCH(bool, current);
        build();
        QCOMPARE(model_->isContentRevisionCurrent(8, materials, projectA, fileF), current);
    }

    void transcriptLoaded()
    {
        build();
        QVERIFY(!model_->isAudioTranscriptLoaded(projectA, fileF));
        AudioTranscript transcript;
        transcript.fileID = fileF;
        // Written directly into the content state, with no read involved. Only the file id is
        // filled in, which is the part the file comparison needs.
        AppModelReadsTestAccess::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
        QVERIFY(model_->isAudioTranscriptLoaded(projectA, fileF));
        QVERIFY(!model_->isAudioTranscriptLoaded(projectA, fileG));
        // The file id asked for is unchanged here, yet without a selected project the answer turns
        // to false.
        model_->setSelectedProjectID(std::nullopt);
        QVERIFY(!model_->isAudioTranscriptLoaded(projectA, fileF));
    }

    void approvalCurrency()
    {
        build();
        QVERIFY(approvalCurrent());
        QVERIFY(approvalCurrent(model_->audioCloudHydrationGeneration(), 8));
        // One step ahead of the model's counter is enough to fail; the numbers are compared for
        // equality, so a caller from a different hydration does not pass.
        QVERIFY(!approvalCurrent(model_->audioCloudHydrationGeneration() + 1));
        QVERIFY(!approvalCurrent(std::nullopt, 7));
        std::stop_source cancelled;
        cancelled.request_stop();
        QVERIFY(!approvalCurrent(std::nullopt, std::nullopt, cancelled.get_token()));

        auto &refresh = AppModelReadsTestAccess::refresh(*model_);
        // Kept from before the increment to play the part of an approval that started earlier.
        const auto approval = refresh.legacyApprovalGeneration;
        ++refresh.legacyApprovalGeneration; // a cancelled approval or a new evaluation
        QVERIFY(!model_->isLegacyAudioApprovalCurrent(projectA, fileF, approval, model_->sessionGeneration(),
                                                      std::nullopt, std::nullopt));
        // Uses the new approval counter, so the session number, one too high, is the only
        // mismatch. The next check does the same with the file.
        QVERIFY(!model_->isLegacyAudioApprovalCurrent(projectA, fileF, refresh.legacyApprovalGeneration,
                                                      model_->sessionGeneration() + 1, std::nullopt,
                                                      std::nullopt));
        QVERIFY(!model_->isLegacyAudioApprovalCurrent(projectA, fileG, refresh.legacyApprovalGeneration,
                                                      model_->sessionGeneration(), std::nullopt,
                                                      std::nullopt));

        // The revision stays at 8, but the processing lifecycle makes the derived disposition
        // pending, and a revision check then fails as in the pending row above.
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.lifecycle = FileLifecycleStatus::processing; });
        QCOMPARE(model_->effectiveMaterials().audioReadDisposition.kind, Disposition::Kind::pending);
        QVERIFY(!approvalCurrent(model_->audioCloudHydrationGeneration(), 8));

        model_->setSelectedProjectID(std::nullopt);
        QVERIFY(!approvalCurrent());
    }

    void degradedContextIgnoresTheSelection()
    {
        build();
        QVERIFY(!model_->matchesDegradedLegacyAudioApprovalContext(projectA, fileF));
        // The context carries its own project and file, and those are what is matched. It also has
        // to survive the deselection below, or the first check after it would fail.
        AppModelReadsTestAccess::pins(*model_).degradedLegacyApprovalContext =
            LegacyAudioApprovalContext{projectA, fileF, 1, {}, {}, {}};
        model_->setSelectedProjectID(std::nullopt);
        QVERIFY(model_->matchesDegradedLegacyAudioApprovalContext(projectA, fileF));
        QVERIFY(!model_->matchesDegradedLegacyAudioApprovalContext(projectA, fileG));
        QVERIFY(!model_->matchesDegradedLegacyAudioApprovalContext(projectB, fileF));
    }

    void settlingNeedsAvailablePins_data()
    {
        QTest::addColumn<Availability::Kind>("availability");
        QTest::newRow("missing sync run") << Availability::Kind::missingApprovedSyncRun;
        QTest::newRow("missing selects") << Availability::Kind::missingApprovedAudioSelects;
    }
    void settlingNeedsAvailablePins()
    {
        QFETCH(Availability::Kind, availability);
        build();
        // The pins are present in both rows, so the refusal can only come from the availability.
        providePins(availability);
        const LegacyAudioApprovalState before = model_->legacyAudioApprovalState();
        QVERIFY(!model_->settleLegacyAudioApprovalFromPins());
        QCOMPARE(model_->legacyAudioApprovalState(), before);
    }

    void settlingApprovesWithThePins()
    {
        build();
        // Availability without pins comes first. Settling needs both, and an available state on
        // its own must not produce an approval that has no pins to carry.
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.scenarioGenerationAvailability = Availability::of(Availability::Kind::available);
        });
        QVERIFY(!model_->settleLegacyAudioApprovalFromPins()); // no pins

        providePins(Availability::Kind::available);
        // The owner names the same project and file as the audio, which holds the approval back
        // even though pins and availability are ready. It is reset afterwards so that the loop
        // below can succeed.
        AppModelReadsTestAccess::projects(*model_).sourceEditReviewOwner = std::pair{projectA, fileF};
        QVERIFY(!model_->settleLegacyAudioApprovalFromPins()); // the user may still review the source
        AppModelReadsTestAccess::projects(*model_).sourceEditReviewOwner.reset();

        auto &pinsFlow = AppModelReadsTestAccess::pins(*model_);
        pinsFlow.degradedLegacyApprovalContext = LegacyAudioApprovalContext{projectA, fileF, 1, {}, {}, {}};
        // This flag and the degraded context belong to an approval that did not complete normally;
        // both must be gone once the pins settle it.
        pinsFlow.legacyApprovalRequiresScenarioGenerationBlock = true;
        auto &refresh = AppModelReadsTestAccess::refresh(*model_);
        const auto approval = refresh.legacyApprovalGeneration;
        // The second round settles an already approved state and must again return true with the
        // same pins, so a repeated publication does no harm.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(model_->settleLegacyAudioApprovalFromPins());
            QCOMPARE(model_->legacyAudioApprovalState().kind, ApprovalKind::approved);
            QCOMPARE(model_->legacyAudioApprovalState().pins, std::optional(pins));
        }
        QVERIFY(!pinsFlow.degradedLegacyApprovalContext);
        QVERIFY(!pinsFlow.legacyApprovalRequiresScenarioGenerationBlock);
        // Settling does not advance the approval counter, so callers that hold the present number
        // are not made stale by it.
        QCOMPARE(refresh.legacyApprovalGeneration, approval);
    }
};

TAVLIN_TEST(AppModelReadGuardsTest)

} // namespace app_model_read_guards_test

#include "AppModelReadGuardsTest.moc"
