/*
 * Runs the model's step after an audio upload and compares what reaches the identity store, the
 * binding store and the published materials. The identity store is scripted, so its saves can fail
 * or be held, while bindings and fingerprints come from the real services working on files in a
 * temporary folder. Most tests write a mix, place it in the materials as ready, call retain() and
 * then look at the three places separately, since one can be updated while another is not. The
 * last tests cover ending an upload operation, preserving a resolved identity and removing a
 * confirmed one.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "ManagedMixFolder.h"
#include "MaterialsFixtures.h"
#include "ScriptedIdentityStore.h"

#include "media/AudioProcessingIdentityStore.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_post_upload_identity_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using IdentityError = AudioProcessingIdentityStoreError;

// Qt writes the hexadecimal digits of a UUID in lower case. Mix references and file names are both
// built from this form.
QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Contains letters as well as digits, so turning it to upper case in a later test really gives a
// different reference.
const QUuid artifactID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000aa}")};
const QUuid otherArtifactID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000bb}")};

using Access = AppModelTestAccess;

} // namespace

// What the model keeps on this machine after an audio transfer: the processing identity, the
// binding of the mix to the cloud file and the mix's ownership.
class AppModelPostUploadIdentityTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    std::shared_ptr<ScriptedIdentityStore> identities_;
    std::shared_ptr<FileProjectAudioArtifactBindingStore> bindings_;
    std::unique_ptr<AppModel> model_;
    // The exact bytes of each mix file. Knowing them lets the tests work out the expected size and
    // SHA-256 digest on their own.
    QByteArray audio_ = QByteArray("mixed audio bytes");

    QString mixFolder() const { return managedMixFolder(root_.path(), projectA); }

    // The mix file, private to the user, and its artifact.
    LocalAudioMixdownArtifact writeMix(QUuid id = artifactID)
    {
        makeOwnerOnlyFolder(root_.path(), mixFolder());
        const QString path = mixFolder() + u'/' + lower(id) + QStringLiteral(".m4a");
        writeOwnerOnlyFile(path, audio_);
        // The reference and the file name carry the same identifier, as "mixdown/" plus the ID and
        // the ID plus ".m4a".
        return {ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(id)), QUrl::fromLocalFile(path)};
    }

    // A ready, recovered mix of project A from timeline generation 5, not yet tied to a file.
    void arrangeReadyMix(const LocalAudioMixdownArtifact &artifact, qint64 revision = 7,
                         QUuid revisionProject = projectA)
    {
        // Changes the model's materials in place through the access class, without going through a
        // publish.
        ProjectMaterialsState &m = Access::materials(*model_);
        m.mixdown = LocalAudioMixdownState::ready(artifact);
        // The ownership starts with revision 2 while the materials default to 7, so a test can
        // tell a revision that was taken over from one that was kept.
        m.mixdownOwnership = AudioMixdownOwnership{projectA, 5, std::nullopt, 2};
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        m.revision = ProjectMaterialsRevision{revisionProject, revision};
    }

    // A failed lookup and an absent binding both come back as nullopt. The store is asked
    // directly, so the model's own view plays no part.
    std::optional<ProjectAudioArtifactBinding> storedBinding()
    {
        auto stored = QCoro::waitFor(bindings_->binding(projectA, fileF));
        return stored ? *stored : std::nullopt;
    }

    // Waits until the whole step is done, so the assertions after it need no further waiting.
    void retain(std::optional<LocalAudioMixdownArtifact> artifact)
    {
        QCoro::waitFor(model_->retainPostUploadAudioIdentity(projectA, fileF, std::move(artifact)));
    }

    bool hasAudioIdentityUnavailable() const
    {
        return model_->unavailableRecoveryPersistence().contains(RecoveryPersistenceOwner::audioIdentity());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(root_.isValid());
        identities_ = std::make_shared<ScriptedIdentityStore>();
        // One fingerprint service is shared by the binding store and the model.
        auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        bindings_ =
            std::make_shared<FileProjectAudioArtifactBindingStore>(root_.path(), nullptr, fingerprints);
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.audioProcessingIdentityStore = identities_;
        dependencies.projectAudioArtifactBindingStore = bindings_;
        dependencies.projectAudioArtifactFingerprintService = fingerprints;
        dependencies.audioArtifactDirectory = mixFolder();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
    }
    void cleanup()
    {
        // The model goes first, so that it no longer uses the stores when their files are removed.
        // The folder lasts as long as the test object, and a binding left behind would be found by
        // the next test.
        model_.reset();
        removeStoredData(root_.path());
    }

    // The call names project A while project B is selected. It ends before the identity store is
    // even read, although the mix file exists.
    void anotherSelectedProjectReadsAndWritesNothing()
    {
        model_->setSelectedProjectID(projectB);
        retain(writeMix());
        QCOMPARE(identities_->loads, 0);
        QCOMPARE(identities_->saves, 0);
        QCOMPARE(storedBinding(), std::nullopt);
    }

    void aTransferredMixIsBoundOwnedAndGetsItsExactWaveform()
    {
        const LocalAudioMixdownArtifact artifact = writeMix();
        arrangeReadyMix(artifact);
        // The artifact already lies in another project's folder: the owner is carried over.
        QVERIFY(QCoro::waitFor(
            bindings_->saveBinding({projectA, fileF, otherArtifactID, projectB, 1, QString(64, u'c'), 1})));
        retain(artifact);

        QCOMPARE(identities_->identity, std::optional(AudioProcessingIdentity{projectA, fileF, artifactID}));
        // Computed here from the known bytes, independently of the fingerprint service that the
        // stores use.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(audio_, QCryptographicHash::Sha256).toHex());
        // Of the earlier binding, only the owner, project B, survives. The artifact goes from the
        // other ID to this one, the size from 1 to the real length, and the revision from 1 to 7.
        QCOMPARE(storedBinding(), std::optional(ProjectAudioArtifactBinding{
                                      projectA, fileF, artifactID, projectB, audio_.size(), digest, 7}));
        // The file is filled in and the revision moves from 2 to 7, while the timeline generation
        // stays at 5.
        QCOMPARE(model_->materials().mixdownOwnership,
                 std::optional(AudioMixdownOwnership{projectA, 5, fileF, 7}));
        // The stored owner project puts the managed file elsewhere, so no exact waveform is claimed.
        QCOMPARE(model_->materials().exactWaveformIdentity, std::nullopt);
    }

    void theExactWaveformFollowsTheBoundMix()
    {
        const LocalAudioMixdownArtifact artifact = writeMix();
        // The materials carry revision 9, but for project B, so that number must not be recorded
        // for project A's mix.
        arrangeReadyMix(artifact, 9, projectB);
        retain(artifact);
        const auto binding = storedBinding();
        QVERIFY(binding);
        QCOMPARE(binding->materialRevision, std::nullopt); // the revision is another project's
        // The file is taken over, but the revision stays at 2 because 9 belongs to another
        // project.
        QCOMPARE(model_->materials().mixdownOwnership,
                 std::optional(AudioMixdownOwnership{projectA, 5, fileF, 2}));
        // No earlier binding names another owner here, unlike in the test above, so the waveform
        // can be claimed for the file that was bound.
        const auto waveform = model_->materials().exactWaveformIdentity;
        QVERIFY(waveform);
        QCOMPARE(waveform->fileID, fileF);
        QCOMPARE(waveform->sizeBytes, audio_.size());
    }

    // An artifact ID from the stored identity is carried over only if that identity names the file
    // being retained, which is file F.
    void withoutAnArtifactTheStoredIdentityDecides_data()
    {
        QTest::addColumn<QUuid>("storedFile");
        QTest::addColumn<std::optional<QUuid>>("savedArtifact");
        QTest::addColumn<bool>("owned");
        QTest::newRow("same file") << fileF << std::optional(artifactID) << true;
        QTest::newRow("another file") << fileG << std::optional<QUuid>() << false;
    }
    void withoutAnArtifactTheStoredIdentityDecides()
    {
        QFETCH(QUuid, storedFile);
        QFETCH(std::optional<QUuid>, savedArtifact);
        QFETCH(bool, owned);
        arrangeReadyMix(writeMix());
        identities_->identity = AudioProcessingIdentity{projectA, storedFile, artifactID};
        retain(std::nullopt);
        QCOMPARE(identities_->identity,
                 std::optional(AudioProcessingIdentity{projectA, fileF, savedArtifact}));
        // Without an artifact there is nothing to fingerprint, so neither row gets a binding, even
        // where the ownership is tied to the file.
        QCOMPARE(storedBinding(), std::nullopt);
        QCOMPARE(model_->materials().mixdownOwnership->fileID, owned ? std::optional(fileF) : std::nullopt);
    }

    void anArtifactWithAForeignReferenceIsBoundOnlyUnderTheStoredID()
    {
        LocalAudioMixdownArtifact artifact = writeMix();
        // The same identifier in upper case is not accepted as the reference of a local mix.
        artifact.artifact = ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(artifactID).toUpper());
        retain(artifact);
        QCOMPARE(identities_->identity,
                 std::optional(AudioProcessingIdentity{projectA, fileF, std::nullopt}));
        QCOMPARE(storedBinding(), std::nullopt);

        // Once the stored identity supplies the artifact ID for this file, the same artifact with
        // the same reference is bound under that ID.
        identities_->identity = AudioProcessingIdentity{projectA, fileF, artifactID};
        retain(artifact);
        QCOMPARE(storedBinding()->localArtifactID, artifactID);
    }

    // Both failures are logged, but only unavailable persistence marks the audio identity as
    // unavailable.
    void aFailedIdentitySaveIsMarkedUntilASaveSucceeds_data()
    {
        QTest::addColumn<IdentityError>("failure");
        QTest::addColumn<bool>("marked");
        QTest::newRow("persistence unavailable") << IdentityError::persistenceUnavailable() << true;
        QTest::newRow("invalid data") << IdentityError::invalidData() << false;
    }
    void aFailedIdentitySaveIsMarkedUntilASaveSucceeds()
    {
        QFETCH(IdentityError, failure);
        QFETCH(bool, marked);
        const LocalAudioMixdownArtifact artifact = writeMix();
        arrangeReadyMix(artifact);
        identities_->saveFailure = failure;
        AppLogCapture log;
        retain(artifact);
        QCOMPARE(hasAudioIdentityUnavailable(), marked);
        QVERIFY(log.lines().contains(
            QStringLiteral("post-upload audio processing identity could not be retained")));
        // The binding alone still publishes the ownership and the waveform.
        QVERIFY(storedBinding());
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::optional(fileF));
        QVERIFY(model_->materials().exactWaveformIdentity);

        // The same call with a working store removes the mark. In the invalid data row there was
        // none, and there must still be none.
        identities_->saveFailure.reset();
        retain(artifact);
        QVERIFY(!hasAudioIdentityUnavailable());
    }

    void anUnreadableMixKeepsTheIdentityAndPublishesNoWaveform()
    {
        LocalAudioMixdownArtifact artifact = writeMix();
        arrangeReadyMix(artifact);
        // The artifact still names the path, but there are no bytes left to fingerprint, so the
        // binding fails after the identity has been saved.
        QVERIFY(QFile::remove(artifact.outputURL.toLocalFile()));
        AppLogCapture log;
        retain(artifact);
        QVERIFY(
            log.lines().contains(QStringLiteral("post-upload project audio binding could not be retained")));
        QCOMPARE(identities_->identity->localArtifactID, std::optional(artifactID));
        QCOMPARE(storedBinding(), std::nullopt);
        // The saved identity is enough for the ownership, just as the binding alone is when the
        // save fails. The waveform needs the binding.
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::optional(fileF));
        QCOMPARE(model_->materials().exactWaveformIdentity, std::nullopt);
    }

    // Two ways in which the published ownership may not belong to the retained mix: the ready mix
    // is a different one, or the ownership names another project.
    void anotherMixOrOwnerIsLeftAlone_data()
    {
        QTest::addColumn<bool>("otherMix");
        QTest::newRow("another ready mix") << true;
        QTest::newRow("ownership of another project") << false;
    }
    void anotherMixOrOwnerIsLeftAlone()
    {
        QFETCH(bool, otherMix);
        const LocalAudioMixdownArtifact artifact = writeMix();
        arrangeReadyMix(otherMix ? writeMix(otherArtifactID) : artifact);
        if (!otherMix)
            Access::materials(*model_).mixdownOwnership->projectID = projectB;
        // Copied after the row's changes, so it holds the state the retention finds.
        const auto before = model_->materials().mixdownOwnership;
        retain(artifact);
        QVERIFY(identities_->identity);
        // The stores are still written, because they describe the transferred file and not the mix
        // that is now shown.
        QVERIFY(storedBinding());
        QCOMPARE(model_->materials().mixdownOwnership, before);
    }

    void aChangeOfOwnerWhileTheIdentityIsSavedEndsTheRetention()
    {
        const LocalAudioMixdownArtifact artifact = writeMix();
        arrangeReadyMix(artifact);
        identities_->saveGate = std::make_shared<Gate>();
        // A QCoro task starts running when it is called, so the retention is already under way
        // when the generation is raised below.
        auto running = model_->retainPostUploadAudioIdentity(projectA, fileF, artifact);
        ++Access::audio(*model_).uploadGeneration; // a newer upload starts meanwhile
        identities_->saveGate->open();
        QCoro::waitFor(std::move(running));
        QVERIFY(identities_->identity); // a saved identity stays saved
        QCOMPARE(storedBinding(), std::nullopt);
        // After the save the retention finds a different upload generation and stops, so it
        // neither binds the mix nor touches the ownership.
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::nullopt);
    }

    // Clearing the active fields needs both the identifier and generation 4 to match. Dropping the
    // task also needs the model's upload generation to be 4 still: at 5 the fields are cleared but
    // the task is kept, since it may belong to the newer upload.
    void finishingEndsOnlyTheActiveOperation_data()
    {
        QTest::addColumn<bool>("sameID");
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<quint64>("uploadGeneration");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("taskDropped");
        QTest::newRow("active") << true << quint64(4) << quint64(4) << true << true;
        QTest::newRow("another identifier") << false << quint64(4) << quint64(4) << false << false;
        QTest::newRow("stale generation") << true << quint64(3) << quint64(4) << false << false;
        QTest::newRow("newer upload started") << true << quint64(4) << quint64(5) << true << false;
    }
    void finishingEndsOnlyTheActiveOperation()
    {
        QFETCH(bool, sameID);
        QFETCH(quint64, generation);
        QFETCH(quint64, uploadGeneration);
        QFETCH(bool, cleared);
        QFETCH(bool, taskDropped);
        auto &audio = Access::audio(*model_);
        const QUuid operation = QUuid::createUuid();
        auto gate = std::make_shared<Gate>();
        // A task that waits at the gate, so it is certain to be unfinished when the operation
        // ends.
        audio.uploadTask =
            startNamedTask(std::nullopt, std::nullopt, TaskIsolation::mainThread,
                           [gate](std::stop_token) -> QCoro::Task<void> { co_await gate->pass(); });
        audio.activeUploadOperationID = operation;
        audio.activeUploadOperationGeneration = 4;
        audio.uploadGeneration = uploadGeneration;
        // Keeps the task observable after the model has let go of its own handle.
        const TaskHandle task = audio.uploadTask;

        model_->finishAudioUploadOperation(sameID ? operation : QUuid::createUuid(), generation);
        QCOMPARE(!audio.activeUploadOperationID.has_value(), cleared);
        QCOMPARE(!audio.activeUploadOperationGeneration.has_value(), cleared);
        // A released handle counts as finished, although the task itself is still waiting at the
        // gate.
        QCOMPARE(audio.uploadTask.isFinished(), taskDropped);
        // Ending the operation must not cancel the work, whether or not the handle was dropped.
        QVERIFY(!task.isCancelled());
        gate->open();
    }

    // All three conditions are needed: the caller asks for it, the processing project is that of
    // the resolved identity, and processing is not idle. Each row after the first breaks one of
    // them.
    void onlyAProcessedResolvedIdentityIsPreserved_data()
    {
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QUuid>("processingProject");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("kept");
        QTest::newRow("processing") << true << projectA << false << true;
        QTest::newRow("not asked") << false << projectA << false << false;
        QTest::newRow("another processing project") << true << projectB << false << false;
        QTest::newRow("processing idle") << true << projectA << true << false;
    }
    void onlyAProcessedResolvedIdentityIsPreserved()
    {
        QFETCH(bool, preserve);
        QFETCH(QUuid, processingProject);
        QFETCH(bool, idle);
        QFETCH(bool, kept);
        // The function under test is static and works from the materials passed in, so a local
        // value is enough and the model is left alone.
        ProjectMaterialsState materials = ProjectMaterialsState::empty();
        const ResolvedCloudAudioIdentity resolved{projectA, fileF, 3, 1};
        materials.resolvedAudio = resolved;
        materials.processingProjectID = processingProject;
        materials.processing.kind =
            idle ? AudioProcessingState::Kind::idle : AudioProcessingState::Kind::pending;
        QCOMPARE(AppModel::preservedProcessingCloudIdentity(preserve, materials),
                 kept ? std::optional(resolved) : std::nullopt);
        // With no resolved identity there is nothing to preserve, even in the row that meets the
        // other conditions.
        materials.resolvedAudio.reset();
        QCOMPARE(AppModel::preservedProcessingCloudIdentity(preserve, materials), std::nullopt);
    }

    void removingTheConfirmedIdentityOnlyLogsAFailure()
    {
        identities_->identity = AudioProcessingIdentity{projectA, fileF, std::nullopt};
        QCoro::waitFor(model_->removeConfirmedAudioProcessingIdentity());
        QCOMPARE(identities_->identity, std::nullopt);

        // Starts the second half, where the identity is already gone and the store is made to
        // fail.
        identities_->removeFailure = IdentityError::persistenceUnavailable();
        AppLogCapture log;
        QCoro::waitFor(model_->removeConfirmedAudioProcessingIdentity());
        // Compares the whole log, so exactly one line may be written.
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral("confirmed audio processing identity could not be removed")});
        // The same error during a save marks the audio identity as unavailable; during a removal
        // it must not.
        QVERIFY(!hasAudioIdentityUnavailable());
    }
};

TAVLIN_TEST(AppModelPostUploadIdentityTest)

} // namespace app_model_post_upload_identity_test

#include "AppModelPostUploadIdentityTest.moc"
