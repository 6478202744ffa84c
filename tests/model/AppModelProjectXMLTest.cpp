/*
 * Checks how AppModel judges the open project's XML from state alone: whether the local timeline
 * is the one the cloud holds, whether an export may rely on it, and whether an upload may start.
 * Each test writes the local side straight into the xml() and timeline() state and the cloud side
 * through publishMaterials, then asks the model's read methods for their verdict. No upload is
 * run. Most tests start from an agreeing state and break one link at a time, so a changed answer
 * points to that link.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_project_xml_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// The two digests have the full 64 characters but differ from each other, so a comparison of the
// wrong pair shows up as a mismatch.
const QString inputDigest = QString(64, u'1');
const QString storageDigest = QString(64, u'2');

// Adds nothing to its base. It gives the model a coordinator to hold, since these tests ask
// whether an upload could start and do not start one.
class NoUploads final : public ProjectXMLUploadCoordinator
{
};

// Its presence alone matters: theUploadGate installs it to show that XML can be derived later when
// none is prepared.
class NoRederiver final : public TimelineLocatorRederiver
{
};

// Builds a summary whose three ids are what the tests vary; the remaining values are the same for
// every caller.
ProjectTimelineSummarySnapshot summary(QUuid project, QUuid file, QUuid context)
{
    ProjectTimelineSummarySnapshot s;
    s.formatVersion = 1;
    s.projectID = project;
    s.fileID = file;
    s.contextID = context;
    s.displayName = QStringLiteral("Cut");
    s.dialect = QStringLiteral("fcpxml");
    s.durationSeconds = 60;
    s.framesPerSecond = 25;
    return s;
}

} // namespace

// The reads over the prepared project XML, its upload receipt and the cloud's XML.
class AppModelProjectXMLTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The ids are made once for the test object, so every test shares them while init() replaces
    // the model around them.
    QUuid project_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }

    // A local timeline prepared and uploaded for the project, whose upload the cloud reports.
    void arrangeConfirmedUpload()
    {
        timeline().xmlReceipt = LocalTimelineXMLReceipt{project_, QStringLiteral("cut.fcpxml"), 100, {}};
        // Stamped with the current timeline generation. Raising the counter afterwards makes this
        // XML stale without touching it.
        xml().prepared = PreparedProjectXML{"<fcpxml/>", QStringLiteral("cut.fcpxml"), project_,
                                            xml().timelineGeneration, inputDigest};
        // Two equalities tie the local file to the cloud: the receipt's input digest matches the
        // prepared XML, and its storage digest matches the one published below. The digest of 3s
        // matches neither, so it cannot stand in for them by accident.
        xml().persistedReceipt =
            ProjectXMLUploadReceipt{2, project_, file_, QString(64, u'3'), inputDigest, storageDigest};
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt);
            draft.xmlStorageSHA256 = storageDigest;
            draft.revision = ProjectMaterialsRevision{project_, 5};
        });
    }

private Q_SLOTS:
    // Qt Test runs this before each test and each data row, so changes to a model's state do not
    // carry over.
    void init()
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectXMLUploadCoordinator = std::make_shared<NoUploads>();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        // Puts a loaded preview in place without an import, because currentTimelinePreview() is
        // expected to return one.
        timeline().previewState = TimelinePreviewState::loaded({});
    }

    void aConfirmedUploadIsTheCloudsXML()
    {
        arrangeConfirmedUpload();
        QVERIFY(model_->preparedProjectXML(project_));
        QCOMPARE(model_->currentPreparedProjectXMLInputSHA256(), std::optional(inputDigest));
        QVERIFY(model_->persistedProjectXMLUploadReceipt(project_));
        QVERIFY(model_->uploadReceiptMatchesCurrentXML(project_, file_));
        QVERIFY(!model_->hasUnconfirmedPreparedProjectXML(project_, file_));
        // With no cloud file to compare against, the same prepared XML counts as unconfirmed even
        // though its receipt is intact.
        QVERIFY(model_->hasUnconfirmedPreparedProjectXML(project_, std::nullopt));
        QVERIFY(model_->timelineSummaryConfirmedByReceipt(project_, file_, context_));
        QVERIFY(model_->hasExactLocalTimelineContinuity());
        QVERIFY(model_->timelineVerifiedForExport());
        QVERIFY(model_->hasKnownLocalTimelineBinding());
        QVERIFY(model_->currentTimelinePreview());

        // A loaded summary must agree with the cloud's XML identity.
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            // Project and file still agree here; the new context id alone is enough to withdraw
            // the confirmation.
            draft.timelineSummary =
                ProjectTimelineSummaryState::loaded(summary(project_, file_, QUuid::createUuid()));
        });
        QVERIFY(!model_->timelineSummaryConfirmedByReceipt(project_, file_, context_));
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            draft.timelineSummary = ProjectTimelineSummaryState::loaded(summary(project_, file_, context_));
        });
        QVERIFY(model_->timelineSummaryConfirmedByReceipt(project_, file_, context_));
    }

    void receiptsThatDoNotCount_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("older timeline generation") << 0;
        QTest::newRow("schema 1") << 1;
        QTest::newRow("upper-case digests") << 2;
        QTest::newRow("63-character input digest") << 3;
        QTest::newRow("another input file") << 4;
        QTest::newRow("no storage digest from the cloud") << 5;
    }

    // Each variant breaks one link of the confirmed upload. The receipt must then stop matching,
    // while the prepared XML stays usable and unconfirmed except where it is itself out of date.
    void receiptsThatDoNotCount()
    {
        QFETCH(int, variant);
        arrangeConfirmedUpload();
        switch (variant) {
        case 0:
            // The prepared XML keeps the old number, so it no longer belongs to the current
            // timeline.
            ++xml().timelineGeneration;
            break;
        case 1:
            xml().persistedReceipt->schemaVersion = 1;
            break;
        case 2:
            xml().persistedReceipt->serverStorageSHA256 = QString(64, u'A');
            break;
        case 3:
            xml().prepared->rawInputSHA256 = QString(63, u'1');
            break;
        case 4:
            xml().persistedReceipt->inputSHA256 = QString(64, u'9');
            break;
        case 5:
            model_->publishMaterials(
                [](ProjectMaterialsState::Draft &draft) { draft.xmlStorageSHA256.reset(); });
            break;
        }
        QVERIFY(!model_->uploadReceiptMatchesCurrentXML(project_, file_));
        // For variant 0 the stale XML is not a candidate at all, so there is nothing unconfirmed
        // and the answer is false. Variants 1 to 5 keep the XML current but lose its proof, so the
        // answer is true.
        QCOMPARE(model_->hasUnconfirmedPreparedProjectXML(project_, file_), variant != 0);
        if (variant == 0)
            QVERIFY(!model_->currentPreparedProjectXMLData());
    }

    // Neither a receipt nor prepared XML exists here, so continuity rests on the restored evidence
    // agreeing with the cloud's file, context and revision 5. Each condition is broken in turn and
    // put back before the next one.
    void restoredEvidenceDecidesWithoutAReceipt()
    {
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt);
            draft.revision = ProjectMaterialsRevision{project_, 5};
        });
        QVERIFY(!model_->hasExactLocalTimelineContinuity());
        xml().restoredSelectionEvidence =
            ProjectTimelineSelectionEvidence{.projectID = project_,
                                             .status = ProjectTimelineSelectionEvidenceStatus::canonical,
                                             .canonicalFileID = file_,
                                             .canonicalContextID = context_,
                                             .canonicalMaterialRevision = 5,
                                             .response = {},
                                             .fingerprint = {}};
        QVERIFY(model_->hasExactLocalTimelineContinuity());
        // A failed validation of the restored summary overrides evidence that otherwise agrees.
        xml().restoredSummaryValidationFailed = true;
        QVERIFY(!model_->hasExactLocalTimelineContinuity());
        xml().restoredSummaryValidationFailed = false;
        xml().restoredSelectionEvidence->status = ProjectTimelineSelectionEvidenceStatus::provisional;
        QVERIFY(!model_->hasExactLocalTimelineContinuity());
        xml().restoredSelectionEvidence->status = ProjectTimelineSelectionEvidenceStatus::canonical;
        // Canonical status is not enough without a revision to hold against the cloud's 5.
        xml().restoredSelectionEvidence->canonicalMaterialRevision.reset();
        QVERIFY(!model_->hasExactLocalTimelineContinuity());
        QVERIFY(model_->hasKnownLocalTimelineBinding()); // the evidence names the project
    }

    // The loaded summary carries the same project, file and context as the resolved cloud XML,
    // which verifies the export although the preview is idle and nothing is prepared locally.
    void theRevisionPathVerifiesAnExportWithoutLocalXML()
    {
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt);
            draft.revision = ProjectMaterialsRevision{project_, 5};
            draft.timelineSummary = ProjectTimelineSummaryState::loaded(summary(project_, file_, context_));
        });
        timeline().previewState = TimelinePreviewState::idle();
        QVERIFY(model_->timelineVerifiedForExport());
        xml().restoredSummaryValidationFailed = true;
        QVERIFY(!model_->timelineVerifiedForExport());
    }

    void bindingDuringRestoreWhateverItsProject()
    {
        QVERIFY(!model_->hasKnownLocalTimelineBinding());
        // The restoration is for a random project, not project_, and still counts as a binding
        // while it runs.
        timeline().restorationState = LocalTimelineRestorationState::make(
            LocalTimelineRestorationState::Kind::restoring, QUuid::createUuid());
        QVERIFY(model_->hasKnownLocalTimelineBinding());
    }

    void syncIsPendingWhileImportingOrUploading()
    {
        QVERIFY(!model_->projectXMLSyncPending());
        timeline().importPhase = TimelineImportPhase::parsing;
        QVERIFY(model_->projectXMLSyncPending());
        // Leaving the parsing phase first makes the upload state the sole reason for the next
        // answer.
        timeline().importPhase = TimelineImportPhase::ready;
        xml().uploadState = ProjectXMLUploadState::uploading();
        QVERIFY(model_->projectXMLSyncPending());
        xml().uploadState = ProjectXMLUploadState::idle();
        arrangeConfirmedUpload();
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::idle();
            draft.revision.reset();
        });
        QVERIFY(model_->projectXMLSyncPending()); // a receipt exists, the cloud's XML is not known yet
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            // Empty is a known answer, unlike idle: the cloud has no XML, so there is nothing left
            // to wait for and the sync stops being pending.
            draft.xml = CurrentXMLMaterialHydrationState::empty();
        });
        QVERIFY(!model_->projectXMLSyncPending());
    }

    // Walks through the conditions that hold an upload back. Each one is undone before the next is
    // set, so the gate has to be open again in between.
    void theUploadGate()
    {
        arrangeConfirmedUpload();
        QVERIFY(model_->canStartProjectXMLUpload());

        // The kind of failure decides about a retry: a receipt that could not be persisted keeps
        // the gate shut, while a failed upload opens it again.
        xml().uploadState =
            ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::receiptPersistenceFailed);
        QVERIFY(!model_->canStartProjectXMLUpload());
        xml().uploadState = ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::uploadFailed);
        QVERIFY(model_->canStartProjectXMLUpload());
        xml().uploadState = ProjectXMLUploadState::completedWith({project_, file_});
        QVERIFY(!model_->canStartProjectXMLUpload());
        xml().uploadState = ProjectXMLUploadState::idle();

        // The request is one generation behind the current timeline, so the user's confirmation
        // was given for a different attachment.
        ProjectXMLReplacementRequest request{project_, file_, QStringLiteral("old"), QStringLiteral("new"),
                                             xml().timelineGeneration - 1};
        xml().replacementState = {ProjectXMLReplacementState::Kind::confirmed, request, {}};
        QVERIFY(!model_->canStartProjectXMLUpload()); // confirmed for an older attachment
        xml().replacementState.request.replacementTimelineGeneration = xml().timelineGeneration;
        QVERIFY(model_->canStartProjectXMLUpload());
        xml().replacementState.kind = ProjectXMLReplacementState::Kind::confirmationRequired;
        QVERIFY(!model_->canStartProjectXMLUpload());
        xml().replacementState = {};

        timeline().mediaSearchState = LocalMediaSearchState::searching({});
        QVERIFY(!model_->canStartProjectXMLUpload());
        timeline().mediaSearchState = LocalMediaSearchState::idle();

        xml().prepared.reset(); // without prepared XML a re-deriver must be there
        QVERIFY(!model_->canStartProjectXMLUpload());
        // The re-deriver replaces the missing prepared XML as the source, which opens the gate.
        timeline().locatorRederiver = std::make_shared<NoRederiver>();
        QVERIFY(model_->canStartProjectXMLUpload());
    }
};

TAVLIN_TEST(AppModelProjectXMLTest)

} // namespace app_model_project_xml_test

#include "AppModelProjectXMLTest.moc"
