/*
 * Checks what the model does around the file picker: opening a choice, closing it without a file,
 * attaching or rejecting the file, and removing the timeline. Each test starts from a loaded
 * project list with project A selected, then writes materials, gating or timeline state directly
 * through the access helpers before calling the model. The audio verifier is replaced by one that
 * records its calls, and some tests replace the attacher too, so what would run later from the
 * event loop can be observed.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "AppModelTestAccess.h"
#include "AppModelTimelineChoiceTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_timeline_choice_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using Choice = AppModelTimelineChoiceTestAccess;
using Attachment = LocalTimelineAttachmentState;
using Failure = LocalAudioPlaybackRecoveryFailure;
using Verified = std::pair<Failure, std::optional<QUrl>>;
using ModelEdit = std::function<void(AppModel &)>;

// All intents name project A and file F and differ only in the timeline generation. A value ties
// the reconnect to that timeline; nullopt means that no timeline has been tied to it yet.
MaterialsReconnectIntent intentFor(std::optional<quint64> timelineGeneration)
{
    return {projectA, fileF, 1, std::nullopt, std::nullopt, std::nullopt, timelineGeneration};
}

} // namespace

class AppModelTimelineChoiceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared by all tests of the class, so a file written by one is still there for the next.
    QTemporaryDir dir_;
    // The project and file of each verifier call, in order.
    QList<std::pair<QUuid, QUuid>> verified_;

    // A ready, recovered mix of file F owned by project A, its file on disk unless told otherwise.
    void arrangeReadyMix(bool onDisk = true)
    {
        const QString path = dir_.filePath(QStringLiteral("mix.m4a"));
        // An earlier test may have left the mix behind, which would spoil the case where it has to
        // be missing.
        QFile::remove(path);
        if (onDisk) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write("audio") == 5);
        }
        // exactLocalAudio comes first because the waveform identity is dereferenced below. The mix
        // and that identity are then pointed at the same path.
        ProjectMaterialsState &m = Access::materials(*model_);
        exactLocalAudio(m);
        m.mixdown = readyMix(QUrl::fromLocalFile(path));
        m.exactWaveformIdentity->fileURL = QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        // An empty list is enough for a choice to open; what counts is that the session has
        // reached the projects state.
        AppModelTestAccess::setSessionState(*model_, SessionState::projects({}));
        model_->setSelectedProjectID(projectA);
        verified_.clear();
        // Records the call and then reports the binding as unavailable, so a recovery can be seen
        // to start without any real audio being checked.
        Access::gating(*model_).boundLocalAudioVerifier = [this](QUuid project,
                                                                 QUuid file) -> QCoro::Task<Verified> {
            verified_.append({project, file});
            co_return Verified{Failure::bindingUnavailable, std::nullopt};
        };
    }

    void cleanup() { model_.reset(); }

    // Each row takes the arrangement from init, in which a choice would open, and spoils one
    // condition of it.
    void aChoiceOpensOnlyForAProjectOfALoadedList_data()
    {
        QTest::addColumn<ModelEdit>("arrange");
        QTest::newRow("signed out") << ModelEdit(
            [](AppModel &m) { AppModelTestAccess::setSessionState(m, SessionState::signedOut()); });
        QTest::newRow("loading") << ModelEdit(
            [](AppModel &m) { AppModelTestAccess::setSessionState(m, SessionState::loading()); });
        QTest::newRow("offline") << ModelEdit(
            [](AppModel &m) { AppModelTestAccess::setSessionState(m, SessionState::offline(true)); });
        QTest::newRow("no project") << ModelEdit([](AppModel &m) { m.setSelectedProjectID(std::nullopt); });
        QTest::newRow("preparing") << ModelEdit([](AppModel &m) {
            Access::timeline(m).attachmentState =
                Attachment::make(Attachment::Kind::preparing, projectA, 4, TimelineImportPhase::parsing);
        });
    }

    void aChoiceOpensOnlyForAProjectOfALoadedList()
    {
        QFETCH(ModelEdit, arrange);
        arrange(*model_);
        // Taken after the arrangement, so the comparison shows that the refused call itself
        // changed nothing.
        const Attachment before = model_->localTimelineAttachmentState();
        QVERIFY(!model_->beginTimelineChoice());
        QCOMPARE(model_->localTimelineAttachmentState(), before);
    }

    void aChoiceSelectsForTheOpenProject()
    {
        QVERIFY(model_->beginTimelineChoice());
        QCOMPARE(model_->localTimelineAttachmentState().kind, Attachment::Kind::selecting);
        QCOMPARE(model_->localTimelineAttachmentState().projectID, projectA);
        QVERIFY(!model_->beginTimelineChoice()); // already selecting
    }

    // A mix that is ready, owned by the project and present on disk survives a new timeline,
    // ownership included. The upload generation stays the same, while the scenario's terminal
    // generation still moves on by one.
    void anAttachKeepsAPlayableOwnedMix()
    {
        arrangeReadyMix();
        QList<QUrl> attached;
        Choice::choice(*model_).chosenTimelineAttacher = [&attached](QUrl url,
                                                                     std::stop_token) -> QCoro::Task<void> {
            attached.append(url);
            co_return;
        };
        const auto uploadBefore = model_->audioUploadGeneration();
        const auto terminalBefore = model_->scenarioGenerationTerminalGeneration();
        const QUrl chosen = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("cut.fcpxml")));
        model_->attachChosenTimeline(chosen);

        const ProjectMaterialsState &m = model_->materials();
        QVERIFY(m.mixdown.readyArtifact());
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(m.mixdownOwnership, (AudioMixdownOwnership{projectA, 1, fileF, 3}));
        QCOMPARE(model_->audioUploadGeneration(), uploadBefore);
        QCOMPARE(model_->scenarioGenerationTerminalGeneration(), terminalBefore + 1);
        QVERIFY(attached.isEmpty()); // the attach starts from the event loop
        // Turns the event loop until the queued attach has run; before that the list has to be
        // empty.
        QVERIFY(QTest::qWaitFor([&] { return model_->timelinePreviewTask().isFinished(); }));
        QCOMPARE(attached, QList<QUrl>{chosen});
    }

    void anAttachOutlivedByNoModelDoesNothing()
    {
        bool attached = false;
        Choice::choice(*model_).chosenTimelineAttacher = [&attached](QUrl,
                                                                     std::stop_token) -> QCoro::Task<void> {
            attached = true;
            co_return;
        };
        model_->attachChosenTimeline(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("cut.fcpxml"))));
        // A copy of the handle, since the model that holds the other one is destroyed on the next
        // line.
        const TaskHandle task = model_->timelinePreviewTask();
        // Destroyed before the event loop turns, so the queued attach finds no model. The task
        // must still finish, but without calling the attacher.
        model_.reset();
        QVERIFY(QTest::qWaitFor([&] { return task.isFinished(); }));
        QVERIFY(!attached);
    }

    void anAttachDropsAMixWhoseFileIsGone()
    {
        // The state says the mix is ready while its file is missing, so the model has to look at
        // the disk to notice.
        arrangeReadyMix(false);
        const auto uploadBefore = model_->audioUploadGeneration();
        model_->attachChosenTimeline(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("cut.fcpxml"))));
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!m.mixdownOwnership);
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::unavailable());
        QVERIFY(model_->audioUploadGeneration() > uploadBefore); // the upload flow was reset
    }

    // The mix belongs to file F, so it is kept when the cloud's ready file is F and not when it is
    // G.
    void onlyTheCanonicalFilesMixIsPreserved_data()
    {
        QTest::addColumn<QUuid>("canonicalFile");
        QTest::addColumn<bool>("preserved");
        QTest::newRow("same file") << fileF << true;
        QTest::newRow("another file") << fileG << false;
    }

    void onlyTheCanonicalFilesMixIsPreserved()
    {
        QFETCH(QUuid, canonicalFile);
        QFETCH(bool, preserved);
        arrangeReadyMix();
        Access::materials(*model_).cloudHydration = AudioCloudHydrationState::ready(canonicalFile);
        // The materials were changed behind the model's back, so a snapshot cached earlier could
        // still hold the old ones.
        AppModelTestAccess::forgetSnapshot(*model_);
        QCOMPARE(model_->preservedReadyLocalAudio().has_value(), preserved);
    }

    // The intent carries the current generation and its timeline is loading, so the reconnect is
    // already under way. Closing the picker then leaves both the intent and the attachment state
    // as they are.
    void closingThePickerWhileAReconnectLoadsChangesNothing()
    {
        QVERIFY(model_->beginTimelineChoice());
        const auto generation = model_->timelineGeneration();
        Access::gating(*model_).reconnectIntent = intentFor(generation);
        Access::timeline(*model_).previewState = TimelinePreviewState::loading(QStringLiteral("cut.fcpxml"));
        const Attachment before = model_->localTimelineAttachmentState();
        model_->endTimelineChoiceWithoutFile();
        QCOMPARE(model_->materialsReconnectIntent(), std::optional(intentFor(generation)));
        QCOMPARE(model_->localTimelineAttachmentState(), before);
    }

    void closingThePickerRecoversAWaitingReconnect_data()
    {
        QTest::addColumn<bool>("reconnecting");
        QTest::newRow("reconnecting, audio ready") << true;
        QTest::newRow("nothing waiting") << false;
    }

    // Here the intent has no generation, so closing the picker drops it in both rows and returns
    // the attachment to idle. The audio is verified again only if playback was waiting for the
    // timeline.
    void closingThePickerRecoversAWaitingReconnect()
    {
        QFETCH(bool, reconnecting);
        ProjectMaterialsState &m = Access::materials(*model_);
        m.cloudHydration = AudioCloudHydrationState::ready(fileF);
        if (reconnecting)
            m.playbackRecovery = LocalAudioPlaybackRecoveryState::reconnectingTimeline();
        QVERIFY(model_->beginTimelineChoice());
        Access::gating(*model_).reconnectIntent = intentFor(std::nullopt);
        model_->endTimelineChoiceWithoutFile();
        QVERIFY(!model_->materialsReconnectIntent());
        QCOMPARE(model_->localTimelineAttachmentState(), Attachment::idle());
        // A fixed wait, because the row that expects no verification has no event to wait for.
        QTest::qWait(20);
        const QList<std::pair<QUuid, QUuid>> expected =
            reconnecting ? QList<std::pair<QUuid, QUuid>>{{projectA, fileF}}
                         : QList<std::pair<QUuid, QUuid>>{};
        QCOMPARE(verified_, expected);
    }

    // The intent's generation 0 does not match the current 5, and rejecting a file ends it all the
    // same. The rejection counts as a new timeline, so the generation goes from 5 to 6.
    void aRejectedFileEndsAnyPendingReconnect()
    {
        Access::gating(*model_).reconnectIntent = intentFor(0); // an older timeline's reconnect
        Access::xml(*model_).timelineGeneration = 5;
        model_->rejectChosenTimeline(QStringLiteral("Not a timeline."));
        QVERIFY(!model_->materialsReconnectIntent());
        QCOMPARE(model_->materials().playbackRecovery,
                 LocalAudioPlaybackRecoveryState::failed(Failure::timelineReconnectFailed));
        QCOMPARE(model_->timelineState(),
                 TimelinePreviewState::invalidFile(QStringLiteral("Not a timeline.")));
        QCOMPARE(model_->timelineImportPhase(), TimelineImportPhase::failed);
        QCOMPARE(model_->timelineGeneration(), AppModel::Generation(6));

        // An empty message is replaced by a general one, so the window does not show a blank
        // error.
        model_->rejectChosenTimeline(QString());
        QCOMPARE(model_->timelineState().text, QStringLiteral("Tavlin could not open this timeline."));
    }

    // Both projects have an entry beforehand, which shows that only the selected project's is
    // erased. The open choice ends as well, from selecting back to idle.
    void removingTheTimelineForgetsTheProjectsContinuity()
    {
        Access::xml(*model_).continuityByProjectID.insert(projectA, {});
        Access::xml(*model_).continuityByProjectID.insert(projectB, {});
        QVERIFY(model_->beginTimelineChoice());
        model_->clearSelectedProjectTimeline();
        QVERIFY(!Access::xml(*model_).continuityByProjectID.contains(projectA));
        QVERIFY(Access::xml(*model_).continuityByProjectID.contains(projectB));
        QCOMPARE(model_->localTimelineAttachmentState(), Attachment::idle());
    }
};

TAVLIN_TEST(AppModelTimelineChoiceTest)

} // namespace app_model_timeline_choice_test

#include "AppModelTimelineChoiceTest.moc"
