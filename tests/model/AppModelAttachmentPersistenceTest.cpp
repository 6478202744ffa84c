#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "media/VolatileTimelinePreviewSnapshotStore.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_attachment_persistence_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using SummaryKind = ProjectTimelineSummaryState::Kind;
using StoreError = AudioProcessingIdentityStoreError;
using UploadKind = ProjectXMLUploadState::Kind;

TimelinePreviewResponse previewResponse()
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("fcpxml");
    r.timebase = 25;
    r.durationFrames = 250;
    r.durationSeconds = 10;
    TimelinePreviewSourceFile source;
    source.fileID = QStringLiteral("asset://A1");
    source.name = QStringLiteral("Interview");
    r.sourceFiles = {source};
    return r;
}

// A snapshot store whose read-back can alter what was written.
class ReadBackStore final : public TimelinePreviewSnapshotStore
{
public:
    Result<std::optional<TimelinePreviewSnapshot>> loadSnapshot(QUuid projectID) const override
    {
        auto stored = inner.loadSnapshot(projectID);
        if (stored && *stored && alterFingerprint)
            (*stored)->fingerprint = QString(64, u'0');
        return stored;
    }
    Result<void> saveSnapshot(const TimelinePreviewSnapshot &snapshot) override
    {
        if (saveFails)
            return std::unexpected(TimelinePreviewSnapshotStoreError::persistenceFailed);
        return inner.saveSnapshot(snapshot);
    }

    VolatileTimelinePreviewSnapshotStore inner;
    bool alterFingerprint = false;
    bool saveFails = false;
};

// Answers the stored receipt from a script.
class ReceiptCoordinator final : public ProjectXMLUploadCoordinator
{
public:
    ReceiptResult<std::optional<ProjectXMLUploadReceipt>> storedReceipt(QUuid) const override
    {
        return answer;
    }
    ReceiptResult<std::optional<ProjectXMLUploadReceipt>> answer = std::nullopt;
};

// Which stored summary a read meets.
enum class Stored { nothing, readFails, matching, otherFile, otherProject, invalid };

} // namespace

} // namespace app_model_attachment_persistence_test
Q_DECLARE_METATYPE(app_model_attachment_persistence_test::Stored)

namespace app_model_attachment_persistence_test {

// The timeline summary, the preview snapshot, the upload state with its receipt and the pending
// reconnect, kept in step with the cloud's view of the project.
class AppModelAttachmentPersistenceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    std::shared_ptr<ScriptedSummaryStore> summaries_;
    std::shared_ptr<ReceiptCoordinator> coordinator_;
    QUuid project_ = QUuid::createUuid();
    QUuid other_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }
    auto &gating() { return AppModelPersistenceTestAccess::gating(*model_); }

    ProjectTimelineSummarySnapshot summary(QUuid project, QUuid file) const
    {
        ProjectTimelineSummarySnapshot s;
        s.projectID = project;
        s.fileID = file;
        s.contextID = context_;
        s.displayName = QStringLiteral("Wedding cut");
        s.dialect = QStringLiteral("fcpxml");
        s.durationSeconds = 60;
        s.framesPerSecond = 25;
        s.clipCount = 3;
        s.sourceCount = 2;
        return s;
    }
    void store(Stored stored)
    {
        switch (stored) {
        case Stored::nothing:
            break;
        case Stored::readFails:
            summaries_->readError = StoreError::invalidData();
            break;
        case Stored::matching:
            summaries_->values.insert(project_, summary(project_, file_));
            break;
        case Stored::otherFile:
            summaries_->values.insert(project_, summary(project_, QUuid::createUuid()));
            break;
        case Stored::otherProject:
            summaries_->values.insert(project_, summary(other_, file_));
            break;
        case Stored::invalid: {
            auto s = summary(project_, file_);
            s.framesPerSecond = 0;
            summaries_->values.insert(project_, s);
            break;
        }
        }
    }
    void setDraft()
    {
        gating().timelineSummaryDraft = ProjectTimelineSummaryDraft{
            project_, QStringLiteral("Draft cut"), QStringLiteral("fcpxml"), 30, 25, 4, 2, 0, 1, 1};
    }
    void resolveXML(QUuid project, QUuid file, std::optional<QString> digest)
    {
        ProjectMaterialsState &materials = AppModelTestAccess::materials(*model_);
        materials.xml = CurrentXMLMaterialHydrationState::resolved(project, file, context_, std::nullopt);
        materials.xmlStorageSHA256 = std::move(digest);
    }
    MaterialsReconnectIntent reconnect(QUuid audioFile) const
    {
        return {project_,
                audioFile,
                model_->audioCloudHydrationGeneration(),
                file_,
                context_,
                QStringLiteral("AB") + QString(62, u'c'),
                model_->timelineGeneration()};
    }

private Q_SLOTS:
    void init()
    {
        summaries_ = std::make_shared<ScriptedSummaryStore>();
        coordinator_ = std::make_shared<ReceiptCoordinator>();
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectTimelineSummaryStore = summaries_;
        dependencies.projectXMLUploadCoordinator = coordinator_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
    }

    // Restoring ignores the file; resolving needs the service's current file and context.
    void storedSummaryIsShownOrDeleted_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<SummaryKind>("restored");
        QTest::addColumn<SummaryKind>("resolved");
        QTest::addColumn<bool>("restoreFlag");
        QTest::addColumn<bool>("resolveFlag");
        QTest::newRow("nothing") << Stored::nothing << SummaryKind::unresolved
                                 << SummaryKind::reconnectRequired << false << false;
        QTest::newRow("read fails") << Stored::readFails << SummaryKind::unresolved
                                    << SummaryKind::reconnectRequired << true << true;
        QTest::newRow("matching") << Stored::matching << SummaryKind::previouslyConnected
                                  << SummaryKind::loaded << false << false;
        QTest::newRow("other file") << Stored::otherFile << SummaryKind::previouslyConnected
                                    << SummaryKind::reconnectRequired << false << true;
        QTest::newRow("other project") << Stored::otherProject << SummaryKind::unresolved
                                       << SummaryKind::reconnectRequired << true << true;
        QTest::newRow("invalid") << Stored::invalid << SummaryKind::unresolved
                                 << SummaryKind::reconnectRequired << true << true;
    }

    void storedSummaryIsShownOrDeleted()
    {
        QFETCH(Stored, stored);
        QFETCH(SummaryKind, restored);
        QFETCH(SummaryKind, resolved);
        QFETCH(bool, restoreFlag);
        QFETCH(bool, resolveFlag);
        store(stored);
        QCoro::waitFor(model_->restoreStoredTimelineSummary(project_));
        QCOMPARE(model_->materials().timelineSummary.kind, restored);
        QCOMPARE(model_->restoredTimelineSummaryValidationFailed(), restoreFlag);
        QCOMPARE(summaries_->deletes, restoreFlag ? 1 : 0);

        summaries_->values.clear();
        summaries_->deletes = 0;
        store(stored);
        QCoro::waitFor(model_->resolveTimelineSummary(project_, file_, context_, false));
        QCOMPARE(model_->materials().timelineSummary.kind, resolved);
        QCOMPARE(model_->restoredTimelineSummaryValidationFailed(), resolveFlag);
        QCOMPARE(summaries_->deletes, resolveFlag ? 1 : 0);
    }

    void withoutAStoreNeitherSetsTheFlag()
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        xml().restoredSummaryValidationFailed = true;
        QCoro::waitFor(model_->restoreStoredTimelineSummary(project_));
        QCOMPARE(model_->materials().timelineSummary.kind, SummaryKind::unresolved);
        QVERIFY(!model_->restoredTimelineSummaryValidationFailed());
        xml().restoredSummaryValidationFailed = true;
        QCoro::waitFor(model_->resolveTimelineSummary(project_, file_, context_, true));
        QCOMPARE(model_->materials().timelineSummary.kind, SummaryKind::reconnectRequired);
        QVERIFY(!model_->restoredTimelineSummaryValidationFailed());
    }

    void theDraftIsShownEvenWhenTheKeychainRefusesIt()
    {
        setDraft();
        summaries_->saveError = StoreError::persistenceUnavailable();
        QCoro::waitFor(model_->resolveTimelineSummary(project_, file_, context_, true));
        const auto owner = RecoveryPersistenceOwner::timelineSummary(project_);
        QCOMPARE(model_->materials().timelineSummary.kind, SummaryKind::loaded);
        QCOMPARE(model_->materials().timelineSummary.snapshot->displayName, QStringLiteral("Draft cut"));
        QCOMPARE(model_->materials().timelineSummary.snapshot->fileID, file_);
        QVERIFY(model_->unavailableRecoveryPersistence().contains(owner));

        summaries_->saveError.reset();
        QCoro::waitFor(model_->resolveTimelineSummary(project_, file_, context_, true));
        QVERIFY(!model_->unavailableRecoveryPersistence().contains(owner));
        QCOMPARE(summaries_->values.value(project_).displayName, QStringLiteral("Draft cut"));

        summaries_->saveError = StoreError::invalidData();
        QCoro::waitFor(model_->resolveTimelineSummary(project_, file_, context_, true));
        QCOMPARE(model_->materials().timelineSummary.kind, SummaryKind::reconnectRequired);
        QVERIFY(model_->restoredTimelineSummaryValidationFailed());
    }

    void aSummaryAnsweredAfterAProjectChangeIsDropped()
    {
        store(Stored::matching);
        summaries_->gate = std::make_shared<Gate>();
        auto restore = model_->restoreStoredTimelineSummary(project_);
        auto resolve = model_->resolveTimelineSummary(project_, file_, context_, false);
        model_->setSelectedProjectID(other_);
        const ProjectTimelineSummaryState before = model_->materials().timelineSummary;
        summaries_->gate->open();
        QCoro::waitFor(std::move(restore));
        QCoro::waitFor(std::move(resolve));
        QCOMPARE(model_->materials().timelineSummary, before);
    }

    void previewSnapshotIsSavedAndReadBack_data()
    {
        QTest::addColumn<bool>("alter");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("equal") << false << false;
        QTest::newRow("only the fingerprint differs") << true << false;
        QTest::newRow("save fails") << false << true;
    }

    void previewSnapshotIsSavedAndReadBack()
    {
        QFETCH(bool, alter);
        QFETCH(bool, saveFails);
        auto snapshots = std::make_shared<ReadBackStore>();
        snapshots->alterFingerprint = alter;
        snapshots->saveFails = saveFails;
        timeline().previewSnapshotStore = snapshots;
        timeline().previewState = TimelinePreviewState::loaded({previewResponse(), {}});
        model_->persistTimelinePreviewSnapshot(project_, file_, context_);
        if (!alter && !saveFails) {
            QCOMPARE(model_->restoredTimelinePreviewIdentity(),
                     std::optional(TimelinePreviewSnapshotIdentity{project_, file_, context_}));
            QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
            return;
        }
        QCOMPARE(model_->restoredTimelinePreviewIdentity(), std::nullopt);
        QCOMPARE(model_->localTimelineRestorationState().kind,
                 LocalTimelineRestorationState::Kind::persistenceFailed);
        QCOMPARE(model_->localTimelinePersistenceFailure(),
                 std::optional(alter ? LocalTimelinePersistenceFailure::snapshotReadbackFailed
                                     : LocalTimelinePersistenceFailure::snapshotSaveFailed));
    }

    void previewSnapshotNeedsTheOpenProjectsLoadedPreview()
    {
        auto snapshots = std::make_shared<ReadBackStore>();
        timeline().previewSnapshotStore = snapshots;
        model_->persistTimelinePreviewSnapshot(project_, file_, context_); // nothing loaded
        timeline().previewState = TimelinePreviewState::loaded({previewResponse(), {}});
        model_->persistTimelinePreviewSnapshot(other_, file_, context_);
        QVERIFY(!*snapshots->inner.loadSnapshot(project_));
        QVERIFY(!*snapshots->inner.loadSnapshot(other_));
        QCOMPARE(model_->restoredTimelinePreviewIdentity(), std::nullopt);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
    }

    void uploadStateIsDroppedUnlessTheCloudHoldsThisMachinesUpload_data()
    {
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<bool>("passesCurrentFile");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("completed, same file") << 0 << true << false;
        QTest::newRow("completed, no cloud file") << 0 << false << true;
        QTest::newRow("idle with prepared XML") << 1 << true << true;
        QTest::newRow("idle, nothing prepared") << 2 << false << false;
    }

    void uploadStateIsDroppedUnlessTheCloudHoldsThisMachinesUpload()
    {
        QFETCH(int, arrangement);
        QFETCH(bool, passesCurrentFile);
        QFETCH(bool, dropped);
        if (arrangement == 0)
            xml().uploadState = ProjectXMLUploadState::completedWith({project_, file_});
        if (arrangement < 2)
            xml().prepared = PreparedProjectXML{"<x/>", QStringLiteral("x.fcpxml"), project_, 0, {}};
        const auto generation = xml().uploadGeneration;
        model_->resetProjectXMLUploadUnlessCurrent(passesCurrentFile ? std::optional(file_) : std::nullopt);
        QCOMPARE(xml().uploadGeneration, generation + (dropped ? 1 : 0));
        if (dropped) {
            QCOMPARE(model_->projectXMLUploadState().kind, UploadKind::idle);
            QCOMPARE(xml().prepared, std::nullopt);
        } else if (arrangement == 0) {
            QCOMPARE(model_->completedProjectXMLUploadFileID(), std::optional(file_));
        }
    }

    void reconnectIntentMatchesTheCurrentXML_data()
    {
        QTest::addColumn<int>("xml");
        QTest::addColumn<bool>("matches");
        QTest::newRow("resolved, same, digest case differs") << 0 << true;
        QTest::newRow("resolved, another file") << 1 << false;
        QTest::newRow("resolved, other digest") << 2 << false;
        QTest::newRow("idle with prepared XML") << 3 << true;
        QTest::newRow("idle, nothing prepared") << 4 << false;
        QTest::newRow("unresolved") << 5 << false;
    }

    void reconnectIntentMatchesTheCurrentXML()
    {
        QFETCH(int, xml);
        QFETCH(bool, matches);
        const QString digest = QStringLiteral("ab") + QString(62, u'c');
        if (xml == 0)
            resolveXML(project_, file_, digest);
        else if (xml == 1)
            resolveXML(project_, QUuid::createUuid(), digest);
        else if (xml == 2)
            resolveXML(project_, file_, QString(64, u'd'));
        else if (xml == 3)
            this->xml().prepared = PreparedProjectXML{
                "<x/>", QStringLiteral("x.fcpxml"), project_, model_->timelineGeneration(), {}};
        else if (xml == 5)
            model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.xml = CurrentXMLMaterialHydrationState::unresolved();
            });
        QCOMPARE(model_->reconnectIntentMatchesCurrentXML(reconnect(file_)), matches);

        MaterialsReconnectIntent noXML = reconnect(file_);
        noXML.canonicalXMLFileID.reset();
        noXML.canonicalXMLContextID.reset();
        QVERIFY(model_->reconnectIntentMatchesCurrentXML(noXML));
        noXML.canonicalXMLFileID = file_; // only one of the two
        QVERIFY(!model_->reconnectIntentMatchesCurrentXML(noXML));
    }

    void aStaleReconnectIsDiscardedWithItsMixdown()
    {
        const QUuid audio = QUuid::createUuid();
        AppModelTestAccess::materials(*model_).cloudHydration = AudioCloudHydrationState::ready(audio);
        resolveXML(project_, file_, QStringLiteral("ab") + QString(62, u'c'));
        const MaterialsReconnectIntent intent = reconnect(audio);
        gating().reconnectIntent = intent;
        QCOMPARE(model_->validMaterialsReconnectIntent(model_->timelineGeneration()), std::optional(intent));
        QCOMPARE(model_->validMaterialsReconnectIntent(model_->timelineGeneration() + 1), std::nullopt);
        QCOMPARE(model_->materialsReconnectIntent(), std::optional(intent)); // another generation: kept

        MaterialsReconnectIntent stale = intent;
        stale.hydrationGeneration += 1;
        gating().reconnectIntent = stale;
        gating().reconnectMixdownOwner =
            MaterialsReconnectMixdownOwner{stale, model_->sessionGeneration(), 0};
        const auto mixdownGeneration = model_->audioMixdownGeneration();
        const auto recovery = model_->materials().playbackRecovery;
        QCOMPARE(model_->validMaterialsReconnectIntent(model_->timelineGeneration()), std::nullopt);
        QCOMPARE(model_->materialsReconnectIntent(), std::nullopt);
        QCOMPARE(model_->materialsReconnectMixdownOwner(), std::nullopt);
        QCOMPARE(model_->audioMixdownGeneration(), mixdownGeneration + 1);
        QCOMPARE(model_->materials().playbackRecovery, recovery); // not marked failed
    }

    void aReconnectOfAnotherProjectSurvives()
    {
        MaterialsReconnectIntent intent = reconnect(QUuid::createUuid());
        intent.projectID = other_;
        gating().reconnectIntent = intent;
        QCOMPARE(model_->validMaterialsReconnectIntent(model_->timelineGeneration()), std::nullopt);
        QCOMPARE(model_->materialsReconnectIntent(), std::optional(intent));
    }

    void theStoredReceiptIsRehydratedForTheOpenProject()
    {
        const ProjectXMLUploadReceipt receipt{
            2, project_, file_, QString(64, u'a'), QString(64, u'b'), QString(64, u'c')};
        coordinator_->answer = std::optional(receipt);
        xml().uploadState = ProjectXMLUploadState::completedWith({project_, file_});
        AppModelPersistenceTestAccess::configureProjectStores(*model_, project_);
        QCOMPARE(xml().persistedReceipt, std::optional(receipt));
        QCOMPARE(model_->projectXMLUploadState().kind, UploadKind::idle);

        AppModelPersistenceTestAccess::configureProjectStores(*model_, other_); // not the open project
        QCOMPARE(xml().persistedReceipt, std::nullopt);

        coordinator_->answer = std::unexpected(ProjectXMLUploadReceiptStoreError::invalidData);
        QTest::ignoreMessage(QtInfoMsg, "project XML upload receipt could not be rehydrated");
        AppModelPersistenceTestAccess::configureProjectStores(*model_, project_);
        QCOMPARE(xml().persistedReceipt, std::nullopt);
    }
};

TAVLIN_TEST(AppModelAttachmentPersistenceTest)

} // namespace app_model_attachment_persistence_test

#include "AppModelAttachmentPersistenceTest.moc"
