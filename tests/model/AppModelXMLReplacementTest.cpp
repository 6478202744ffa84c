/*
 * Drives an AppModel through the life of a cloud XML replacement: naming the XML that a new
 * timeline would replace, resetting before an attach, asking for confirmation, and matching upload
 * state to the cloud. A test publishes materials for a project, plants receipts, candidates or
 * states straight into the model through the test access helpers, makes one model call and
 * compares the resulting state. The tests share their ids but not their model, which is built
 * afresh before each test function and data row. A candidate can be captured only after the
 * selected project's XML is resolved, and most tests start with those two steps.
 */
#include "AppModelAttachmentTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_xml_replacement_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString inputDigest = QString(64, u'1');
// Has 64 characters, and the leading letters matter: toUpper() turns "ab22…" into "AB22…", so the
// case-sensitive rows below really differ. A digits-only value such as inputDigest would be
// unchanged by it.
const QString storageDigest = QStringLiteral("ab") + QString(62, u'2');

// Overrides nothing, so the model gets the base coordinator's own behaviour. It can be
// instantiated only while the base has no pure virtual functions.
class NoUploads final : public ProjectXMLUploadCoordinator
{
};

using ReplacementKind = ProjectXMLReplacementState::Kind;
using UploadKind = ProjectXMLUploadState::Kind;

} // namespace

// The cloud XML a new timeline replaces, the reset before an attach and the upload state
// that follows the cloud's XML.
class AppModelXMLReplacementTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // These ids are made once with the test object and stay the same across its tests and rows;
    // only model_ is replaced.
    QUuid project_ = QUuid::createUuid();
    QUuid other_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    // Both accessors return references into the current model's state, so writes take effect at
    // once. A reference kept across init() would dangle, because the old model is destroyed there.
    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }

    // The context is always context_, as in resolveCloudXML(), so project and file alone decide
    // whether a summary matches the resolved XML.
    ProjectTimelineSummarySnapshot summary(QUuid project, QUuid file)
    {
        ProjectTimelineSummarySnapshot s;
        s.projectID = project;
        s.fileID = file;
        s.contextID = context_;
        s.displayName = QStringLiteral("Wedding cut");
        s.dialect = QStringLiteral("fcpxml");
        s.durationSeconds = 60;
        s.framesPerSecond = 25;
        return s;
    }

    // Changes only the XML and its digest in the draft. A summary can be published in a second
    // step without losing the XML, which the candidate name test relies on.
    void resolveCloudXML(QUuid project, std::optional<QString> digest = storageDigest)
    {
        model_->publishMaterials([&](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::resolved(project, file_, context_, std::nullopt);
            draft.xmlStorageSHA256 = digest;
        });
    }

    // This machine uploaded the timeline it has prepared, and kept the receipt.
    void arrangeOwnUpload(QString serverDigest = storageDigest)
    {
        timeline().xmlReceipt = LocalTimelineXMLReceipt{project_, QStringLiteral("cut.fcpxml"), 100, {}};
        // The prepared XML carries the timeline generation current at this moment, and the same
        // input digest as the receipt below. Only serverDigest varies between callers, so it alone
        // decides whether the receipt agrees with the cloud.
        xml().prepared = PreparedProjectXML{"<fcpxml/>", QStringLiteral("cut.fcpxml"), project_,
                                            xml().timelineGeneration, inputDigest};
        xml().persistedReceipt =
            ProjectXMLUploadReceipt{2, project_, file_, QString(64, u'3'), inputDigest, serverDigest};
    }

    // Needs the selected project's XML to be resolved first. A failed QVERIFY leaves only this
    // helper, not the calling test, which would carry on without a candidate.
    void captureCandidate()
    {
        xml().pendingReplacementCandidate = model_->currentProjectXMLReplacementCandidate();
        QVERIFY(xml().pendingReplacementCandidate);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no state leaks from one
    // row into the next.
    void init()
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectXMLUploadCoordinator = std::make_shared<NoUploads>();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        // Without a selected project there is no replacement candidate, whatever the materials
        // say.
        model_->setSelectedProjectID(project_);
    }

    // Steps through the cases without a candidate first: no XML, unresolved XML, and XML resolved
    // for another project. Resolving it for project_ yields one, and clearing the selection takes
    // it away again though the materials are unchanged.
    void candidateComesOnlyFromTheSelectedProjectsResolvedXML()
    {
        QCOMPARE(model_->currentProjectXMLReplacementCandidate(), std::nullopt); // no XML
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::unresolved();
        });
        QCOMPARE(model_->currentProjectXMLReplacementCandidate(), std::nullopt);
        resolveCloudXML(other_);
        QCOMPARE(model_->currentProjectXMLReplacementCandidate(), std::nullopt);

        resolveCloudXML(project_);
        QCOMPARE(model_->currentProjectXMLReplacementCandidate(),
                 std::optional(ProjectXMLReplacementCandidate{project_, file_, storageDigest,
                                                              QStringLiteral("Current project XML")}));
        model_->setSelectedProjectID(std::nullopt);
        QCOMPARE(model_->currentProjectXMLReplacementCandidate(), std::nullopt);
    }

    // A summary lends its name only when both project and file match the resolved XML. Otherwise
    // the candidate still exists, under the fallback name.
    void candidateNameComesFromAMatchingSummary_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("name");
        QTest::newRow("loaded, same file") << 0 << QStringLiteral("Wedding cut");
        QTest::newRow("previously connected, same file") << 1 << QStringLiteral("Wedding cut");
        QTest::newRow("another file") << 2 << QStringLiteral("Current project XML");
        QTest::newRow("another project") << 3 << QStringLiteral("Current project XML");
        QTest::newRow("reconnect required") << 4 << QStringLiteral("Current project XML");
    }

    void candidateNameComesFromAMatchingSummary()
    {
        QFETCH(int, variant);
        QFETCH(QString, name);
        resolveCloudXML(project_);
        // Indexed by variant, so the order here must follow the numbers in the data rows.
        const ProjectTimelineSummaryState states[] = {
            ProjectTimelineSummaryState::loaded(summary(project_, file_)),
            ProjectTimelineSummaryState::previouslyConnected(summary(project_, file_)),
            ProjectTimelineSummaryState::loaded(summary(project_, QUuid::createUuid())),
            ProjectTimelineSummaryState::loaded(summary(other_, file_)),
            ProjectTimelineSummaryState::reconnectRequired(),
        };
        model_->publishMaterials(
            [&](ProjectMaterialsState::Draft &draft) { draft.timelineSummary = states[variant]; });
        const auto candidate = model_->currentProjectXMLReplacementCandidate();
        QVERIFY(candidate);
        QCOMPARE(candidate->displayName, name);
    }

    // The first flag clears the upload state; the second clears the prepared XML, replacement
    // state, candidate and pending source. The upload generation goes up even when both are false.
    void resetFollowsItsFlags()
    {
        resolveCloudXML(project_);
        const auto arrange = [this] {
            arrangeOwnUpload();
            captureCandidate();
            xml().uploadState = ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::uploadFailed);
            xml().replacementState =
                ProjectXMLReplacementState{ReplacementKind::confirmationRequired, {}, {}};
            AppModelAttachmentTestAccess::pendingSource(*model_) =
                AppModel::PendingTimelineSource{project_, 1, {QByteArray("bookmark")}, nullptr};
            // These two calls bring the attachment to the preparing state, which the first reset
            // must leave alone.
            model_->beginLocalTimelineSelection(project_);
            model_->beginLocalTimelineAttachment(project_, TimelineImportPhase::parsing);
        };

        arrange();
        auto generation = xml().uploadGeneration;
        model_->resetProjectXMLPreparation(false, false);
        QCOMPARE(xml().uploadGeneration, generation + 1);
        QCOMPARE(model_->projectXMLUploadState().kind, UploadKind::failed);
        QCOMPARE(model_->localTimelineAttachmentState().kind, LocalTimelineAttachmentState::Kind::preparing);
        QVERIFY(xml().prepared && model_->pendingProjectXMLReplacementCandidate() &&
                model_->pendingTimelineSource());

        // Read again so that the second reset is measured alone. It runs on what the first one
        // left, with no new arrange().
        generation = xml().uploadGeneration;
        model_->resetProjectXMLPreparation(true, false);
        QCOMPARE(xml().uploadGeneration, generation + 1);
        QCOMPARE(model_->projectXMLUploadState(), ProjectXMLUploadState::idle());
        // The attached file's receipt is kept, so the attachment falls back to the local timeline.
        QCOMPARE(model_->localTimelineAttachmentState().kind,
                 LocalTimelineAttachmentState::Kind::cloudVerificationFailed);
        QCOMPARE(model_->projectXMLReplacementState().kind, ReplacementKind::confirmationRequired);
        QVERIFY(xml().prepared && model_->pendingTimelineSource());

        // The previous reset made the upload idle, so the failed state has to be planted again to
        // show that this reset keeps it.
        arrange();
        model_->resetProjectXMLPreparation(false, true);
        QCOMPARE(model_->projectXMLUploadState().kind, UploadKind::failed);
        QCOMPARE(model_->projectXMLReplacementState(), ProjectXMLReplacementState{});
        QVERIFY(!xml().prepared);
        QVERIFY(!model_->pendingProjectXMLReplacementCandidate());
        QVERIFY(!model_->pendingTimelineSource());
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
    }

    // Confirmation is skipped only for an exact match of two full digests. Upper case on either
    // side still asks, and so do two equal digests of 63 characters, so equality alone is not
    // enough.
    void decisionAsksUnlessTheCloudXMLIsThisMachinesUpload_data()
    {
        QTest::addColumn<QString>("cloudDigest");
        QTest::addColumn<QString>("receiptDigest");
        QTest::addColumn<bool>("hasReceipt");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("own upload") << storageDigest << storageDigest << true << false;
        QTest::newRow("receipt digest in upper case (an invalid receipt)")
            << storageDigest << storageDigest.toUpper() << true << true;
        QTest::newRow("cloud digest in upper case")
            << storageDigest.toUpper() << storageDigest << true << true;
        QTest::newRow("another digest") << storageDigest << QString(64, u'f') << true << true;
        QTest::newRow("63-digit cloud digest")
            << storageDigest.left(63) << storageDigest.left(63) << true << true;
        QTest::newRow("no receipt") << storageDigest << storageDigest << false << true;
    }

    void decisionAsksUnlessTheCloudXMLIsThisMachinesUpload()
    {
        QFETCH(QString, cloudDigest);
        QFETCH(QString, receiptDigest);
        QFETCH(bool, hasReceipt);
        QFETCH(bool, confirm);
        resolveCloudXML(project_, cloudDigest);
        captureCandidate();
        arrangeOwnUpload(receiptDigest);
        if (!hasReceipt)
            xml().persistedReceipt.reset();

        const auto generation = model_->timelineGeneration();
        // The padded name shows the trimming: "  new cut.fcpxml\n" must appear in the request as
        // "new cut.fcpxml".
        model_->evaluateProjectXMLReplacement(project_, QStringLiteral("  new cut.fcpxml\n"), generation);
        if (!confirm) {
            QCOMPARE(model_->projectXMLReplacementState(), ProjectXMLReplacementState{});
            // When nothing needs confirming the candidate is used up; when the user must be asked,
            // it stays pending for the answer.
            QVERIFY(!model_->pendingProjectXMLReplacementCandidate());
            return;
        }
        const ProjectXMLReplacementRequest request{project_, file_, QStringLiteral("Current project XML"),
                                                   QStringLiteral("new cut.fcpxml"), generation};
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the commas inside the braces.
        QCOMPARE(model_->projectXMLReplacementState(),
                 (ProjectXMLReplacementState{ReplacementKind::confirmationRequired, request, {}}));
        QVERIFY(model_->pendingProjectXMLReplacementCandidate());
    }

    // The name is only whitespace, so trimming leaves nothing to show. No receipt is arranged, so
    // the decision asks and fills in a request to inspect.
    void anUndisplayableNameBecomesSelectedTimeline()
    {
        resolveCloudXML(project_);
        captureCandidate();
        model_->evaluateProjectXMLReplacement(project_, QStringLiteral(" \t\n "),
                                              model_->timelineGeneration());
        QCOMPARE(model_->projectXMLReplacementState().request.replacementDisplayName,
                 QStringLiteral("Selected timeline"));
    }

    void aStaleDecisionKeepsTheCandidate_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("older timeline generation") << 0;
        QTest::newRow("another project") << 1;
        QTest::newRow("project no longer selected") << 2;
        QTest::newRow("no candidate") << 3;
    }

    void aStaleDecisionKeepsTheCandidate()
    {
        QFETCH(int, variant);
        resolveCloudXML(project_);
        captureCandidate();
        const auto candidate = model_->pendingProjectXMLReplacementCandidate();
        // Planted so that the empty state expected below proves the stale call cleared it, rather
        // than never having set it.
        xml().replacementState = ProjectXMLReplacementState{ReplacementKind::confirmationRequired, {}, {}};
        auto generation = model_->timelineGeneration();
        QUuid project = project_;
        switch (variant) {
        case 0:
            // The copy taken above is now one behind the model, which makes the call stale.
            ++xml().timelineGeneration; // a newer attach has started
            break;
        case 1:
            project = other_;
            break;
        case 2:
            // Written straight to the field, so the selection changes without running
            // setSelectedProjectID().
            AppModelTestAccess::projects(*model_).selectedProjectID = other_;
            break;
        case 3:
            xml().pendingReplacementCandidate.reset();
            break;
        }
        model_->evaluateProjectXMLReplacement(project, QStringLiteral("cut.fcpxml"), generation);
        QCOMPARE(model_->projectXMLReplacementState(), ProjectXMLReplacementState{});
        // In variant 3 the test itself removed the candidate, while the local copy still holds it,
        // so comparing them would fail.
        if (variant != 3)
            QCOMPARE(model_->pendingProjectXMLReplacementCandidate(), candidate);
    }

    // A matching receipt completes an idle or failed upload. Without one, only a completed state
    // is withdrawn, to idle. A running upload is left alone either way.
    void reconciliationFollowsTheCloudXML_data()
    {
        QTest::addColumn<bool>("matchingReceipt");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("idle becomes completed")
            << true << int(UploadKind::idle) << int(UploadKind::completed);
        QTest::newRow("failed becomes completed")
            << true << int(UploadKind::failed) << int(UploadKind::completed);
        QTest::newRow("a running upload stays")
            << true << int(UploadKind::uploading) << int(UploadKind::uploading);
        QTest::newRow("completed falls back") << false << int(UploadKind::completed) << int(UploadKind::idle);
        QTest::newRow("failed stays") << false << int(UploadKind::failed) << int(UploadKind::failed);
        QTest::newRow("uploading stays") << false << int(UploadKind::uploading) << int(UploadKind::uploading);
    }

    void reconciliationFollowsTheCloudXML()
    {
        QFETCH(bool, matchingReceipt);
        QFETCH(int, before);
        QFETCH(int, after);
        resolveCloudXML(project_);
        arrangeOwnUpload(matchingReceipt ? storageDigest : QString(64, u'f'));
        ProjectXMLUploadState state;
        state.kind = UploadKind(before);
        if (state.kind == UploadKind::completed)
            state.completed = {project_, QUuid::createUuid()};
        // A completed state starts with a random file id, so it names a file other than the one in
        // the cloud.
        xml().uploadState = state;

        model_->reconcileXMLUploadWithMaterials(project_);
        QCOMPARE(int(model_->projectXMLUploadState().kind), after);
        // The identity must be that of the resolved cloud XML, file_.
        if (UploadKind(after) == UploadKind::completed)
            QCOMPARE(model_->projectXMLUploadState().completed, (ProjectXMLFileIdentity{project_, file_}));
    }

    void reconciliationUsesTheGivenMaterials()
    {
        resolveCloudXML(project_);
        arrangeOwnUpload();
        // A copy taken before the model's materials are emptied, so the two now disagree. The call
        // without materials sees the empty ones and stays idle, while the call given this copy
        // finds the matching digest and completes.
        ProjectMaterialsState elsewhere = model_->materials();
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.xml = CurrentXMLMaterialHydrationState::empty();
            draft.xmlStorageSHA256.reset();
        });
        model_->reconcileXMLUploadWithMaterials(project_);
        QCOMPARE(model_->projectXMLUploadState(), ProjectXMLUploadState::idle());
        model_->reconcileXMLUploadWithMaterials(project_, elsewhere);
        QCOMPARE(model_->projectXMLUploadState(), ProjectXMLUploadState::completedWith({project_, file_}));
        // Materials of another project never confirm this one's upload.
        model_->reconcileXMLUploadWithMaterials(other_, elsewhere);
        QCOMPARE(model_->projectXMLUploadState(), ProjectXMLUploadState::idle());
    }
};

TAVLIN_TEST(AppModelXMLReplacementTest)

} // namespace app_model_xml_replacement_test

#include "AppModelXMLReplacementTest.moc"
