/*
 * Checks two layers of the project materials state. The table-driven test applies edits to a bare
 * draft and verifies that related facets change together or that the expected invariant violation
 * shows up. The transaction tests go through the model: while a transaction is open, publications
 * gather in a pending draft that effectiveMaterials() shows and materials() does not. Committing
 * makes the draft the published state, and finishing throws it away.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"
#include "model/ProjectMaterialsInvariantViolation.h"

#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace app_model_materials_core_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using Violation = std::optional<ProjectMaterialsInvariantViolation>;

// One table row: arrange builds the starting draft, mutation is the edit under test, and holds
// judges the draft afterwards.
struct MutationCase
{
    DraftEdit arrange;
    DraftEdit mutation;
    std::function<bool(const ProjectMaterialsState::Draft &)> holds;
};

} // namespace

} // namespace app_model_materials_core_test
// The macro has to stand at global scope and come before the type is used as a test column, which
// is why the namespace is closed and opened again around it.
Q_DECLARE_METATYPE(app_model_materials_core_test::MutationCase)

namespace app_model_materials_core_test {

class AppModelMaterialsCoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

private Q_SLOTS:
    void init()
    {
        // A new model for each test function, so an open transaction cannot leak into the next
        // one.
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
    }

    void draftMutationsKeepTheFacetsTogether_data()
    {
        QTest::addColumn<MutationCase>("c");
        const DraftEdit exact = [](ProjectMaterialsState::Draft &d) { exactLocalAudio(d); };
        const DraftEdit none = [](ProjectMaterialsState::Draft &) {};
        using D = ProjectMaterialsState::Draft;

        QTest::newRow("recovering drops the waveform and ready does not bring it back")
            << MutationCase{exact,
                            [](D &d) {
                                // Recovering clears the waveform identity. The following ready
                                // restores only the recovery state, so the identity stays empty.
                                d.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::recovering());
                                d.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
                            },
                            [](const D &d) { return !d.exactWaveformIdentity; }};
        QTest::newRow("mixing drops the waveform")
            << MutationCase{exact, [](D &d) { d.setMixdown(LocalAudioMixdownState::mixing(0.3)); },
                            [](const D &d) { return !d.exactWaveformIdentity; }};
        QTest::newRow("an owner of another file drops the waveform")
            << MutationCase{exact,
                            [](D &d) {
                                d.setMixdownOwnership(AudioMixdownOwnership{projectA, 1, fileG, 3});
                            },
                            [](const D &d) { return !d.exactWaveformIdentity; }};
        QTest::newRow("keepPlayback wins over resetPlayback") << MutationCase{
            [](D &d) {
                exactLocalAudio(d);
                d.localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
            },
            [](D &d) { d.clearLocalMixdown(true, true); },
            [](const D &d) {
                return d.playbackRecovery == LocalAudioPlaybackRecoveryState::ready() &&
                       d.localProvenance == MaterialsLocalAudioProvenance::downloadedFromCloud &&
                       d.mixdown == LocalAudioMixdownState::idle() && !d.exactWaveformIdentity;
            }};
        // The same reset with keepPlayback off: recovery falls back to unavailable and the mixdown
        // owner goes too.
        QTest::newRow("resetPlayback alone forgets playback")
            << MutationCase{exact, [](D &d) { d.clearLocalMixdown(true, false); },
                            [](const D &d) {
                                return d.playbackRecovery == LocalAudioPlaybackRecoveryState::unavailable() &&
                                       !d.mixdownOwnership;
                            }};
        // The revision belongs to project A and the XML to project B, which is the mismatch the
        // next two rows start from.
        const DraftEdit xmlOfOtherProject = [](D &d) {
            d.revision = ProjectMaterialsRevision{projectA, 2};
            d.xml = CurrentXMLMaterialHydrationState::resolved(projectB, fileF, fileG, std::nullopt);
        };
        // Without a revision there is no second project to disagree with the XML, so the violation
        // disappears although the XML is unchanged.
        QTest::newRow("clearing cloud audio takes the revision and cures the XML mismatch") << MutationCase{
            xmlOfOtherProject, [](D &d) { d.clearCloudAudio(); },
            [](const D &d) { return !d.revision && materialsInvariantViolation(d) == Violation(); }};
        QTest::newRow("keeping the revision keeps the mismatch") << MutationCase{
            xmlOfOtherProject, [](D &d) { d.clearCloudAudioKeepingRevision(); },
            [](const D &d) {
                return materialsInvariantViolation(d) ==
                       Violation(ProjectMaterialsInvariantViolation::revisionXMLProjectMismatch);
            }};
        // Naming a file and a project as owner while the processing state is idle leaves an owner
        // with nothing to own, and the invariant check reports it.
        QTest::newRow("an idle owned processing is split") << MutationCase{
            none, [](D &d) { d.setUploadAndProcessingOwner(fileF, projectA, AudioProcessingState::idle()); },
            [](const D &d) {
                return materialsInvariantViolation(d) ==
                       Violation(ProjectMaterialsInvariantViolation::processingOwnerSplit);
            }};
        // The last argument is keepPins; passing false clears pins that were set beforehand.
        QTest::newRow("availability without keepPins drops the pins") << MutationCase{
            [](D &d) { d.scenarioGenerationPins = ScenarioGenerationPins{}; },
            [](D &d) { d.setScenarioGenerationAvailability(ScenarioGenerationAvailabilityState{}, false); },
            [](const D &d) { return !d.scenarioGenerationPins; }};
    }

    void draftMutationsKeepTheFacetsTogether()
    {
        QFETCH(MutationCase, c);
        // Works on a plain draft that starts empty; the model from init() plays no part, so
        // nothing is published.
        ProjectMaterialsState::Draft draft = ProjectMaterialsState::empty();
        c.arrange(draft);
        c.mutation(draft);
        QVERIFY(c.holds(draft));
    }

    void aTransactionCommitsOnceWithTheSelectionAtCommitTime()
    {
        // A transaction is identified by project and number together, here project A and 4, and
        // closing it takes the same pair.
        QVERIFY(model_->beginMaterialsTransaction(projectA, 4));
        {
            AppLogCapture log;
            // Even the same pair cannot begin twice. The log must hold exactly this one line, so
            // an additional message would fail the test as well.
            QVERIFY(!model_->beginMaterialsTransaction(projectA, 4));
            QCOMPARE(log.lines(), QStringList{QStringLiteral(
                                      "materials transaction rejected because another owner is active")});
        }
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.setRevision(ProjectMaterialsRevision{projectA, 9});
        });
        // A stale owner neither closes nor changes it; later publications still go to the draft.
        model_->commitMaterialsTransaction(projectA, 3);
        QVERIFY(model_->pendingMaterialsTransaction());
        model_->publishMaterials(
            [](ProjectMaterialsState::Draft &d) { d.setLifecycle(FileLifecycleStatus::ready); });
        // The published state has no revision yet, while the effective one already shows revision
        // 9 from the draft.
        QVERIFY(!model_->materials().revision);
        QCOMPARE(model_->effectiveMaterials().revision, std::optional(ProjectMaterialsRevision{projectA, 9}));

        // The selection is removed after the edits but before the commit. The audio read
        // disposition therefore has to be worked out at commit time, and ends as terminal with the
        // reason noProject.
        Access::projects(*model_).selectedProjectID.reset();
        // Created only now, so signals from the earlier publications are not counted.
        QSignalSpy changes(model_.get(), &AppModel::changed);
        model_->commitMaterialsTransaction(projectA, 4);
        QVERIFY(!model_->pendingMaterialsTransaction());
        // Both edits arrive, the one made before the stale commit and the one made after it, even
        // though project A is no longer selected.
        QCOMPARE(model_->materials().revision, std::optional(ProjectMaterialsRevision{projectA, 9}));
        QCOMPARE(model_->materials().lifecycle, std::optional(FileLifecycleStatus::ready));
        QCOMPARE(model_->materials().audioReadDisposition.kind,
                 ProjectMaterialsAudioReadDisposition::Kind::terminal);
        QCOMPARE(model_->materials().audioReadDisposition.reason.kind,
                 ProjectMaterialsAudioReadTerminal::Kind::noProject);
        QVERIFY(changes.count() >= 1);
    }

    void aFinishedTransactionPublishesNothing()
    {
        QVERIFY(model_->beginMaterialsTransaction(projectA, 1));
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.setLocalProvenance(MaterialsLocalAudioProvenance::downloadedFromCloud);
        });
        // A finish for the wrong project returns false and leaves the transaction open, which is
        // why the matching call on the next line can still succeed.
        QVERIFY(!model_->finishMaterialsTransaction(projectB, 1));
        QVERIFY(model_->finishMaterialsTransaction(projectA, 1));
        QCOMPARE(model_->materials().localProvenance, MaterialsLocalAudioProvenance::unknown);
        // With the draft gone, the effective state falls back to the published one, so the
        // discarded provenance shows up in neither.
        QCOMPARE(model_->effectiveMaterials().localProvenance, MaterialsLocalAudioProvenance::unknown);
    }
};

TAVLIN_TEST(AppModelMaterialsCoreTest)

} // namespace app_model_materials_core_test

#include "AppModelMaterialsCoreTest.moc"
