/*
 * Drives the timeline and materials state of AppModel directly and checks which calls take effect
 * and which are ignored. An attachment goes from selecting through preparing to a ready or failed
 * kind, tagged with a generation that beginLocalTimelineSelection returns. Calls for the wrong
 * project, an old generation or a finished restore attempt leave the state alone. Where a test
 * needs a receipt or a running restore, it writes them into the model through AppModelTestAccess
 * first.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_timeline_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Kind = LocalTimelineAttachmentState::Kind;

} // namespace

// The attachment and restoration states of the open project's timeline.
class AppModelTimelineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    QUuid a_ = QUuid::createUuid();
    QUuid b_ = QUuid::createUuid();

    void select(QUuid id) { model_->setSelectedProjectID(id); }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(modelDependencies(std::make_shared<FakeAPIClient>(),
                                                              std::make_shared<ScriptedTokenStore>()));
        select(a_);
    }

    void selectionIsIdempotentPerProject()
    {
        // Asking again for the same project returns the same generation, while another project
        // gets the next one. The selection follows b_ even though a_ is still the open project.
        const auto g = model_->beginLocalTimelineSelection(a_);
        QCOMPARE(model_->beginLocalTimelineSelection(a_), g);
        const auto h = model_->beginLocalTimelineSelection(b_);
        QCOMPARE(h, g + 1);
        QCOMPARE(model_->currentLocalTimelineAttachment(), std::optional(std::pair{b_, h}));
    }

    void reportsApplyOnlyToTheSelectedProject()
    {
        const auto g = model_->beginLocalTimelineSelection(b_);
        model_->beginLocalTimelineAttachment(b_, TimelineImportPhase::parsing); // b is not selected
        QCOMPARE(model_->localTimelineAttachmentState().kind, Kind::selecting);
        model_->beginLocalTimelineSelection(a_);
        model_->beginLocalTimelineAttachment(a_, TimelineImportPhase::parsing);
        // The generation is g + 1 because selecting a_ after b_ counted up once. Finishing keeps
        // that number, drops the import phase and ends the active operation.
        QCOMPARE(model_->localTimelineAttachmentState(),
                 LocalTimelineAttachmentState::make(Kind::preparing, a_, g + 1, TimelineImportPhase::parsing));
        QVERIFY(model_->hasActiveProjectOperation());
        model_->finishLocalTimelineAttachment(a_, Kind::localReady);
        QCOMPARE(model_->localTimelineAttachmentState(), LocalTimelineAttachmentState::make(Kind::localReady, a_, g + 1));
        QVERIFY(!model_->hasActiveProjectOperation());
    }

    void interruptionsFollowTheirRules()
    {
        const auto g = model_->beginLocalTimelineSelection(a_);
        model_->beginLocalTimelineAttachment(a_, TimelineImportPhase::readingXML);
        model_->interruptLocalTimelineAttachment(g + 7, false); // stale: untouched
        QCOMPARE(model_->localTimelineAttachmentState().kind, Kind::preparing);
        // Forcing skips the generation check, yet the failed state keeps its own g, not the g + 7
        // passed in.
        model_->interruptLocalTimelineAttachment(g + 7, true); // forced, no receipt: failed
        QCOMPARE(model_->localTimelineAttachmentState(), LocalTimelineAttachmentState::make(Kind::failed, a_, g));

        // With a receipt for a_ in place, an interrupted cloud check ends as
        // cloudVerificationFailed, which sets it apart from the plain failure above.
        AppModelTestAccess::timeline(*model_).xmlReceipt = LocalTimelineXMLReceipt{a_, QStringLiteral("cut.fcpxml"), 10, {}};
        model_->finishLocalTimelineAttachment(a_, Kind::cloudVerifying);
        model_->interruptLocalTimelineAttachment(g, false); // with a receipt of the project
        QCOMPARE(model_->localTimelineAttachmentState().kind, Kind::cloudVerificationFailed);

        model_->finishLocalTimelineAttachment(a_, Kind::localReady);
        // localReady is settled: even a forced interruption with the matching generation leaves
        // it.
        model_->interruptLocalTimelineAttachment(g, true);
        QCOMPARE(model_->localTimelineAttachmentState().kind, Kind::localReady);

        // A selection that has not become an attachment has nothing to report as failed, so
        // interrupting it returns to idle.
        const auto h = model_->beginLocalTimelineSelection(a_);
        model_->interruptLocalTimelineAttachment(h, false);
        QCOMPARE(model_->localTimelineAttachmentState(), LocalTimelineAttachmentState::idle());
    }

    void selectingAnotherProjectResetsTheAttachment()
    {
        const auto g = model_->beginLocalTimelineSelection(a_);
        select(a_); // the same project keeps the attachment
        QCOMPARE(model_->localTimelineAttachmentState().kind, Kind::selecting);
        select(b_);
        QCOMPARE(model_->localTimelineAttachmentState(), LocalTimelineAttachmentState::idle());
        // The switch to b_ used up g + 1, so this selection gets g + 2. A late call still holding
        // g therefore cannot match the new attachment.
        QCOMPARE(model_->beginLocalTimelineSelection(b_), g + 2);
    }

    void restorationReportsNeedTheCurrentAttempt()
    {
        auto &timeline = AppModelTestAccess::timeline(*model_);
        const TimelineRestoreAttempt attempt{a_, 1, QUuid::createUuid()};
        timeline.restoreAttempt = attempt;
        // The gate keeps the restore task unfinished, because an attempt stops being current once
        // its task has ended.
        Gate gate;
        timeline.restoreTask = launchTask("restore", [&gate](std::stop_token) -> QCoro::Task<void> { co_await gate.pass(); });
        QVERIFY(model_->isCurrentTimelineRestoreAttempt(attempt));

        model_->setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::snapshotCorrupt, b_, attempt);
        QCOMPARE(model_->localTimelineRestorationState(), LocalTimelineRestorationState::idle());
        model_->setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::snapshotCorrupt, a_, attempt);
        QCOMPARE(model_->localTimelineRestorationState(),
                 LocalTimelineRestorationState::persistenceFailed(a_, LocalTimelinePersistenceFailure::snapshotCorrupt));
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::optional(LocalTimelinePersistenceFailure::snapshotCorrupt));

        // Being current also depends on the caller: the same attempt is refused once the caller's
        // own stop token is set, although the restore task still runs.
        std::stop_source cancelledCaller;
        cancelledCaller.request_stop();
        QVERIFY(!model_->isCurrentTimelineRestoreAttempt(attempt, cancelledCaller.get_token()));
        QVERIFY(!model_->isCurrentTimelineRestoreAttempt({a_, 2, attempt.attemptID}));
        gate.open();
        // qWaitFor runs the event loop so that the coroutine can resume and finish. The attempt is
        // then stale, and clearFailed must not replace snapshotCorrupt.
        QVERIFY(QTest::qWaitFor([&] { return timeline.restoreTask.isFinished(); }));
        model_->setLocalTimelineRestorationState(LocalTimelinePersistenceFailure::clearFailed, a_, attempt);
        QCOMPARE(model_->localTimelinePersistenceFailure(), std::optional(LocalTimelinePersistenceFailure::snapshotCorrupt));
    }

    void cloudValidationFailuresNeedTheProjectsReceipt()
    {
        // No receipt is held yet, so the failure is dropped; the identical call goes through once
        // the receipt for a_ is set.
        model_->reportLocalTimelineCloudValidationFailure(AudioCloudHydrationFailure::connectionUnavailable, a_);
        QCOMPARE(model_->localTimelineRestorationState(), LocalTimelineRestorationState::idle());
        AppModelTestAccess::timeline(*model_).xmlReceipt = LocalTimelineXMLReceipt{a_, QStringLiteral("cut.fcpxml"), 10, {}};
        model_->reportLocalTimelineCloudValidationFailure(AudioCloudHydrationFailure::connectionUnavailable, a_);
        QCOMPARE(model_->localTimelineRestorationState(),
                 LocalTimelineRestorationState::cloudValidationFailed(a_, AudioCloudHydrationFailure::connectionUnavailable));
    }

    void selectingAnotherProjectDropsTheExactWaveform()
    {
        // A ready mixdown with a matching exact waveform identity, then a switch of project.
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) { exactLocalAudio(draft, a_); });
        // Confirms the identity was there, since the check after the switch would also pass on a
        // model that had none.
        QVERIFY(model_->materials().exactWaveformIdentity);
        select(b_);
        QVERIFY(!model_->materials().exactWaveformIdentity);
    }

    void anOpenTransactionIsWhatReadersSee()
    {
        QVERIFY(model_->beginMaterialsTransaction(a_, 3));
        QVERIFY(!model_->beginMaterialsTransaction(a_, 4)); // one owner at a time
        // While the transaction is open, publishing writes to its draft: effectiveMaterials shows
        // uploading and materials stays idle.
        model_->publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.upload = AudioUploadState::uploading(); });
        QCOMPARE(model_->effectiveMaterials().upload, AudioUploadState::uploading());
        QCOMPARE(model_->materials().upload, AudioUploadState::idle());
        QVERIFY(model_->hasActiveProjectOperation());
        model_->commitMaterialsTransaction(a_, 2); // stale generation: stays open
        QVERIFY(model_->pendingMaterialsTransaction());
        // Finishing with the matching generation closes the transaction without applying it, so
        // the uploading state is gone and readers are back on idle.
        QVERIFY(model_->finishMaterialsTransaction(a_, 3));
        QCOMPARE(model_->effectiveMaterials().upload, AudioUploadState::idle());
    }

    void anInvariantBreakChangesNothingAndIsLoggedOnce()
    {
        const auto before = model_->materials().revision;
        AppLogCapture log;
        model_->publishMaterials([this](ProjectMaterialsState::Draft &draft) {
            // The revision names a_ and the audio b_, while both carry 4, so the project is what
            // clashes. The draft is refused as a whole, revision included.
            draft.revision = ProjectMaterialsRevision{a_, 4};
            draft.resolvedAudio = ResolvedCloudAudioIdentity{b_, QUuid::createUuid(), 4, 0};
        });
        QCOMPARE(model_->materials().revision, before);
        QVERIFY(!model_->materials().resolvedAudio);
        // Comparing the full list catches a second line as well as a missing one.
        QCOMPARE(log.lines(), QStringList{QStringLiteral(
                                  "materials publication rejected by project invariant: revisionAudioProjectMismatch")});
    }
};

TAVLIN_TEST(AppModelTimelineTest)

} // namespace app_model_timeline_test

#include "AppModelTimelineTest.moc"
