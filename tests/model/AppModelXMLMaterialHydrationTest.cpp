/*
 * Applies a reported current XML identity to a live AppModel and compares the published state, the
 * evidence, the counters and the reported failures with the expected outcome. init builds a new
 * model around scripted stores and seeds it as if a local timeline had already been uploaded. The
 * tests then vary that state through showXML, setRevision and arrange, and pass a reply to
 * Access::apply. The XML facet is readable as soon as that call returns, whereas the timeline
 * summary comes from a task that needs the event loop. Seeding must therefore precede the call,
 * and summary checks must spin events first.
 */
#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "media/VolatileTimelinePreviewSnapshotStore.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace tavlin {

// Forwards to the model's applyCurrentXMLMaterial. A generation left at nullopt is not compared
// with the model's own, so most tests omit all three; the staleness test passes values captured
// earlier.
struct AppModelXMLHydrationTestAccess
{
    static void apply(AppModel &model, const CurrentXMLMaterialIdentity &xml, QUuid projectID,
                      std::optional<AppModel::Generation> timeline = std::nullopt,
                      std::optional<AppModel::Generation> hydration = std::nullopt,
                      std::optional<AppModel::Generation> session = std::nullopt)
    {
        model.applyCurrentXMLMaterial(xml, projectID, timeline, hydration, session);
    }
    // Returns a reference, so a test can seed the export owner in the live model and see its
    // generation counter move during the call.
    static auto &refresh(AppModel &model) { return model.m_refresh; }
};

} // namespace tavlin

namespace app_model_xml_material_hydration_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelXMLHydrationTestAccess;
using Evidence = ProjectTimelineSelectionEvidence;
using Status = ProjectTimelineSelectionEvidenceStatus;
using Failure = LocalTimelinePersistenceFailure;
using OptionalFailure = std::optional<LocalTimelinePersistenceFailure>;
using OptionalStatus = std::optional<ProjectTimelineSelectionEvidenceStatus>;
using OptionalRevision = std::optional<qint64>;
using XMLKind = CurrentXMLMaterialHydrationState::Kind;
using SummaryKind = ProjectTimelineSummaryState::Kind;
using UploadKind = ProjectXMLUploadState::Kind;
using IdentityState = CurrentMaterialIdentityState;

const QString inputDigest = QString(64, u'1');
// The second half consists of letters on purpose: toUpper must yield a different string for the
// upper-case rows, which a digest of digits alone, such as inputDigest, would not do.
const QString storageDigest = QString(32, u'2') + QString(32, u'b');

// The numbers agree with each other: 250 frames at a timebase of 25 make 10 seconds. The same
// response backs both the loaded preview and the evidence, so the evidence describes the attached
// timeline.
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

// The shown XML before the reply arrives.
enum class Shown { idle, matchedResolved };
// What the project's selection evidence is before the reply arrives.
enum class Before {
    // The last two values place a record in the evidence store, while the canonical and
    // provisional ones set the evidence the model holds in memory. This one leaves both untouched.
    none,
    canonicalCurrent,
    canonicalOtherFile,
    canonicalOlderRevision,
    provisional,
    otherProjectStored,
    unreadableStored
};

} // namespace

} // namespace app_model_xml_material_hydration_test
// Q_DECLARE_METATYPE specialises a Qt template and has to stand at global scope, which is why the
// namespace is closed here and reopened below. The enums need it to travel through QTest columns
// and QFETCH.
Q_DECLARE_METATYPE(app_model_xml_material_hydration_test::Shown)
Q_DECLARE_METATYPE(app_model_xml_material_hydration_test::Before)

namespace app_model_xml_material_hydration_test {

// The service's current XML applied to the open project: the XML facet, the upload state, the
// attached timeline's evidence and the timeline summary follow it; a stale call writes nothing.
class AppModelXMLMaterialHydrationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The stores are shared with the model, so a test can script their answers and inspect what
    // was saved after the model has taken its own pointer.
    std::shared_ptr<ScriptedEvidenceStore> evidence_;
    std::shared_ptr<ScriptedSummaryStore> summaries_;
    std::shared_ptr<VolatileTimelinePreviewSnapshotStore> snapshots_;
    // The ids are set at construction and not in init, because QtTest calls a _data function
    // before init runs for its rows. Rows built from file_ or context_ thus hold the same ids that
    // the test body sees.
    QUuid project_ = QUuid::createUuid();
    QUuid other_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();
    QUuid otherFile_ = QUuid::createUuid();
    QUuid context_ = QUuid::createUuid();

    // Both accessors return live references into the current model, so they are usable only once
    // init has run and must not be kept across tests.
    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &timeline() { return AppModelTestAccess::timeline(*model_); }

    // Leaving out file, context and digest gives the shape used for empty and unresolved replies.
    // The lifecycle status is ready in every reply, which is what the resolved facet is later
    // compared with.
    static CurrentXMLMaterialIdentity reply(IdentityState state, std::optional<QUuid> file = std::nullopt,
                                            std::optional<QUuid> context = std::nullopt,
                                            std::optional<QString> digest = std::nullopt)
    {
        return {state, file, context, FileLifecycleStatus::ready, std::move(digest)};
    }
    // Omitting the argument gives the digest stored in the seeded receipt, so the two match.
    // Passing std::nullopt explicitly gives a resolved reply without a digest, which no receipt
    // can confirm.
    CurrentXMLMaterialIdentity resolvedReply(std::optional<QString> digest = storageDigest) const
    {
        return reply(IdentityState::resolved, file_, context_, std::move(digest));
    }
    // File and revision count only for canonical evidence, which also takes context_. For any
    // other status they are ignored, so provisional evidence names just the project and the
    // timeline.
    Evidence evidence(Status status, QUuid project, std::optional<QUuid> file = std::nullopt,
                      std::optional<qint64> revision = std::nullopt) const
    {
        const auto response = TimelinePreviewSnapshotResponse::fromResponse(previewResponse());
        if (status == Status::canonical)
            return Evidence::make(project, response, status, file, context_, revision).value();
        return Evidence::make(project, response, status).value();
    }
    // The name tells the tests which source won: the stored summary and the draft seeded in init
    // carry different display names.
    ProjectTimelineSummarySnapshot summary(QString name) const
    {
        ProjectTimelineSummarySnapshot s;
        s.projectID = project_;
        s.fileID = file_;
        s.contextID = context_;
        s.displayName = std::move(name);
        s.dialect = QStringLiteral("fcpxml");
        s.durationSeconds = 60;
        s.framesPerSecond = 25;
        s.clipCount = 3;
        s.sourceCount = 2;
        return s;
    }
    // Publishes the XML a user would already see: file_ with the digest of the seeded receipt. The
    // lifecycle status is left out, so a later ready status in the facet must come from the reply.
    void showXML(Shown shown)
    {
        if (shown == Shown::idle)
            return;
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            draft.setXMLHydration(
                CurrentXMLMaterialHydrationState::resolved(project_, file_, context_, std::nullopt),
                storageDigest);
        });
    }
    // The revision is published together with its project. Passing nullopt removes it altogether,
    // which differs from carrying an older number.
    void setRevision(std::optional<qint64> revision)
    {
        model_->publishMaterials([this, revision](ProjectMaterialsState::Draft &draft) {
            draft.revision =
                revision ? std::optional(ProjectMaterialsRevision{project_, *revision}) : std::nullopt;
        });
    }
    // Call it after init, which replaces the stores and the model. The revisions used here are
    // relative to the 5 that init publishes: 5 is current and 4 is one behind.
    void arrange(Before before)
    {
        switch (before) {
        case Before::none:
            break;
        case Before::canonicalCurrent:
            xml().restoredSelectionEvidence = evidence(Status::canonical, project_, file_, 5);
            break;
        case Before::canonicalOtherFile:
            xml().restoredSelectionEvidence = evidence(Status::canonical, project_, otherFile_, 5);
            break;
        case Before::canonicalOlderRevision:
            xml().restoredSelectionEvidence = evidence(Status::canonical, project_, file_, 4);
            break;
        case Before::provisional:
            xml().restoredSelectionEvidence = evidence(Status::provisional, project_);
            break;
        // The record is stored under project_ but names other_ inside, so the lookup succeeds and
        // the mismatch shows only when the content is checked.
        case Before::otherProjectStored:
            evidence_->values.insert(project_, evidence(Status::provisional, other_));
            break;
        case Before::unreadableStored: {
            // Only the first read is unreadable; the read-back of a new record works.
            auto first = std::make_shared<bool>(true);
            // The flag lives behind a shared pointer so that the lambda can change it without
            // being mutable, and so that copies of the lambda share one count of the first read.
            evidence_->readOverride = [this, first](QUuid id) {
                // std::exchange returns the old value and clears the flag: the first call sees
                // true and gets invalidData, later calls see false and fall through to the stored
                // values.
                if (std::exchange(*first, false))
                    return ScriptedEvidenceStore::Read(
                        std::unexpected(TimelinePreviewSnapshotStoreError::invalidData));
                // A missing record is a successful read of nullopt, not an error, so the model can
                // tell "nothing stored" from "unreadable".
                return ScriptedEvidenceStore::Read(evidence_->values.contains(id)
                                                       ? std::optional(evidence_->values.value(id))
                                                       : std::nullopt);
            };
            break;
        }
        }
    }
    // Lets the summary task started by the application run to its end.
    void settle()
    {
        // One pass may resume a task that queues its next step, hence several rounds.
        // processEvents does not wait for new events, so this suits tasks that finish through
        // queued work and not ones that depend on elapsed time.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so no row inherits changes from the one
    // before.
    void init()
    {
        summaries_ = std::make_shared<ScriptedSummaryStore>();
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.projectTimelineSummaryStore = summaries_;
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        // Work started by selecting the project is drained before the state below is seeded;
        // otherwise it could run later and disturb the arranged values.
        settle();
        evidence_ = std::make_shared<ScriptedEvidenceStore>();
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore = evidence_;
        snapshots_ = std::make_shared<VolatileTimelinePreviewSnapshotStore>();
        timeline().previewSnapshotStore = snapshots_;
        timeline().previewState = TimelinePreviewState::loaded({previewResponse(), {}});
        // A local timeline prepared and uploaded by this machine as file_ with storageDigest.
        timeline().xmlReceipt = LocalTimelineXMLReceipt{project_, QStringLiteral("cut.fcpxml"), 100, {}};
        // Bound to the current timeline generation and to inputDigest. The receipt below carries
        // the same input digest, which links the prepared XML to the upload it records.
        xml().prepared = PreparedProjectXML{"<fcpxml/>", QStringLiteral("cut.fcpxml"), project_,
                                            xml().timelineGeneration, inputDigest};
        // Its file and storage digest equal those of resolvedReply(), so the default reply is
        // confirmed by this receipt. Tests break the match by changing the reply or by resetting
        // the receipt.
        xml().persistedReceipt =
            ProjectXMLUploadReceipt{2, project_, file_, QString(64, u'3'), inputDigest, storageDigest};
        summaries_->values.insert(project_, summary(QStringLiteral("Stored cut")));
        // Competes with the stored summary just inserted. "Draft cut" is expected only when the
        // receipt confirms the reply; in the other rows "Stored cut" is expected.
        AppModelPersistenceTestAccess::gating(*model_).timelineSummaryDraft = ProjectTimelineSummaryDraft{
            project_, QStringLiteral("Draft cut"), QStringLiteral("fcpxml"), 30, 25, 4, 2, 0, 1, 1};
        // Equals the revision of Before::canonicalCurrent, so that evidence counts as up to date
        // unless a test publishes something else.
        setRevision(5);
    }

    void xmlFacetAndSummaryFollowTheReply_data()
    {
        QTest::addColumn<CurrentXMLMaterialIdentity>("reply");
        QTest::addColumn<XMLKind>("kind");
        QTest::addColumn<std::optional<QString>>("digest");
        QTest::addColumn<SummaryKind>("summaryKind");
        QTest::addColumn<QString>("summaryName");
        // 63 characters plus one make the usual length of 64, so the character alone, and not the
        // length, sets this digest apart.
        const QString oneNonHex = QString(63, u'2') + u'g';
        const QString upper = QString(64, u'A');
        QTest::newRow("empty") << reply(IdentityState::empty) << XMLKind::empty << std::optional<QString>()
                               << SummaryKind::previouslyConnected << QStringLiteral("Stored cut");
        QTest::newRow("unresolved") << reply(IdentityState::unresolved) << XMLKind::unresolved
                                    << std::optional<QString>() << SummaryKind::previouslyConnected
                                    << QStringLiteral("Stored cut");
        // A resolved state without a context is incomplete: the facet becomes failed, the digest
        // is not published even though the reply has one, and the summary falls back to the stored
        // one.
        QTest::newRow("resolved without context")
            << reply(IdentityState::resolved, file_, std::nullopt, storageDigest) << XMLKind::failed
            << std::optional<QString>() << SummaryKind::previouslyConnected << QStringLiteral("Stored cut");
        QTest::newRow("resolved, receipt matched")
            << resolvedReply() << XMLKind::resolved << std::optional(storageDigest) << SummaryKind::loaded
            << QStringLiteral("Draft cut");
        QTest::newRow("resolved, digest with a non-hex character")
            << resolvedReply(oneNonHex) << XMLKind::resolved << std::optional(oneNonHex)
            << SummaryKind::loaded << QStringLiteral("Stored cut");
        // The digest is published exactly as received, without case folding. It does not match the
        // receipt, so the stored summary is used and not the draft.
        QTest::newRow("resolved, upper-case digest")
            << resolvedReply(upper) << XMLKind::resolved << std::optional(upper) << SummaryKind::loaded
            << QStringLiteral("Stored cut");
        QTest::newRow("resolved, no digest")
            << resolvedReply(std::nullopt) << XMLKind::resolved << std::optional<QString>()
            << SummaryKind::loaded << QStringLiteral("Stored cut");
    }

    void xmlFacetAndSummaryFollowTheReply()
    {
        QFETCH(CurrentXMLMaterialIdentity, reply);
        QFETCH(XMLKind, kind);
        QFETCH(std::optional<QString>, digest);
        QFETCH(SummaryKind, summaryKind);
        QFETCH(QString, summaryName);
        // No generations are passed, so the selected project is the only thing the call has to
        // agree with.
        Access::apply(*model_, reply, project_);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.xml.kind, kind);
        QCOMPARE(m.xmlStorageSHA256, digest);
        // The whole state is compared, including the ready status, so a facet with the right kind
        // but the wrong file or context would fail.
        if (kind == XMLKind::resolved)
            QCOMPARE(m.xml, CurrentXMLMaterialHydrationState::resolved(project_, file_, context_,
                                                                       FileLifecycleStatus::ready));
        // The summary is written by a task after the call has returned, so this waits by spinning
        // the event loop. If it fails, the function returns here and the snapshot below is not
        // dereferenced.
        QTRY_COMPARE(model_->materials().timelineSummary.kind, summaryKind);
        QCOMPARE(model_->materials().timelineSummary.snapshot->displayName, summaryName);
    }

    // Inside the hydration's transaction every write lands in its draft until the commit.
    void publicationsLandInTheOpenTransaction()
    {
        // The same generation opens the transaction, guards the call and commits, so all three
        // steps belong to one hydration run.
        const auto hydration = model_->audioCloudHydrationGeneration();
        QVERIFY(model_->beginMaterialsTransaction(project_, hydration));
        Access::apply(*model_, resolvedReply(), project_, model_->timelineGeneration(), hydration,
                      model_->sessionGeneration());
        // materials() shows the committed state and effectiveMaterials() the open draft. Seeing
        // idle in one and resolved in the other proves that the write did not bypass the
        // transaction.
        QCOMPARE(model_->materials().xml.kind, XMLKind::idle);
        QCOMPARE(model_->effectiveMaterials().xml.kind, XMLKind::resolved);
        model_->commitMaterialsTransaction(project_, hydration);
        QCOMPARE(model_->materials().xml.kind, XMLKind::resolved);
        QCOMPARE(model_->materials().xmlStorageSHA256, std::optional(storageDigest));
    }

    void uploadStateIsReconciledFromTheReceipt_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<CurrentXMLMaterialIdentity>("reply");
        QTest::addColumn<UploadKind>("upload");
        QTest::newRow("resolved, receipt matches") << Shown::idle << resolvedReply() << UploadKind::completed;
        // An equal digest is not enough: the receipt names file_ while the reply names otherFile_,
        // so the completed upload is not confirmed and returns to idle.
        QTest::newRow("resolved, same digest but another file")
            << Shown::matchedResolved << reply(IdentityState::resolved, otherFile_, context_, storageDigest)
            << UploadKind::idle;
        QTest::newRow("resolved, upper-case digest")
            << Shown::matchedResolved << resolvedReply(storageDigest.toUpper()) << UploadKind::idle;
        QTest::newRow("empty after the matched XML")
            << Shown::matchedResolved << reply(IdentityState::empty) << UploadKind::idle;
        // Together with the row above it shows that an empty reply resets a completed upload only
        // if the matched XML had been on display. Here nothing was shown, so the upload stays
        // completed.
        QTest::newRow("empty while nothing matched was shown")
            << Shown::idle << reply(IdentityState::empty) << UploadKind::completed;
        QTest::newRow("unresolved is not reconciled")
            << Shown::matchedResolved << reply(IdentityState::unresolved) << UploadKind::completed;
    }

    void uploadStateIsReconciledFromTheReceipt()
    {
        QFETCH(Shown, shown);
        QFETCH(CurrentXMLMaterialIdentity, reply);
        QFETCH(UploadKind, upload);
        showXML(shown);
        // This case starts at idle, so reaching completed can only come from the receipt. The
        // other rows start at completed, which makes a reset visible.
        if (shown == Shown::idle && reply.state == IdentityState::resolved)
            xml().uploadState = ProjectXMLUploadState::idle();
        else
            xml().uploadState = ProjectXMLUploadState::completedWith({project_, file_});
        Access::apply(*model_, reply, project_);
        QCOMPARE(model_->projectXMLUploadState().kind, upload);
        if (upload == UploadKind::completed)
            QCOMPARE(model_->projectXMLUploadState().completed, (ProjectXMLFileIdentity{project_, file_}));
        QVERIFY(xml().prepared); // only a completed upload of another file without a receipt is discarded
    }

    // Without a stored receipt a completed upload of another file is discarded, unless the
    // evidence says the timeline was chosen here or was just demoted.
    void aCompletedUploadWithoutReceiptIsDiscarded_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("discarded");
        QTest::newRow("no evidence") << Before::none << true;
        QTest::newRow("canonical of this file") << Before::canonicalCurrent << true;
        QTest::newRow("provisional") << Before::provisional << false;
        // The demotion happens in the same call, and the resulting provisional evidence protects
        // the local upload just as evidence that was provisional from the start does.
        QTest::newRow("canonical of another file, demoted") << Before::canonicalOtherFile << false;
    }

    void aCompletedUploadWithoutReceiptIsDiscarded()
    {
        QFETCH(Before, before);
        QFETCH(bool, discarded);
        arrange(before);
        // Without the receipt nothing can confirm the reply, even though it carries storageDigest.
        xml().persistedReceipt.reset();
        // The upload names otherFile_ while the reply names file_; this difference is what makes
        // the upload a candidate for being discarded.
        xml().uploadState = ProjectXMLUploadState::completedWith({project_, otherFile_});
        const auto generation = xml().uploadGeneration;
        Access::apply(*model_, resolvedReply(), project_);
        QCOMPARE(xml().prepared.has_value(), !discarded);
        // Discarding removes the prepared XML and advances the counter by exactly one, so work
        // started under the old number can be recognised as outdated. A kept upload leaves the
        // counter alone.
        QCOMPARE(xml().uploadGeneration, generation + (discarded ? 1 : 0));
        QCOMPARE(model_->projectXMLUploadState().kind, UploadKind::idle); // no receipt confirms it
        QCOMPARE(model_->materials().xml.kind, XMLKind::resolved);
    }

    void evidenceIsPromotedOrDemoted_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<CurrentXMLMaterialIdentity>("reply");
        QTest::addColumn<std::optional<qint64>>("materialRevision");
        QTest::addColumn<OptionalStatus>("status");
        QTest::addColumn<OptionalRevision>("revision");
        QTest::addColumn<OptionalFailure>("failure");
        const OptionalRevision none;
        // A reply without a digest stands for "no receipt matches" throughout this table, although
        // the receipt itself stays in place.
        const auto noDigest = resolvedReply(std::nullopt);
        const Shown matched = Shown::matchedResolved;
        QTest::newRow("canonical, receipt matched")
            << Before::canonicalCurrent << matched << resolvedReply() << std::optional<qint64>(5)
            << OptionalStatus(Status::canonical) << OptionalRevision(5) << OptionalFailure();
        // The baseline for staying canonical without a receipt: same file, same revision 5, and
        // the XML already shown. The next four rows each break one of these conditions and expect
        // provisional evidence without a revision.
        QTest::newRow("canonical of this file and revision, no receipt")
            << Before::canonicalCurrent << matched << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::canonical) << OptionalRevision(5) << OptionalFailure();
        QTest::newRow("canonical of another file")
            << Before::canonicalOtherFile << matched << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
        // The evidence was made at revision 4 while the materials are at 5, so it no longer
        // vouches for the current XML even though the file is the same.
        QTest::newRow("canonical of an older revision")
            << Before::canonicalOlderRevision << matched << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
        QTest::newRow("canonical while the materials carry no revision")
            << Before::canonicalCurrent << matched << noDigest << std::optional<qint64>()
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
        QTest::newRow("canonical while the local XML is unconfirmed")
            << Before::canonicalCurrent << Shown::idle << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
        // A matching receipt is enough to create canonical evidence from nothing, and the new
        // evidence takes its revision, 5, from the materials.
        QTest::newRow("nothing, receipt matched")
            << Before::none << Shown::idle << resolvedReply() << std::optional<qint64>(5)
            << OptionalStatus(Status::canonical) << OptionalRevision(5) << OptionalFailure();
        QTest::newRow("nothing, no receipt")
            << Before::none << Shown::idle << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
        // Evidence that cannot be used is reported as a failure but does not stop the work: new
        // provisional evidence for the open project takes its place.
        QTest::newRow("stored evidence of another project")
            << Before::otherProjectStored << Shown::idle << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none
            << OptionalFailure(Failure::evidenceProjectMismatch);
        QTest::newRow("unreadable stored evidence")
            << Before::unreadableStored << Shown::idle << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure(Failure::evidenceCorrupt);
        QTest::newRow("provisional, receipt matched")
            << Before::provisional << matched << resolvedReply() << std::optional<qint64>(5)
            << OptionalStatus(Status::canonical) << OptionalRevision(5) << OptionalFailure();
        QTest::newRow("provisional, no receipt")
            << Before::provisional << matched << noDigest << std::optional<qint64>(5)
            << OptionalStatus(Status::provisional) << none << OptionalFailure();
    }

    void evidenceIsPromotedOrDemoted()
    {
        QFETCH(Before, before);
        QFETCH(Shown, shown);
        QFETCH(CurrentXMLMaterialIdentity, reply);
        QFETCH(std::optional<qint64>, materialRevision);
        QFETCH(OptionalStatus, status);
        QFETCH(OptionalRevision, revision);
        QFETCH(OptionalFailure, failure);
        // Replaces the revision 5 set by init, so the row without a revision really runs without
        // one.
        setRevision(materialRevision);
        showXML(shown);
        arrange(before);
        Access::apply(*model_, reply, project_);
        const auto &kept = model_->restoredTimelineSelectionEvidence();
        QCOMPARE(kept ? std::optional(kept->status) : std::nullopt, status);
        if (kept) {
            QCOMPARE(kept->canonicalMaterialRevision, revision);
            QCOMPARE(kept->projectID, project_);
            // Evidence that stays as it was need not be saved again, so the store is compared only
            // if a save took place.
            if (evidence_->saves > 0)
                QCOMPARE(evidence_->values.value(project_), *kept); // what is kept was stored
        }
        QCOMPARE(model_->localTimelinePersistenceFailure(), failure);
        // In this table a reply has a digest exactly when the receipt matches, and only such a
        // match sets the restored preview identity.
        const bool matched = reply.storageSha256.has_value();
        QCOMPARE(model_->restoredTimelinePreviewIdentity().has_value(), matched);
    }

    // A demotion that cannot be stored keeps the evidence in memory and is reported.
    void aFailedDemotionIsReported_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("save fails") << true << Failure::evidenceSaveFailed;
        QTest::newRow("read-back differs") << false << Failure::evidenceReadbackFailed;
    }

    void aFailedDemotionIsReported()
    {
        QFETCH(bool, saveFails);
        QFETCH(Failure, failure);
        showXML(Shown::matchedResolved);
        arrange(Before::canonicalOlderRevision);
        evidence_->saveFails = saveFails;
        // Returns the saved record with just its fingerprint changed, so the save succeeds and the
        // comparison after it fails. The override is also active when the save fails, where the
        // save error is the one expected.
        evidence_->readOverride = [this](QUuid id) {
            Evidence altered = evidence_->values.value(id);
            altered.fingerprint = QString(64, u'0');
            return ScriptedEvidenceStore::Read(std::optional(altered));
        };
        Access::apply(*model_, resolvedReply(std::nullopt), project_);
        // Revision 4 shows that the old canonical evidence is still held; a completed demotion
        // would have left evidence without a revision.
        QCOMPARE(model_->restoredTimelineSelectionEvidence()->canonicalMaterialRevision,
                 std::optional<qint64>(4));
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::optional(failure));
        QCOMPARE(model_->materials().xml.kind, XMLKind::resolved); // the application goes on
    }

    // A restored preview of another file is forgotten unless canonical evidence still holds it.
    void aRestoredPreviewOfAnotherFileIsForgotten_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no evidence") << Before::none << false;
        QTest::newRow("provisional evidence") << Before::provisional << false;
        // With no XML shown, the same evidence is expected to be demoted in
        // evidenceIsPromotedOrDemoted, yet the preview identity survives here.
        QTest::newRow("canonical evidence") << Before::canonicalCurrent << true;
    }

    void aRestoredPreviewOfAnotherFileIsForgotten()
    {
        QFETCH(Before, before);
        QFETCH(bool, kept);
        arrange(before);
        // Project and context agree with the reply, so the file id alone makes this identity
        // foreign.
        const TimelinePreviewSnapshotIdentity previous{project_, otherFile_, context_};
        xml().restoredPreviewIdentity = previous;
        Access::apply(*model_, resolvedReply(std::nullopt), project_);
        QCOMPARE(model_->restoredTimelinePreviewIdentity(), kept ? std::optional(previous) : std::nullopt);
        // Forgetting the preview does not leave the timeline without evidence, even in the row
        // that starts with none.
        QVERIFY(model_->restoredTimelineSelectionEvidence());
    }

    void aStaleCallWritesNothing_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("another project selected") << 0;
        QTest::newRow("timeline generation moved on") << 1;
        QTest::newRow("hydration generation moved on") << 2;
        QTest::newRow("session generation moved on") << 3;
    }

    void aStaleCallWritesNothing()
    {
        QFETCH(int, variant);
        // With this upload and no receipt, a current call would discard the prepared XML and
        // advance the upload counter. An unchanged counter at the end therefore really shows that
        // nothing ran.
        xml().uploadState = ProjectXMLUploadState::completedWith({project_, otherFile_});
        xml().persistedReceipt.reset();
        // The expected generations are read before the switch changes one of them, so each of the
        // variants 1 to 3 passes exactly one outdated value.
        const auto timelineGeneration = model_->timelineGeneration();
        const auto hydration = model_->audioCloudHydrationGeneration();
        const auto session = model_->sessionGeneration();
        QUuid project = project_;
        switch (variant) {
        // The generations stay current here; only the project passed in differs from the selected
        // one.
        case 0:
            project = other_;
            break;
        case 1:
            ++xml().timelineGeneration;
            break;
        case 2:
            ++AppModelTestAccess::audio(*model_).cloudHydrationGeneration;
            break;
        case 3:
            ++AppModelTestAccess::session(*model_).generation;
            break;
        }
        // A copy and not a reference, since it must keep the earlier values while the model may
        // change.
        const ProjectMaterialsState before = model_->materials();
        const auto uploadGeneration = xml().uploadGeneration;
        Access::apply(*model_, resolvedReply(std::nullopt), project, timelineGeneration, hydration, session);
        // Gives a summary task that was started by mistake the chance to write before the
        // comparison; without it such a write would go unnoticed.
        settle();
        QCOMPARE(model_->materials().xml, before.xml);
        QCOMPARE(model_->materials().timelineSummary, before.timelineSummary);
        QCOMPARE(xml().uploadGeneration, uploadGeneration);
        QCOMPARE(evidence_->saves, 0);
        QCOMPARE(model_->restoredTimelineSelectionEvidence(), std::nullopt);
    }

    // All three counters move, but none is passed as an expectation, so the call still goes
    // through.
    void absentExpectedGenerationsAreNotCompared()
    {
        ++xml().timelineGeneration;
        ++AppModelTestAccess::audio(*model_).cloudHydrationGeneration;
        ++AppModelTestAccess::session(*model_).generation;
        Access::apply(*model_, resolvedReply(), project_);
        QCOMPARE(model_->materials().xml.kind, XMLKind::resolved);
    }

    // A summary not yet started when the hydration is restarted is left to the newer run.
    void aSummaryOfASupersededRunIsDropped()
    {
        const ProjectTimelineSummaryState before = model_->materials().timelineSummary;
        Access::apply(*model_, reply(IdentityState::unresolved), project_);
        // The order matters: the counter moves after the summary has been requested but before any
        // event is processed. Without this step an unresolved reply would publish the stored
        // summary as previouslyConnected.
        ++AppModelTestAccess::audio(*model_).cloudHydrationGeneration;
        settle();
        QCOMPARE(model_->materials().timelineSummary, before);
    }

    void aStaleNarrativeExportIsReset_data()
    {
        QTest::addColumn<CurrentXMLMaterialIdentity>("reply");
        QTest::addColumn<std::optional<QUuid>>("exportedFile");
        QTest::addColumn<bool>("reset");
        QTest::newRow("export of the current XML") << resolvedReply() << std::optional(file_) << false;
        QTest::newRow("export of another XML") << resolvedReply() << std::optional(otherFile_) << true;
        // An export state without an owner has no XML source to compare, so a resolved reply
        // leaves it as it is.
        QTest::newRow("no export running") << resolvedReply() << std::optional<QUuid>() << false;
        QTest::newRow("empty reply") << reply(IdentityState::empty) << std::optional(file_) << true;
        // A reply that ends as failed or empty leaves no current XML to export, so the state is
        // reset here even without an owner.
        QTest::newRow("resolved without context")
            << reply(IdentityState::resolved, file_, std::nullopt) << std::optional<QUuid>() << true;
    }

    void aStaleNarrativeExportIsReset()
    {
        QFETCH(CurrentXMLMaterialIdentity, reply);
        QFETCH(std::optional<QUuid>, exportedFile);
        QFETCH(bool, reset);
        auto &refresh = Access::refresh(*model_);
        const QUuid story = QUuid::createUuid();
        // The export's audio, story list and hydration stay current throughout.
        const QUuid audio = QUuid::createUuid();
        AudioStoryDetail detail;
        detail.id = story;
        detail.fileID = audio;
        AppModelTestAccess::content(*model_).storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, story, detail};
        AppModelTestAccess::content(*model_).storiesProjectID = project_;
        auto &materials = AppModelTestAccess::materials(*model_);
        // These values agree with the owner built below, so in the rows with an owner the XML
        // source is the one thing that can make the export outdated.
        materials.resolvedAudio = ResolvedCloudAudioIdentity{project_, audio, 5, model_->sessionGeneration()};
        materials.processing = AudioProcessingState::ready();
        materials.processingProjectID = project_;
        materials.upload = AudioUploadState::processing(audio);
        materials.cloudHydration = AudioCloudHydrationState::ready(audio);
        materials.timelineSummary = ProjectTimelineSummaryState::loaded(summary(QStringLiteral("Stored cut")));
        if (exportedFile) {
            NarrativeFCPXMLExportOwner owner;
            owner.projectID = project_;
            owner.audioFileID = audio;
            owner.storyID = story;
            owner.storyDetail = detail;
            // The owner records the counters as they stand now. A constant here could differ from
            // the model and cause a reset for the wrong reason.
            owner.storySelectionGeneration = AppModelTestAccess::reads(*model_).storySelectionGeneration;
            owner.sessionGeneration = model_->sessionGeneration();
            owner.timelineGeneration = model_->timelineGeneration();
            owner.audioUploadGeneration = model_->audioUploadGeneration();
            owner.projectXMLUploadGeneration = model_->projectXMLUploadGeneration();
            // The context is the same in all rows and only the file varies: file_ matches the
            // resolved reply, otherFile_ does not.
            owner.xmlSource = NarrativeFCPXMLExportOwner::XMLSource::canonical(*exportedFile, context_);
            refresh.narrativeExportOwner = owner;
        }
        // Set to loading in every row, also without an owner, so that a change to idle is visible
        // in each.
        AppModelTestAccess::content(*model_).narrativeExportState =
            NarrativeFCPXMLExportState{NarrativeFCPXMLExportState::Kind::loading, story, {}, {}};
        const auto generation = refresh.narrativeExportGeneration;
        Access::apply(*model_, reply, project_);
        QCOMPARE(refresh.narrativeExportGeneration, generation + (reset ? 1 : 0));
        QCOMPARE(model_->narrativeFCPXMLExportState().kind == NarrativeFCPXMLExportState::Kind::idle, reset);
        // An owner remains only if the row had one and no reset took place; the reset drops the
        // owner together with the state.
        QCOMPARE(refresh.narrativeExportOwner.has_value(), exportedFile && !reset);
    }
};

TAVLIN_TEST(AppModelXMLMaterialHydrationTest)

} // namespace app_model_xml_material_hydration_test

#include "AppModelXMLMaterialHydrationTest.moc"
