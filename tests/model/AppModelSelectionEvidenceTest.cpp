/*
 * Checks how AppModel records the loaded timeline preview as a project's selection evidence and
 * how it demotes canonical evidence to provisional. Both operations save to a scripted store, read
 * the result back and then replace the evidence in memory. init() gives each test a fresh model
 * with an open project and a fresh store, whose counters show how many saves and reads took place.
 * Tests prepare memory through xml() and storage through store_, and breakReadBack() makes one
 * step of the save and read-back go wrong.
 */
#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_selection_evidence_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Evidence = ProjectTimelineSelectionEvidence;
using Status = ProjectTimelineSelectionEvidenceStatus;
using Failure = LocalTimelinePersistenceFailure;
using OptionalFailure = std::optional<LocalTimelinePersistenceFailure>;

// The figures agree with one another: 250 frames at a timebase of 25 make 10 seconds. Equal names
// give equal responses, so tests can build the same preview more than once.
TimelinePreviewResponse previewResponse(QString name = QStringLiteral("Interview"))
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("fcpxml");
    r.timebase = 25;
    r.durationFrames = 250;
    r.durationSeconds = 10;
    TimelinePreviewSourceFile source;
    source.fileID = QStringLiteral("asset://A1");
    source.name = std::move(name);
    r.sourceFiles = {source};
    return r;
}

// How the read-back of a scripted store goes wrong.
enum class ReadBack { error, nothing, otherFingerprint, saveFails };

} // namespace

} // namespace app_model_selection_evidence_test
// The macro has to stand at global scope with the full type name, which is why the namespace is
// closed above and opened again below. It lets the enum travel through test data columns.
Q_DECLARE_METATYPE(app_model_selection_evidence_test::ReadBack)

namespace app_model_selection_evidence_test {

// Recording the loaded preview as the project's evidence and demoting canonical evidence, each
// written and read back before it is kept.
class AppModelSelectionEvidenceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model. Tests keep their own pointer, so the counters stay readable after the
    // model's pointer has been reset.
    std::shared_ptr<ScriptedEvidenceStore> store_;
    // The ids last for the whole test object, while init() replaces the model and the store
    // between tests.
    QUuid project_ = QUuid::createUuid();
    QUuid other_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    // The XML state holds the restored evidence. Writing to it sets what the model has in memory
    // without touching the store.
    auto &xml() { return AppModelTestAccess::xml(*model_); }
    // Recording takes its response from the preview state, so it has nothing to record until this
    // has run.
    void loadPreview()
    {
        AppModelTestAccess::timeline(*model_).previewState =
            TimelinePreviewState::loaded({previewResponse(), {}});
    }
    // Builds canonical evidence at revision 4 for the given project. A rejected combination would
    // throw from value() instead of passing unnoticed.
    Evidence canonical(QUuid project) const
    {
        return Evidence::make(project, TimelinePreviewSnapshotResponse::fromResponse(previewResponse()),
                              Status::canonical, file_, context_, 4)
            .value();
    }
    // Sets up one way for the save and read-back to fail. It must be called after the starting
    // evidence is in place and before the operation under test.
    void breakReadBack(ReadBack how)
    {
        switch (how) {
        case ReadBack::error:
            store_->readOverride = [](QUuid) {
                return ScriptedEvidenceStore::Read(
                    std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed));
            };
            break;
        case ReadBack::nothing:
            store_->readOverride = [](QUuid) { return ScriptedEvidenceStore::Read(std::nullopt); };
            break;
        case ReadBack::otherFingerprint:
            // Returns what was really saved with just the fingerprint exchanged. The write and the
            // read both succeed, so the fault shows only if the model compares the two.
            store_->readOverride = [this](QUuid id) {
                Evidence altered = store_->values.value(id);
                altered.fingerprint = QString(64, u'0');
                return ScriptedEvidenceStore::Read(std::optional(altered));
            };
            break;
        case ReadBack::saveFails:
            // The one case that fails before any read-back.
            store_->saveFails = true;
            break;
        }
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so counters and failures do
    // not carry over.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(project_);
        store_ = std::make_shared<ScriptedEvidenceStore>();
        // Puts the store straight into the persistence state. The route through the model's
        // dependencies is covered by theOpenProjectGetsItsOwnStore.
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore = store_;
    }

    // The normal path: what is kept in memory must equal what the store holds, and no failure may
    // be reported.
    void recordingWritesReadsBackAndKeepsTheEvidence()
    {
        loadPreview();
        model_->recordTimelineSelectionEvidence(project_, Status::canonical, file_, context_, 7);
        QVERIFY(model_->restoredTimelineSelectionEvidence());
        const Evidence &kept = *model_->restoredTimelineSelectionEvidence();
        QCOMPARE(kept.status, Status::canonical);
        // The revision passed in is kept with canonical evidence.
        QCOMPARE(kept.canonicalMaterialRevision, std::optional<qint64>(7));
        QCOMPARE(store_->values.value(project_), kept);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
    }

    // Each variant removes one precondition and leaves the others in place.
    void recordingNeedsTheOpenProjectsLoadedPreviewAndAStore_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("preview loading") << 0;
        QTest::newRow("preview failed") << 1;
        QTest::newRow("another project") << 2;
        QTest::newRow("no store") << 3;
    }

    // An unmet precondition makes recording do nothing: no save, no evidence and no reported
    // failure.
    void recordingNeedsTheOpenProjectsLoadedPreviewAndAStore()
    {
        QFETCH(int, variant);
        // Refers to the model's own preview state, so the assignments below replace the preview
        // that loadPreview() has just set.
        auto &preview = AppModelTestAccess::timeline(*model_).previewState;
        loadPreview();
        QUuid target = project_;
        if (variant == 0)
            preview = TimelinePreviewState::loading(QStringLiteral("cut.fcpxml"));
        else if (variant == 1)
            preview = TimelinePreviewState::invalidFile(QStringLiteral("broken"));
        else if (variant == 2)
            target = other_;
        else
            AppModelPersistenceTestAccess::persistence(*model_).evidenceStore.reset();
        model_->recordTimelineSelectionEvidence(target, Status::provisional);
        // Still readable in the variant without a store, because the test holds its own pointer.
        QCOMPARE(store_->saves, 0);
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), std::nullopt);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
    }

    // Recording and demoting name a failing read-back differently; a missing or altered one is
    // a read-back failure for both. The evidence in memory stays.
    void aFailedWriteOrReadBackKeepsThePreviousEvidence_data()
    {
        QTest::addColumn<ReadBack>("readBack");
        QTest::addColumn<Failure>("recordFailure");
        QTest::addColumn<Failure>("demoteFailure");
        QTest::newRow("save fails") << ReadBack::saveFails << Failure::evidenceSaveFailed
                                    << Failure::evidenceSaveFailed;
        // The rows differ here: recording reports a read-back failure, while demoting reports the
        // same read error as a failed save.
        QTest::newRow("read fails") << ReadBack::error << Failure::evidenceReadbackFailed
                                    << Failure::evidenceSaveFailed;
        QTest::newRow("read gives nothing")
            << ReadBack::nothing << Failure::evidenceReadbackFailed << Failure::evidenceReadbackFailed;
        QTest::newRow("other fingerprint") << ReadBack::otherFingerprint << Failure::evidenceReadbackFailed
                                           << Failure::evidenceReadbackFailed;
    }

    // Runs both operations against the same broken store, starting from canonical evidence in
    // memory.
    void aFailedWriteOrReadBackKeepsThePreviousEvidence()
    {
        QFETCH(ReadBack, readBack);
        QFETCH(Failure, recordFailure);
        QFETCH(Failure, demoteFailure);
        loadPreview();
        const Evidence previous = canonical(project_);
        // Only memory is filled. Demoting can take its input from here, so a broken read affects
        // its read-back and not its search for evidence.
        xml().restoredSelectionEvidence = previous;
        breakReadBack(readBack);

        model_->recordTimelineSelectionEvidence(project_, Status::provisional);
        QCOMPARE(model_->localTimelinePersistenceFailure(), OptionalFailure(recordFailure));
        QCOMPARE(model_->localTimelineRestorationState().kind,
                 LocalTimelineRestorationState::Kind::persistenceFailed);
        // The new provisional evidence must not replace the old before its read-back has matched.
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), std::optional(previous));

        // Without an explicit evidence argument, the one in memory is used, as it belongs to the
        // open project.
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(std::nullopt, project_));
        QCOMPARE(model_->localTimelinePersistenceFailure(), OptionalFailure(demoteFailure));
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), std::optional(previous));
    }

    // Demotion drops the canonical file and revision but keeps the response, so the selection
    // itself survives as provisional.
    void demotingRewritesCanonicalEvidenceAsProvisional()
    {
        const Evidence evidence = canonical(project_);
        xml().restoredSelectionEvidence = evidence;
        QVERIFY(model_->demoteCanonicalSelectionEvidence(std::nullopt, project_));
        QCOMPARE(store_->reads, 1); // the read-back only: the evidence in memory was used
        // A copy, so the later call for another project cannot alter what is compared.
        const Evidence demoted = *model_->restoredTimelineSelectionEvidence();
        QCOMPARE(demoted.status, Status::provisional);
        QCOMPARE(demoted.canonicalFileID, std::nullopt);
        QCOMPARE(demoted.canonicalMaterialRevision, std::nullopt);
        QCOMPARE(demoted.response, evidence.response);
        QCOMPARE(store_->values.value(project_), demoted);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(std::nullopt, other_)); // not the open project
    }

    // Evidence in memory for another project must not be demoted in this one's name, so the model
    // turns to the store.
    void demotingReadsTheStoreWhenMemoryHoldsAnotherProjects()
    {
        xml().restoredSelectionEvidence = canonical(other_);
        // Inserted directly, so it does not count as a save.
        store_->values.insert(project_, canonical(project_));
        QVERIFY(model_->demoteCanonicalSelectionEvidence(std::nullopt, project_));
        // One read finds the stored evidence and the second is the read-back after the save.
        QCOMPARE(store_->reads, 2);
        QCOMPARE(store_->values.value(project_).status, Status::provisional);
    }

    // The two statuses other than canonical that are tried here.
    void demotingLeavesOtherStatusesAlone_data()
    {
        QTest::addColumn<Status>("status");
        QTest::newRow("provisional") << Status::provisional;
        QTest::newRow("relink required") << Status::relinkRequired;
    }

    // Passes the evidence explicitly, so neither memory nor the store has a part in the choice.
    // Refusing is not a failure: nothing is saved and nothing is reported.
    void demotingLeavesOtherStatusesAlone()
    {
        QFETCH(Status, status);
        const Evidence evidence =
            Evidence::make(project_, TimelinePreviewSnapshotResponse::fromResponse(previewResponse()), status)
                .value();
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(evidence, project_));
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(canonical(other_), project_)); // another project's
        QCOMPARE(store_->saves, 0);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
    }

    // Unreadable data is reported as corrupt, not as a failed save, and nothing is written over
    // it.
    void demotingReportsCorruptStoredEvidence()
    {
        store_->readOverride = [](QUuid) {
            return ScriptedEvidenceStore::Read(
                std::unexpected(TimelinePreviewSnapshotStoreError::invalidData));
        };
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(std::nullopt, project_));
        QCOMPARE(model_->localTimelinePersistenceFailure(), OptionalFailure(Failure::evidenceCorrupt));
        QCOMPARE(store_->saves, 0);
    }

    // The steps build on each other: recording is silent, demoting without evidence is silent, and
    // demoting real canonical evidence reports a failed save because the result cannot be stored.
    void withoutAStoreOnlyDemotingReports()
    {
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore.reset();
        loadPreview();
        model_->recordTimelineSelectionEvidence(project_, Status::provisional);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(std::nullopt, project_)); // nothing to demote
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
        QVERIFY(!model_->demoteCanonicalSelectionEvidence(canonical(project_), project_));
        QCOMPARE(model_->localTimelinePersistenceFailure(), OptionalFailure(Failure::evidenceSaveFailed));
    }

    // Needs its own model, since the store factory has to be among the dependencies before
    // construction.
    void theOpenProjectGetsItsOwnStore()
    {
        // Declared before the model, so it outlives the callback that holds a reference to it.
        QList<QUuid> asked;
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectTimelineSelectionEvidenceStore = [&asked, this](QUuid id) {
            asked.append(id);
            return std::static_pointer_cast<ProjectTimelineSelectionEvidenceStore>(store_);
        };
        AppModel model(std::move(dependencies));
        AppModelPersistenceTestAccess::configureProjectStores(model, project_);
        QCOMPARE(model.timelineSelectionEvidenceStore(), store_.get());
        // One entry shows that the factory was asked once, and for the right project.
        QCOMPARE(asked, QList<QUuid>{project_});
        // With no project open the model must let go of the store, or evidence could end up with
        // the project just left.
        AppModelPersistenceTestAccess::configureProjectStores(model, std::nullopt);
        QCOMPARE(model.timelineSelectionEvidenceStore(), nullptr);
    }
};

TAVLIN_TEST(AppModelSelectionEvidenceTest)

} // namespace app_model_selection_evidence_test

#include "AppModelSelectionEvidenceTest.moc"
