/*
 * Runs AppModel's recovery of local playback with two scripted steps, a restorer that waits for
 * restored_ and a verifier that reports a missing artifact. init() selects project A with ready
 * cloud audio for file F, from where a recovery may start. A test starts it, may change the model
 * while it is pending, gives the answer with restored_->set() and waits for the task; the two
 * counters show how far the recovery got. The invalidation and the recording of failures are
 * tested by direct calls, without a task.
 */
#include "AppModelLocalAudioVerificationTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/OneShot.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_playback_recovery_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelLocalAudioVerificationTestAccess;
using Failure = LocalAudioPlaybackRecoveryFailure;
using Verified = std::pair<Failure, std::optional<QUrl>>;
using ModelEdit = std::function<void(AppModel &)>;

// The URL the scripted verifier hands back, expected to reach recoveryArtifactURL.
const QUrl examined = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin-managed/a/examined.m4a"));

} // namespace

// The user's recovery of local playback and the invalidation that makes it necessary.
class AppModelPlaybackRecoveryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // The verification's answer: true when the bound audio was restored.
    std::shared_ptr<OneShot<bool>> restored_;
    // Counts entries into the restorer, not its answers.
    int verifications_ = 0;
    // Counts calls of the verifier, which is reached only after the restorer has answered false.
    int artifactRecoveries_ = 0;

    // Waits for the recovery that is current at the time of the call. restored_ must have its
    // answer first, or a recovery held in the restorer would keep this from returning.
    void finishRecovery()
    {
        const TaskHandle task = model_->localAudioPlaybackRecoveryTask();
        QCoro::waitFor(task.waitForFinished());
    }

private Q_SLOTS:
    // Qt Test runs this before each data row too, so no row sees the counters or the model of
    // another.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
        Access::audio(*model_).artifactDirectory = QStringLiteral("/tmp/tavlin-managed/a");
        ProjectMaterialsState &m = Access::materials(*model_);
        m.cloudHydration = AudioCloudHydrationState::ready(fileF);
        m.processing = AudioProcessingState::ready();
        m.processingProjectID = projectA;
        verifications_ = 0;
        artifactRecoveries_ = 0;
        restored_ = std::make_shared<OneShot<bool>>();
        // The count rises before the wait, so a value of 1 means the recovery has reached the
        // restorer and may still be held there.
        Access::choice(*model_).boundLocalAudioRestorer = [this](QUuid, std::optional<QUuid>,
                                                                 bool) -> QCoro::Task<bool> {
            ++verifications_;
            // The copy in the coroutine keeps the OneShot alive during the wait, whatever happens
            // to the member.
            const auto answer = restored_;
            co_return co_await answer->wait();
        };
        Access::gating(*model_).boundLocalAudioVerifier = [this](QUuid, QUuid) -> QCoro::Task<Verified> {
            ++artifactRecoveries_;
            co_return Verified{Failure::artifactNotFound, examined};
        };
    }

    // Ends the model while the counters and restored_, which its lambdas use through this, still
    // exist. Left to the destructor, model_ would go last, as it is declared first.
    void cleanup() { model_.reset(); }

    // Each row takes away one condition that init() has set up.
    void startsOnlyForReadyCloudAudio_data()
    {
        QTest::addColumn<ModelEdit>("arrange");
        QTest::newRow("processing") << ModelEdit([](AppModel &m) {
            Access::materials(m).cloudHydration = AudioCloudHydrationState::processing(fileF);
        });
        QTest::newRow("degraded") << ModelEdit([](AppModel &m) {
            Access::materials(m).cloudHydration = AudioCloudHydrationState::degraded(fileF);
        });
        QTest::newRow("no project") << ModelEdit([](AppModel &m) { m.setSelectedProjectID(std::nullopt); });
        QTest::newRow("no managed folder")
            << ModelEdit([](AppModel &m) { Access::audio(m).artifactDirectory.reset(); });
    }

    void startsOnlyForReadyCloudAudio()
    {
        QFETCH(ModelEdit, arrange);
        arrange(*model_);
        const auto generation = model_->localAudioPlaybackRecoveryGeneration();
        model_->startLocalAudioPlaybackRecovery();
        // The failure is there as soon as the start returns, with the same reason for each missing
        // condition.
        QCOMPARE(model_->materials().playbackRecovery,
                 LocalAudioPlaybackRecoveryState::failed(Failure::bindingUnavailable));
        // A refused start does not count as a new recovery, so the generation stays put.
        QCOMPARE(model_->localAudioPlaybackRecoveryGeneration(), generation);
        // Gives a task that was started by mistake the chance to reach the restorer before the
        // counter is read.
        QCoreApplication::processEvents();
        QCOMPARE(verifications_, 0);
    }

    void aSecondStartSupersedesTheFirst()
    {
        model_->startLocalAudioPlaybackRecovery();
        // Taken before the second start, after which the model hands out the handle of the newer
        // task.
        const TaskHandle first = model_->localAudioPlaybackRecoveryTask();
        model_->startLocalAudioPlaybackRecovery();
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::recovering());
        restored_->set(true);
        finishRecovery();
        QCoro::waitFor(first.waitForFinished());
        // Neither task has reached the restorer when the second start happens. The first then
        // finds itself superseded and ends without asking, so only one verification is counted.
        QCOMPARE(verifications_, 1);
    }

    void restoredAudioEndsTheRecovery_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("restored") << true;
        QTest::newRow("not restored") << false;
    }

    void restoredAudioEndsTheRecovery()
    {
        QFETCH(bool, restored);
        model_->startLocalAudioPlaybackRecovery();
        restored_->set(restored);
        finishRecovery();
        QCOMPARE(verifications_, 1);
        // The artifact is the fallback: it is examined once when the restorer answers false and
        // not at all when it answers true.
        QCOMPARE(artifactRecoveries_, restored ? 0 : 1);
        // On success the recovery publishes no final state of its own, and the scripted restorer
        // changes nothing, so recovering remains. Otherwise the verifier's failure and its URL are
        // published together.
        QCOMPARE(model_->materials().playbackRecovery,
                 restored ? LocalAudioPlaybackRecoveryState::recovering()
                          : LocalAudioPlaybackRecoveryState::failed(Failure::artifactNotFound));
        QCOMPARE(model_->materials().recoveryArtifactURL, restored ? std::nullopt : std::optional(examined));
    }

    void aSupersededRecoveryEndsSilently_data()
    {
        QTest::addColumn<ModelEdit>("meanwhile");
        QTest::newRow("session") << ModelEdit([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("project") << ModelEdit([](AppModel &m) { m.setSelectedProjectID(projectB); });
        QTest::newRow("cloud audio no longer ready") << ModelEdit([](AppModel &m) {
            Access::materials(m).cloudHydration = AudioCloudHydrationState::processing(fileF);
        });
        QTest::newRow("cancelled") << ModelEdit(
            [](AppModel &m) { m.cancelLocalAudioPlaybackRecovery(false); });
    }

    void aSupersededRecoveryEndsSilently()
    {
        QFETCH(ModelEdit, meanwhile);
        model_->startLocalAudioPlaybackRecovery();
        // The handle is taken before the change, so the wait is for this very task even if the
        // model's own handle changes.
        const TaskHandle task = model_->localAudioPlaybackRecoveryTask();
        meanwhile(*model_);
        restored_->set(false);
        QCoro::waitFor(task.waitForFinished());
        // The change comes before the event loop has let the task reach the restorer, so not even
        // the first step runs.
        QCOMPARE(verifications_, 0);
        QCOMPARE(artifactRecoveries_, 0);
    }

    void aSupersededVerificationDoesNotRecoverFromTheArtifact()
    {
        model_->startLocalAudioPlaybackRecovery();
        // Waits until the restorer has been entered. The change below then falls between its
        // question and its answer, later than in the test above.
        QTRY_COMPARE(verifications_, 1);
        ++Access::audio(*model_).uploadGeneration;
        restored_->set(false);
        finishRecovery();
        QCOMPARE(artifactRecoveries_, 0);
        // The superseded recovery publishes nothing, neither the failure nor a return to idle.
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::recovering());
    }

    void invalidationAppliesOnlyToItsOwnFile_data()
    {
        QTest::addColumn<ModelEdit>("arrange");
        QTest::addColumn<bool>("applied");
        QTest::newRow("owned mixdown of the file")
            << ModelEdit([](AppModel &m) { exactLocalAudio(Access::materials(m)); }) << true;
        QTest::newRow("owned mixdown of another file")
            << ModelEdit([](AppModel &m) { exactLocalAudio(Access::materials(m), projectA, fileG); })
            << false;
        // An ownership that names no file cannot be matched to F, so the invalidation is ignored.
        QTest::newRow("ownership without a file") << ModelEdit([](AppModel &m) {
            exactLocalAudio(Access::materials(m));
            Access::materials(m).mixdownOwnership->fileID.reset();
        }) << false;
        QTest::newRow("cloud hydration names another file") << ModelEdit([](AppModel &m) {
            Access::materials(m).cloudHydration = AudioCloudHydrationState::processing(fileG);
        }) << false;
        // Here neither an ownership nor the cloud state names a file that contradicts F, so the
        // invalidation applies even without proof that the audio is F's.
        QTest::newRow("no ownership, cloud hydration failed") << ModelEdit([](AppModel &m) {
            ProjectMaterialsState &materials = Access::materials(m);
            materials.cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
            materials.processing = AudioProcessingState::idle();
            materials.processingProjectID.reset();
        }) << true;
        QTest::newRow("another project selected")
            << ModelEdit([](AppModel &m) { m.setSelectedProjectID(projectB); }) << false;
    }

    void invalidationAppliesOnlyToItsOwnFile()
    {
        QFETCH(ModelEdit, arrange);
        QFETCH(bool, applied);
        arrange(*model_);
        // A copy and not a reference, since the call below may change the materials in place.
        const ProjectMaterialsState before = model_->materials();
        const auto reason = LocalAudioPlaybackRecoveryState::failed(Failure::artifactUnavailable);
        Access::invalidate(*model_, projectA, fileF, examined, reason);
        const ProjectMaterialsState &m = model_->materials();
        if (!applied) {
            // An ignored invalidation must leave the reason, the mixdown and the URL as the
            // arrangement left them.
            QCOMPARE(m.playbackRecovery, before.playbackRecovery);
            QCOMPARE(m.mixdown, before.mixdown);
            QCOMPARE(m.recoveryArtifactURL, before.recoveryArtifactURL);
            return;
        }
        QCOMPARE(m.playbackRecovery, reason);
        QCOMPARE(m.recoveryArtifactURL, std::optional(examined));
        QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
        // The ownership and waveform identity describe the withdrawn mixdown, so they must go with
        // it.
        QVERIFY(!m.mixdownOwnership && !m.exactWaveformIdentity);
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
    }

    void recordedFailuresKeepOrWithdrawTheMixdown_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("keepsMixdown");
        QTest::newRow("binding unavailable") << Failure::bindingUnavailable << true;
        QTest::newRow("artifact not found") << Failure::artifactNotFound << false;
        QTest::newRow("ambiguous artifacts") << Failure::ambiguousArtifacts << false;
    }

    // Works on a bare draft without a model. An unavailable binding says nothing against the audio
    // itself and keeps it; a missing or ambiguous artifact withdraws the mixdown and all that
    // describes it.
    void recordedFailuresKeepOrWithdrawTheMixdown()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, keepsMixdown);
        ProjectMaterialsState draft = ProjectMaterialsState::empty();
        exactLocalAudio(draft);
        draft.localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
        draft.download = ProjectAudioDownloadState::ready(fileF);
        const ProjectMaterialsState before = draft;
        // Differs from the ready state in the draft, so the comparison shows whether this
        // replacement was taken. It is used only when the mixdown is withdrawn.
        const auto download = ProjectAudioDownloadState::notDownloaded(fileF);
        draft.recordPlaybackRecoveryFailure({failure, examined}, download);
        QCOMPARE(draft.playbackRecovery, LocalAudioPlaybackRecoveryState::failed(failure));
        QCOMPARE(draft.recoveryArtifactURL, std::optional(examined));
        QCOMPARE(draft.mixdown, keepsMixdown ? before.mixdown : LocalAudioMixdownState::idle());
        QCOMPARE(draft.mixdownOwnership, keepsMixdown ? before.mixdownOwnership : std::nullopt);
        QCOMPARE(draft.exactWaveformIdentity, keepsMixdown ? before.exactWaveformIdentity : std::nullopt);
        QCOMPARE(draft.localProvenance,
                 keepsMixdown ? before.localProvenance : MaterialsLocalAudioProvenance::unknown);
        QCOMPARE(draft.download, keepsMixdown ? before.download : download);

        // The deduplication's reset keeps the provenance in every case.
        ProjectMaterialsState reset = before;
        // Starts from the untouched copy. Unlike the call above it clears the mixdown and takes
        // the new download state for an unavailable binding as well.
        reset.resetLocalPlaybackKeepingProvenance({failure, examined}, download);
        QCOMPARE(reset.mixdown, LocalAudioMixdownState::idle());
        QCOMPARE(reset.localProvenance, before.localProvenance);
        QCOMPARE(reset.download, download);
    }
};

TAVLIN_TEST(AppModelPlaybackRecoveryTest)

} // namespace app_model_playback_recovery_test

#include "AppModelPlaybackRecoveryTest.moc"
