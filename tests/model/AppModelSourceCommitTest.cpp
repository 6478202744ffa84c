/*
 * Tests three steps around a local timeline source in AppModel: cancelling a materials reconnect,
 * remembering the timeline XML per project, and committing the chosen source so that it survives a
 * relaunch. The test access helpers write intents, receipts and pending sources straight into the
 * model, and scripted stores stand in for bookmarks and evidence. A commit goes from the pending
 * source through the bookmark store, which is saved and read back, to the remembered continuity
 * and the selection evidence. Project id and timeline generation decide throughout whether a step
 * still applies.
 */
#include "AppModelAttachmentTestAccess.h"
#include "AppModelPersistenceTestAccess.h"
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace app_model_source_commit_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using RecoveryKind = LocalAudioPlaybackRecoveryState::Kind;
using Commit = std::expected<void, TimelineLocatorRederivationFailure>;

// The numbers agree with each other: 250 frames at a timebase of 25 make 10 seconds.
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

} // namespace

// Dropping a reconnect, remembering the local timeline per project and committing the chosen
// source for relaunch.
class AppModelSourceCommitTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Its save count shows whether a commit got as far as storing evidence, which must not happen
    // after a failed or cancelled save.
    std::shared_ptr<ScriptedEvidenceStore> evidence_;
    std::shared_ptr<ScriptedBookmarkStore> bookmarks_;
    // Created once with the test object, so the data functions and the tests they feed see the
    // same ids.
    QUuid project_ = QUuid::createUuid();
    QUuid other_ = QUuid::createUuid();

    auto &xml() { return AppModelTestAccess::xml(*model_); }
    auto &audio() { return AppModelTestAccess::audio(*model_); }
    auto &gating() { return AppModelPersistenceTestAccess::gating(*model_); }
    // Each call makes a new random id, so two intents differ even with the same generation. A test
    // that needs the same intent twice must copy it.
    MaterialsReconnectIntent intent(std::optional<quint64> timelineGeneration) const
    {
        return {project_,     QUuid::createUuid(), 0, std::nullopt, std::nullopt,
                std::nullopt, timelineGeneration};
    }
    void setRecovery(LocalAudioPlaybackRecoveryState state)
    {
        model_->publishMaterials(
            [state](ProjectMaterialsState::Draft &draft) { draft.setPlaybackRecovery(state); });
    }

    // A source chosen at the current timeline generation, with a loaded preview and prepared XML.
    void arrangePendingSource()
    {
        // The pending source and the prepared XML take the same generation, and a commit must be
        // called with it too; any other value counts as stale.
        const auto generation = model_->timelineGeneration();
        auto rederiver = std::make_shared<TimelineLocatorRederiver>();
        // Connects the commit to the scripted bookmark store, where tests can make it fail, alter
        // the data read or hold it at a gate.
        rederiver->store = bookmarks_;
        AppModelAttachmentTestAccess::pendingSource(*model_) =
            AppModel::PendingTimelineSource{project_, generation, {QByteArray("bookmark")}, rederiver};
        AppModelTestAccess::timeline(*model_).previewState =
            TimelinePreviewState::loaded({previewResponse(), {}});
        // Names the same project as the prepared XML below, because continuity is remembered only
        // when the two agree.
        AppModelTestAccess::timeline(*model_).xmlReceipt =
            LocalTimelineXMLReceipt{project_, QStringLiteral("cut.fcpxml"), 100, {}};
        xml().prepared =
            PreparedProjectXML{"<fcpxml/>", QStringLiteral("cut.fcpxml"), project_, generation, {}};
    }

    Commit commit(QUuid project, AppModel::Generation generation)
    {
        // Runs the event loop until the coroutine ends, so a commit held at a closed gate would
        // never return from here.
        return QCoro::waitFor(model_->commitPendingTimelineSource(project, generation));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no intent, pending source
    // or save count carries over.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(project_);
        evidence_ = std::make_shared<ScriptedEvidenceStore>();
        bookmarks_ = std::make_shared<ScriptedBookmarkStore>();
        AppModelPersistenceTestAccess::persistence(*model_).evidenceStore = evidence_;
    }

    void cancellingNeedsTheReconnectsOwnGenerationUnlessForced_data()
    {
        QTest::addColumn<std::optional<quint64>>("intentGeneration");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("cancelled");
        // The test cancels with generation 3. Without force only an intent of generation 3 is
        // dropped; 4 or no generation keeps it, and force drops it even with 4.
        QTest::newRow("same generation") << std::optional<quint64>(3) << false << true;
        QTest::newRow("another generation") << std::optional<quint64>(4) << false << false;
        QTest::newRow("no generation") << std::optional<quint64>() << false << false;
        QTest::newRow("forced") << std::optional<quint64>(4) << true << true;
    }

    void cancellingNeedsTheReconnectsOwnGenerationUnlessForced()
    {
        QFETCH(std::optional<quint64>, intentGeneration);
        QFETCH(bool, force);
        QFETCH(bool, cancelled);
        const auto reconnecting = LocalAudioPlaybackRecoveryState::reconnectingTimeline();
        setRecovery(reconnecting);
        gating().reconnectIntent = intent(intentGeneration);
        model_->cancelMaterialsReconnect(3, force);
        // Intent and recovery state move together: a cancelled reconnect is reported as failed,
        // and a refused cancel leaves it reconnecting.
        QCOMPARE(model_->materialsReconnectIntent().has_value(), !cancelled);
        if (cancelled)
            QCOMPARE(model_->materials().playbackRecovery,
                     LocalAudioPlaybackRecoveryState::failed(
                         LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed));
        else
            QCOMPARE(model_->materials().playbackRecovery, reconnecting);
    }

    void cancellingStopsOnlyTheReconnectsOwnMixdown_data()
    {
        QTest::addColumn<bool>("ownMixdown");
        QTest::newRow("the reconnect's mixdown") << true;
        QTest::newRow("another flow's mixdown") << false;
    }

    void cancellingStopsOnlyTheReconnectsOwnMixdown()
    {
        QFETCH(bool, ownMixdown);
        const MaterialsReconnectIntent reconnect = intent(1);
        gating().reconnectIntent = reconnect;
        // Ownership is decided by the recorded intent. The first row stores a copy of the
        // reconnect's own intent, the second a different one, as if another flow had started the
        // mixdown.
        gating().reconnectMixdownOwner = MaterialsReconnectMixdownOwner{ownMixdown ? reconnect : intent(2),
                                                                        model_->sessionGeneration(), 1};
        // Progress and remaining time are filled in so that the test can see whether the cancel
        // clears them.
        gating().mixdownETAEstimator.previousProgress = 0.5;
        audio().mixdownEstimatedRemainingSeconds = 40;
        const auto generation = model_->audioMixdownGeneration();

        // The generation 0 does not match the intent's 1, so it is force that lets this cancel
        // through.
        model_->cancelMaterialsReconnect(0, true);
        QCOMPARE(model_->materialsReconnectIntent(), std::nullopt);
        // A step of one marks the running mixdown as outdated. A mixdown of another flow keeps its
        // generation, owner, progress and estimate, although the reconnect is dropped in both
        // rows.
        QCOMPARE(model_->audioMixdownGeneration(), generation + (ownMixdown ? 1 : 0));
        QCOMPARE(model_->materialsReconnectMixdownOwner().has_value(), !ownMixdown);
        QCOMPARE(model_->audioMixdownETAEstimator().previousProgress.has_value(), !ownMixdown);
        QCOMPARE(model_->audioMixdownEstimatedRemainingSeconds().has_value(), !ownMixdown);
        QCOMPARE(model_->materials().playbackRecovery.kind, RecoveryKind::failed);
    }

    void continuityIsRememberedOnlyForTheReceiptsProject_data()
    {
        QTest::addColumn<std::optional<QUuid>>("preparedProject");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("same project") << std::optional(project_) << true;
        QTest::newRow("another project") << std::optional(other_) << false;
        QTest::newRow("no project") << std::optional<QUuid>() << false;
    }

    void continuityIsRememberedOnlyForTheReceiptsProject()
    {
        QFETCH(std::optional<QUuid>, preparedProject);
        QFETCH(bool, remembered);
        const LocalTimelineXMLReceipt receipt{project_, QStringLiteral("a.fcpxml"), 10, {}};
        // Stored first so that a refused second call can be seen: the entry must still hold this
        // XML and not be overwritten or removed.
        const PreparedProjectXML earlier{"<a/>", QStringLiteral("a.fcpxml"), project_, 0, {}};
        model_->rememberLocalTimelineContinuity(receipt, earlier);
        const PreparedProjectXML prepared{"<b/>", QStringLiteral("b.fcpxml"), preparedProject, 1, {}};
        model_->rememberLocalTimelineContinuity(receipt, prepared);
        // Still one entry, since both receipts name the same project; an accepted call replaces
        // the value instead of adding another.
        QCOMPARE(model_->localTimelineContinuityByProjectID().size(), 1);
        QCOMPARE(model_->localTimelineContinuityByProjectID().value(project_).preparedXML,
                 remembered ? prepared : earlier);
    }

    void commitMakesTheSourceDurableAndRecordsEvidence()
    {
        arrangePendingSource();
        // The commit saves the bookmark once, clears the pending source, remembers the XML for the
        // project and records evidence as provisional.
        const Commit result = commit(project_, model_->timelineGeneration());
        QVERIFY(result);
        QCOMPARE(bookmarks_->saves, 1);
        QCOMPARE(bookmarks_->stored, std::optional(QByteArray("bookmark")));
        QCOMPARE(model_->pendingTimelineSource(), std::nullopt);
        QVERIFY(model_->localTimelineContinuityByProjectID().contains(project_));
        QVERIFY(model_->restoredTimelineSelectionEvidence());
        QCOMPARE(model_->restoredTimelineSelectionEvidence()->status,
                 ProjectTimelineSelectionEvidenceStatus::provisional);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::nullopt);
    }

    // A wrong generation or project is no error: the commit returns success, writes nothing and
    // keeps the pending source for a commit that does match.
    void aStaleCommitDoesNothing()
    {
        arrangePendingSource();
        QVERIFY(commit(project_, model_->timelineGeneration() + 1));
        QVERIFY(commit(other_, model_->timelineGeneration()));
        QCOMPARE(bookmarks_->saves, 0);
        QVERIFY(model_->pendingTimelineSource());
    }

    // Saving without an error is not enough. The bookmark is read back, and empty or different
    // bytes count as a failed save too.
    void aFailedSaveOrEmptyReadKeepsThePendingSource_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("readsEmpty");
        QTest::addColumn<bool>("readsAltered");
        QTest::newRow("save fails") << true << false << false;
        QTest::newRow("read gives empty data") << false << true << false;
        QTest::newRow("read gives other bytes") << false << false << true;
    }

    void aFailedSaveOrEmptyReadKeepsThePendingSource()
    {
        QFETCH(bool, saveFails);
        QFETCH(bool, readsEmpty);
        QFETCH(bool, readsAltered);
        arrangePendingSource();
        bookmarks_->saveFails = saveFails;
        bookmarks_->readsEmpty = readsEmpty;
        bookmarks_->readsAltered = readsAltered;
        const Commit result = commit(project_, model_->timelineGeneration());
        QCOMPARE(result, Commit(std::unexpected(TimelineLocatorRederivationError::persistenceFailed)));
        QVERIFY(model_->pendingTimelineSource());
        // Evidence and continuity come only after the bookmark is proven to be stored, so a
        // failure leaves no record of a source that could not be reopened.
        QCOMPARE(evidence_->saves, 0);
        QVERIFY(model_->localTimelineContinuityByProjectID().isEmpty());
    }

    void aProjectChangeDuringTheSaveCancelsTheCommit()
    {
        arrangePendingSource();
        // Holds the commit inside the bookmark store, after its start checks have passed, so that
        // the project can change underneath it.
        bookmarks_->gate = std::make_shared<Gate>();
        auto task = model_->commitPendingTimelineSource(project_, model_->timelineGeneration());
        // Had the project changed before the call, the commit would return success as a stale one.
        // Here it has already begun, so it must end as cancelled.
        model_->setSelectedProjectID(other_);
        // The gate must open before waitFor, which would otherwise wait for a task that cannot
        // finish.
        bookmarks_->gate->open();
        const Commit result = QCoro::waitFor(std::move(task));
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
        QCOMPARE(evidence_->saves, 0);
        QVERIFY(model_->localTimelineContinuityByProjectID().isEmpty());
    }
};

TAVLIN_TEST(AppModelSourceCommitTest)

} // namespace app_model_source_commit_test

#include "AppModelSourceCommitTest.moc"
