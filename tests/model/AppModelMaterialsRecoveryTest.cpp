/*
 * Runs recoverLocalAudioPlayback() against a verifier whose answer the test holds back. init()
 * installs a coroutine that waits on a OneShot; a test starts the recovery, may change the model
 * while it is suspended, then sets the answer and waits for the task. This makes the order of
 * events fixed, so a late answer can be tested without timing. The checks then read the committed
 * materials to see what the recovery published.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/OneShot.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_materials_recovery_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using Failure = LocalAudioPlaybackRecoveryFailure;
using Verified = std::pair<Failure, std::optional<QUrl>>;
using ModelEdit = std::function<void(AppModel &)>;

// The verifier hands this location back with its failure. Nothing is created there; the tests only
// follow the URL into or out of the state.
const QUrl examined = QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin-managed/a/examined.m4a"));

} // namespace

class AppModelMaterialsRecoveryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Unlike the model and the answer, the folder is shared by all tests of the object. Opening
    // the file with WriteOnly truncates it, so an earlier test's mix does no harm.
    QTemporaryDir dir_;
    std::shared_ptr<OneShot<Verified>> answer_;

    // A ready mixdown of file F with its exact waveform, on disk; the cloud resolved F too.
    void arrangeExactMixdown()
    {
        const QString path = dir_.filePath(QStringLiteral("mix.m4a"));
        QFile out(path);
        // On failure this returns from the helper only, not from the calling test. The data
        // reaches the disk when the file object closes at the end of the helper.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("audio") == 5);
        ProjectMaterialsState &m = Access::materials(*model_);
        exactLocalAudio(m);
        m.mixdown = readyMix(QUrl::fromLocalFile(path));
        // The mix and its waveform identity must name the same file to count as exact.
        // exactLocalAudio() has to run first, since it fills the optional that is dereferenced
        // here.
        m.exactWaveformIdentity->fileURL = QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
        answer_ = std::make_shared<OneShot<Verified>>();
        auto answer = answer_;
        // The captured pointer lives in the lambda object, not in the coroutine frame, so the
        // stored verifier must outlive a suspended call.
        Access::gating(*model_).boundLocalAudioVerifier = [answer](QUuid, QUuid) -> QCoro::Task<Verified> {
            co_return co_await answer->wait();
        };
    }

    void withoutAProjectOrFileRecoveryFailsAtOnce()
    {
        Access::projects(*model_).selectedProjectID.reset();
        const auto task = model_->recoverLocalAudioPlayback(std::nullopt, fileF);
        // No answer has been set, so a task that is already finished cannot have waited for the
        // verifier.
        QVERIFY(task.isReady());
        QCOMPARE(model_->materials().playbackRecovery,
                 LocalAudioPlaybackRecoveryState::failed(Failure::bindingUnavailable));
    }

    void anExactMixdownIsReadyForPlayback()
    {
        arrangeExactMixdown();
        auto task = model_->recoverLocalAudioPlayback(projectA, fileF);
        // The verifier reports a failure, yet the exact mix on disk still makes playback ready.
        // Setting an answer also keeps the wait below from hanging if the recovery asks for one.
        answer_->set({Failure::bindingUnavailable, std::nullopt});
        QCoro::waitFor(std::move(task));
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(model_->materials().download, ProjectAudioDownloadState::ready(fileF));
        QVERIFY(model_->materials().exactWaveformIdentity);
    }

    void aMissingArtifactWithdrawsTheLocalMix()
    {
        arrangeExactMixdown();
        // A known provenance is set first so that the later unknown shows a real reset.
        Access::materials(*model_).localProvenance = MaterialsLocalAudioProvenance::reusedExistingArtifact;
        auto task = model_->recoverLocalAudioPlayback(projectA, fileF);
        answer_->set({Failure::artifactNotFound, examined});
        QCoro::waitFor(std::move(task));
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::failed(Failure::artifactNotFound));
        QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!m.mixdownOwnership && !m.exactWaveformIdentity);
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
        // The examined location is kept although the mix itself is withdrawn, so the state still
        // tells where the artifact was looked for.
        QCOMPARE(m.recoveryArtifactURL, std::optional(examined));
        QCOMPARE(m.download, ProjectAudioDownloadState::unavailable());
    }

    // Each edit happens between the start of the recovery and its answer, and makes the captured
    // situation out of date in one way.
    void aLateVerificationPublishesNothing_data()
    {
        QTest::addColumn<ModelEdit>("meanwhile");
        QTest::newRow("project switched") << ModelEdit([](AppModel &m) { m.setSelectedProjectID(projectB); });
        QTest::newRow("session reset") << ModelEdit([](AppModel &m) { ++Access::session(m).generation; });
        QTest::newRow("another recovery")
            << ModelEdit([](AppModel &m) { m.cancelLocalAudioPlaybackRecovery(false); });
        QTest::newRow("mixdown finished") << ModelEdit([](AppModel &m) {
            Access::materials(m).mixdown =
                readyMix(QUrl::fromLocalFile(QStringLiteral("/tmp/tavlin/other.m4a")));
        });
        QTest::newRow("mixdown restarted")
            << ModelEdit([](AppModel &m) { m.stopLocalAudioMixdown(false, false, true, false); });
    }

    void aLateVerificationPublishesNothing()
    {
        QFETCH(ModelEdit, meanwhile);
        // A mix in progress gives the recovery nothing exact to accept, and lets the finished row
        // change the mixdown under it.
        Access::materials(*model_).mixdown = LocalAudioMixdownState::mixing(0.5);
        auto task = model_->recoverLocalAudioPlayback(projectA, fileF);
        meanwhile(*model_);
        // Taken after the edit, because the edit may change the recovery state itself; only what
        // the late answer adds must be ruled out.
        const LocalAudioPlaybackRecoveryState before = model_->materials().playbackRecovery;
        answer_->set({Failure::artifactNotFound, examined});
        QCoro::waitFor(std::move(task));
        QCOMPARE(model_->materials().playbackRecovery, before);
        QVERIFY(!model_->materials().recoveryArtifactURL);
    }
};

TAVLIN_TEST(AppModelMaterialsRecoveryTest)

} // namespace app_model_materials_recovery_test

#include "AppModelMaterialsRecoveryTest.moc"
