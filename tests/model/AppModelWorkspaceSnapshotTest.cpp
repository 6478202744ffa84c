/*
 * Checks how the model condenses its scattered state into the audio workspace snapshot, and when
 * it may reuse a snapshot already built. Most tests write straight into the model's state through
 * the test access, rebuild the snapshot and compare single fields of it. Such writes do not pass
 * through the model's publishing setters, so the cached snapshot has to be dropped before each
 * look. The model is rebuilt for every test function and data row, while the project and file ids
 * stay the same throughout.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_workspace_snapshot_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Capability = AudioWorkspaceGeneratorCapability;
using Availability = ScenarioGenerationAvailabilityState;
using Verification = ProjectMaterialsLocalTimelineReceipt::CloudVerification;
using Reason = ProjectMaterialsLocalTimelineReceipt::UploadUnavailableReason;

class NoUploads final : public ProjectXMLUploadCoordinator
{
};

// Sets the two ids the snapshot tests depend on and leaves the other fields at their defaults.
AudioStorySummary story(QUuid id, QUuid fileID)
{
    AudioStorySummary s;
    s.id = id;
    s.fileID = fileID;
    return s;
}

} // namespace

class AppModelWorkspaceSnapshotTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Raised by the observer installed in init, once per snapshot actually built, so a cached
    // answer leaves it unchanged.
    int builds_ = 0;
    QUuid project_ = QUuid::createUuid();
    QUuid file_ = QUuid::createUuid();

    // Hands out the live state, so a reference taken from it is good only until init replaces the
    // model.
    ProjectMaterialsState &materials() { return AppModelTestAccess::materials(*model_); }
    // Forgets the cached snapshot first, because the tests change state behind the model's back
    // and would otherwise be able to read a snapshot from before the change. The cache test calls
    // makeAudioWorkspaceSnapshot directly instead, since forgetting would defeat it.
    AudioWorkspaceSnapshot snapshot()
    {
        AppModelTestAccess::forgetSnapshot(*model_);
        return model_->makeAudioWorkspaceSnapshot();
    }
    // The project's audio is readable: its cloud file at revision 5, with the transcript loaded.
    void arrangeReadableAudio(Availability availability)
    {
        // Project, file and revision 5 are repeated across these fields and have to agree. Tests
        // later compare against that 5, as the canonical material revision and in the recheck
        // baseline, so changing it here means changing it there.
        materials().audioReadDisposition =
            ProjectMaterialsAudioReadDisposition::cloudCurrent({project_, file_, 5});
        materials().revision = ProjectMaterialsRevision{project_, 5};
        materials().processing = AudioProcessingState::ready();
        materials().processingProjectID = project_;
        materials().cloudHydration = AudioCloudHydrationState::ready(file_);
        materials().scenarioGenerationAvailability = availability;
        AudioTranscript transcript;
        transcript.fileID = file_;
        // The transcript has a file id and no segments; the loaded state with the matching file is
        // enough for the snapshot to call the transcript ready.
        AppModelTestAccess::content(*model_).transcriptState = AudioTranscriptState::loaded(transcript);
    }

private Q_SLOTS:
    void init()
    {
        // Zeroed before the model exists, so a build during set-up would be counted too; the cache
        // test's expected 1 rules that out.
        builds_ = 0;
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        // Capturing this is sound because the test object owns the model and so outlives the
        // observer.
        dependencies.audioWorkspaceSnapshotBuildObserver = [this] { ++builds_; };
        dependencies.projectXMLUploadCoordinator = std::make_shared<NoUploads>();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
    }

    void theSnapshotIsCachedUntilAPublishedChange()
    {
        model_->makeAudioWorkspaceSnapshot();
        model_->makeAudioWorkspaceSnapshot();
        QCOMPARE(builds_, 1);
        model_->setEngineState(EngineState::ready(QStringLiteral("1")));
        model_->makeAudioWorkspaceSnapshot();
        QCOMPARE(builds_, 2);
        // The window is opened on the composer and not through a setter of the model, yet it must
        // still invalidate the cache: the count goes from 2 to 3 and the capability turns to
        // loading.
        model_->scenarioComposer().openAuthoritativeRefreshWindow(1);
        QCOMPARE(model_->makeAudioWorkspaceSnapshot().materials.generator.capability.kind, Capability::Kind::loading);
        QCOMPARE(builds_, 3);
    }

    void cloudAudioAndProcessing()
    {
        // While syncing, the project is already known but its file is not; the failed hydration
        // below takes the project away as well.
        materials().cloudHydration = AudioCloudHydrationState::syncing();
        auto s = snapshot();
        QCOMPARE(s.canonicalAudioProjectID, std::optional(project_));
        QCOMPARE(s.canonicalAudioFileID, std::nullopt);
        materials().cloudHydration = AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
        s = snapshot();
        QCOMPARE(s.canonicalAudioProjectID, std::nullopt);

        arrangeReadableAudio(Availability{});
        s = snapshot();
        QCOMPARE(s.audioFileID, std::optional(file_));
        QCOMPARE(s.processingReadyFileID, std::optional(file_));
        QCOMPARE(s.transcriptFileID, std::optional(file_));
        QVERIFY(s.materials.transcriptReady);
        QCOMPARE(s.canonicalAudioFileID, std::optional(file_));
        QCOMPARE(s.canonicalAudioMaterialRevision, std::optional(qint64(5)));
        materials().processing = AudioProcessingState{AudioProcessingState::Kind::pending, {}, {}};
        QCOMPARE(snapshot().processingReadyFileID, std::nullopt);
        QVERIFY(!snapshot().materials.existingAudioRecoveryAvailable);
        // The optional must be engaged and false, which differs from nullopt.
        QCOMPARE(snapshot().materials.protectedLocalAudioReplacement, std::optional(false));
    }

    void storiesOfAnotherProject()
    {
        arrangeReadableAudio(Availability{});
        auto &content = AppModelTestAccess::content(*model_);
        const QUuid storyID = QUuid::createUuid();
        content.storiesState = {AudioStoriesState::Kind::loaded, {story(storyID, file_)}};
        // The stories are loaded for a random other project. Their ids are still reported, but no
        // stories file is, even though the story names this project's file.
        content.storiesProjectID = QUuid::createUuid();
        auto s = snapshot();
        QCOMPARE(s.storiesFileID, std::nullopt);
        QCOMPARE(s.loadedStoryIDs, QSet<QUuid>{storyID});
        content.storiesProjectID = project_;
        AudioStoryDetail detail;
        detail.id = storyID;
        detail.fileID = file_;
        content.storyDetailState = {AudioStoryDetailState::Kind::loaded, {}, detail};
        s = snapshot();
        QCOMPARE(s.storiesFileID, std::optional(file_));
        QVERIFY(s.materials.generator.versionsReady);
        content.storiesState.stories.clear(); // the selected story is not in the list
        QVERIFY(!snapshot().materials.generator.versionsReady);
    }

    void theGenerator_data()
    {
        QTest::addColumn<Availability>("availability");
        QTest::addColumn<LegacyAudioApprovalState::Kind>("approval");
        QTest::addColumn<Capability>("capability");
        QTest::addColumn<ProjectMaterialsGeneratorAvailabilityAction>("action");
        using Action = ProjectMaterialsGeneratorAvailabilityAction;
        const auto none = LegacyAudioApprovalState::Kind::unavailable;
        // A default availability stands for the idle case, which blocks the generator without
        // offering an action.
        const Availability idle;
        const Availability available{Availability::Kind::available, {}};
        const Availability missingSelects{Availability::Kind::missingApprovedAudioSelects, {}};
        const Availability offline{Availability::Kind::connectionUnavailable, {}};
        QTest::newRow("idle") << idle << none << Capability::blocked(idle) << Action::none;
        QTest::newRow("available") << available << none << Capability::of(Capability::Kind::ready) << Action::none;
        QTest::newRow("missing selects") << missingSelects << none << Capability::blocked(missingSelects)
                                         << Action::recheckMissingPrerequisite;
        QTest::newRow("offline") << offline << none << Capability::blocked(offline) << Action::retryFailure;
        // Offline alone offers retryFailure, as the row above shows; a required approval withdraws
        // that offer while the capability stays blocked.
        QTest::newRow("review required") << offline << LegacyAudioApprovalState::Kind::reviewRequired
                                         << Capability::blocked(offline) << Action::none;
        // The approval under way outranks the availability: what would be ready reads as loading.
        QTest::newRow("approving") << available << LegacyAudioApprovalState::Kind::approving
                                   << Capability::of(Capability::Kind::loading) << Action::none;
    }

    void theGenerator()
    {
        QFETCH(Availability, availability);
        QFETCH(LegacyAudioApprovalState::Kind, approval);
        QFETCH(Capability, capability);
        QFETCH(ProjectMaterialsGeneratorAvailabilityAction, action);
        arrangeReadableAudio(availability);
        model_->setLegacyAudioApprovalState(LegacyAudioApprovalState::of(approval));
        const auto generator = snapshot().materials.generator;
        QCOMPARE(generator.capability, capability);
        QCOMPARE(generator.availabilityAction, action);
        QCOMPARE(generator.transcriptApprovalActionAvailable, approval == LegacyAudioApprovalState::Kind::reviewRequired);
        QCOMPARE(generator.provenance.kind, ProjectMaterialsGeneratorProvenance::Kind::cloudCurrent);
        QVERIFY(!generator.executionReady); // no generation service
    }

    void aRecheckOfTheSameBaselineIsNotOfferedAgain()
    {
        const Availability missingSelects{Availability::Kind::missingApprovedAudioSelects, {}};
        arrangeReadableAudio(missingSelects);
        // Must repeat what arrangeReadableAudio set up, revision 5 included, or it would not equal
        // the baseline the snapshot derives.
        const ProjectMaterialsGeneratorRecheckBaseline baseline{
            project_, file_, 5, ProjectMaterialsGeneratorMissingPrerequisite::missingApprovedAudioSelects};
        using Provenance = ProjectMaterialsGeneratorRecheckProvenance;
        // With nothing stored yet, the current baseline counts as eligible for a recheck.
        QCOMPARE(snapshot().materials.generator.recheckProvenance, Provenance::of(Provenance::Kind::eligible, baseline));
        auto &stored = AppModelTestAccess::content(*model_).generatorRecheckProvenance;
        stored = Provenance::of(Provenance::Kind::checkedNoChange, baseline);
        QCOMPARE(snapshot().materials.generator.availabilityAction, ProjectMaterialsGeneratorAvailabilityAction::none);
        auto older = baseline;
        // A check that found no change at revision 4 says nothing about revision 5, so the recheck
        // is offered again.
        older.materialRevision = 4;
        stored = Provenance::of(Provenance::Kind::checkedNoChange, older);
        QCOMPARE(snapshot().materials.generator.availabilityAction,
                 ProjectMaterialsGeneratorAvailabilityAction::recheckMissingPrerequisite);
        // A check still running makes the generator pending even though its baseline is an older
        // one.
        stored = Provenance::of(Provenance::Kind::checking, older);
        QVERIFY(snapshot().materials.generator.isPending);
    }

    void theLocalTimelineReceipt()
    {
        auto &timeline = AppModelTestAccess::timeline(*model_);
        auto &xml = AppModelTestAccess::xml(*model_);
        QCOMPARE(snapshot().materials.localTimelineReceipt, std::nullopt);
        timeline.xmlReceipt = LocalTimelineXMLReceipt{project_, QStringLiteral("cut.fcpxml"), 10,
                                                      LocalTimelineXMLReceipt::Provenance::restored};
        // The prepared XML takes the timeline generation the state holds now, so it belongs to the
        // current timeline and can be uploaded.
        xml.prepared = PreparedProjectXML{"<x/>", QStringLiteral("cut.fcpxml"), project_, xml.timelineGeneration,
                                          QString(64, u'1')};
        auto s = snapshot();
        QCOMPARE(s.materials.localTimelineReceipt->provenance, ProjectMaterialsLocalTimelineReceipt::Provenance::restored);
        QCOMPARE(s.materials.localTimelineReceipt->cloudVerification, Verification::of(Verification::Kind::unconfirmed));
        QVERIFY(s.materials.canUploadPreparedTimeline);

        timeline.restorationState =
            LocalTimelineRestorationState::cloudValidationFailed(project_, AudioCloudHydrationFailure::connectionUnavailable);
        QCOMPARE(snapshot().materials.localTimelineReceipt->cloudVerification,
                 Verification::failedWith(AudioCloudHydrationFailure::connectionUnavailable));
        // Back to idle, so that the upload states that follow are judged without the failed
        // validation.
        timeline.restorationState = LocalTimelineRestorationState::idle();

        xml.uploadState = ProjectXMLUploadState::uploading();
        QCOMPARE(snapshot().materials.localTimelineReceipt->cloudVerification, Verification::of(Verification::Kind::verifying));
        // A receipt that could not be stored is reported as an upload that cannot be retried, not
        // as a failed verification.
        xml.uploadState = ProjectXMLUploadState::failedWith(ProjectXMLUploadFailure::receiptPersistenceFailed);
        QCOMPARE(snapshot().materials.localTimelineReceipt->cloudVerification,
                 Verification::uploadUnavailable(Reason::safeRetryUnavailable));
        xml.uploadState = ProjectXMLUploadState::idle();
        timeline.mediaSearchState = LocalMediaSearchState::searching({});
        QCOMPARE(snapshot().materials.localTimelineReceipt->cloudVerification,
                 Verification::uploadUnavailable(Reason::localOperationInProgress));
        timeline.mediaSearchState = LocalMediaSearchState::idle();
        // After a completed upload the receipt waits for the cloud's confirmation, and the same
        // prepared timeline is no longer offered for upload.
        xml.uploadState = ProjectXMLUploadState::completedWith({project_, QUuid::createUuid()});
        s = snapshot();
        QCOMPARE(s.materials.localTimelineReceipt->cloudVerification,
                 Verification::of(Verification::Kind::awaitingCloudConfirmation));
        QVERIFY(!s.materials.canUploadPreparedTimeline);
    }

    void localMediaAndTimelineOperation()
    {
        auto &timeline = AppModelTestAccess::timeline(*model_);
        timeline.mediaSources = {LocalMediaReference{{QStringLiteral("asset://a")}, QStringLiteral("a.mov"),
                                                     LocalMediaAvailability::available}};
        QVERIFY(!snapshot().localMediaNeedsRelink);
        // One source needing a relink is enough to raise the flag, although the other is
        // available.
        timeline.mediaSources.append({{QStringLiteral("asset://b")}, QStringLiteral("b.mov"), LocalMediaAvailability::needsRelink});
        QVERIFY(snapshot().localMediaNeedsRelink);

        // A selection begun for another project must not show as an operation of the selected one.
        model_->beginLocalTimelineSelection(QUuid::createUuid());
        QCOMPARE(snapshot().materials.localTimelineOperation, ProjectMaterialsTimelineOperation::idle);
        model_->beginLocalTimelineSelection(project_);
        QCOMPARE(snapshot().materials.localTimelineOperation, ProjectMaterialsTimelineOperation::selecting);
        // The restoration belongs to a random project, not the selected one, and still counts as
        // pending.
        timeline.restorationState =
            LocalTimelineRestorationState::make(LocalTimelineRestorationState::Kind::restoring, QUuid::createUuid());
        QVERIFY(snapshot().materials.localTimelineRestorationPending);
    }
};

TAVLIN_TEST(AppModelWorkspaceSnapshotTest)

} // namespace app_model_workspace_snapshot_test

#include "AppModelWorkspaceSnapshotTest.moc"
