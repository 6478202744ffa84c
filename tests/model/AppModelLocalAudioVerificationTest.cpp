/*
 * Runs the model's verification, hydration reconciliation and recovery lookup against a mix folder
 * in a temporary directory, then compares the published playback state with the stored binding.
 * Verification finds the artifact through the binding, or through the processing identity when
 * there is no binding, checks the file's size and digest, brings an older binding up to the
 * current revision and publishes a ready mix. The model works through a wrapper store that counts
 * saves and can fail or hold them, while the tests read and prepare bindings in the store beneath
 * it. The expected revisions depend on init() setting the materials revision to 5.
 */
#include "AppModelLocalAudioVerificationTestAccess.h"
#include "FakeSessionServices.h"
#include "HeldBindingStore.h"
#include "ManagedMixFolder.h"
#include "MaterialsFixtures.h"
#include "ScriptedIdentityStore.h"

#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace app_model_local_audio_verification_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelLocalAudioVerificationTestAccess;
using Failure = LocalAudioPlaybackRecoveryFailure;
using Binding = ProjectAudioArtifactBinding;

// The binding, the file name and the artifact reference are all built from this one id, so they
// name the same mix.
const QUuid artifactID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000aa}")};
const QByteArray audioBytes("verified audio bytes");
// Computed from audioBytes, so a file written with the default content matches bound() in both
// size and digest.
const QString audioDigest =
    QString::fromLatin1(QCryptographicHash::hash(audioBytes, QCryptographicHash::Sha256).toHex());

// The order follows how far a file gets: the first four are turned away before a fingerprint is
// read, secondLink while it is read, and the last two when it is compared.
enum class FileDamage { missing, empty, directory, link, secondLink, differentSize, differentDigest };

} // namespace

} // namespace app_model_local_audio_verification_test
Q_DECLARE_METATYPE(app_model_local_audio_verification_test::FileDamage)

namespace app_model_local_audio_verification_test {

// The check of a bound local file before it is played again, with real files, the file binding
// store and the fingerprint service.
class AppModelLocalAudioVerificationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    // Shared with the model, so a test can still set the identity after init() and count how often
    // it was loaded.
    std::shared_ptr<ScriptedIdentityStore> identities_;
    // The store on disk. Tests use it directly, so their own reads and writes are neither counted
    // nor held at a gate.
    std::shared_ptr<FileProjectAudioArtifactBindingStore> files_;
    // Wraps files_ and is what the model receives; its saves, failSaves and gates therefore
    // concern the model's accesses alone.
    std::shared_ptr<HeldBindingStore> bindings_;
    std::unique_ptr<AppModel> model_;

    QString mixFolder() const { return managedMixFolder(root_.path(), projectA); }
    QString mixPath() const { return mixFolder() + u'/' + lower(artifactID) + QStringLiteral(".m4a"); }
    QUrl mixURL() const { return QUrl::fromLocalFile(mixPath()); }

    // A failed check in this helper marks the test as failed but returns from the helper only, so
    // the calling test runs on.
    void writeMix(const QByteArray &bytes = audioBytes) { QVERIFY(writeOwnerOnlyFile(mixPath(), bytes)); }

    // The default revision 3 is below the model's 5, so verifying this binding calls for a
    // migration unless a test passes another revision.
    Binding bound(std::optional<qint64> revision = 3) const
    {
        return {projectA, fileF, artifactID, std::nullopt, audioBytes.size(), audioDigest, revision};
    }

    // Goes past the wrapper, so preparing a binding leaves bindings_->saves at 0.
    void store(const Binding &binding) { QVERIFY(QCoro::waitFor(files_->saveBinding(binding))); }

    // The lookup result has two layers: no result at all and a result without a binding both come
    // out as empty.
    std::optional<Binding> stored(QUuid file = fileF)
    {
        auto found = QCoro::waitFor(files_->binding(projectA, file));
        return found ? *found : std::nullopt;
    }

    // Without a revision the run works at the model's current one: after init() a binding stored
    // at 3 comes back at 5.
    bool verify(std::optional<qint64> revision = std::nullopt)
    {
        return QCoro::waitFor(Access::verify(*model_, projectA, fileF, revision));
    }

    // A mixdown of F that the verification either replaces or withdraws.
    void arrangeOldMixdown()
    {
        ProjectMaterialsState &m = Access::materials(*model_);
        exactLocalAudio(m);
        // Differs from both outcomes the tests expect, reusedExistingArtifact after a restore and
        // unknown after a withdrawal, so a run that leaves it alone is noticed.
        m.localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
    }

    // The ownership must carry the revision of the binding that is really stored, not the one
    // asked for: 7 when a newer binding is kept, 3 when the migration could not be written.
    void verifyRestored(qint64 ownershipRevision)
    {
        const ProjectMaterialsState &m = model_->materials();
        const LocalAudioMixdownArtifact *artifact = m.mixdown.readyArtifact();
        QVERIFY(artifact);
        QCOMPARE(artifact->artifact, ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(artifactID)));
        QCOMPARE(artifact->outputURL, mixURL());
        QVERIFY(m.mixdownOwnership);
        QCOMPARE(m.mixdownOwnership->fileID, std::optional(fileF));
        QCOMPARE(m.mixdownOwnership->materialRevision, std::optional(ownershipRevision));
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(m.download, ProjectAudioDownloadState::ready(fileF));
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::reusedExistingArtifact);
        // Ties the waveform to project, file, location, size and digest together; a change in one
        // of them makes it a different identity.
        QCOMPARE(m.exactWaveformIdentity, std::optional(ExactLocalAudioWaveformIdentity{
                                              projectA, fileF, mixURL(), audioBytes.size(), audioDigest}));
    }

    // A ready mix of this artifact owned by (A, owner) at revision 5.
    void arrangeReadyMix(QUuid owner, bool exactWaveform)
    {
        ProjectMaterialsState &m = Access::materials(*model_);
        m.mixdown = LocalAudioMixdownState::ready(
            {ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(artifactID)), mixURL()});
        m.mixdownOwnership = AudioMixdownOwnership{projectA, 1, owner, 5};
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        m.localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
        // This identity is the proof that the ready mix is the copy of its owner's file. Without
        // it, reconciliation at a newer revision drops the mix.
        if (exactWaveform)
            m.exactWaveformIdentity =
                ExactLocalAudioWaveformIdentity{projectA, owner, mixURL(), audioBytes.size(), audioDigest};
    }

    // Stands for a hydration that reports file F of project A at the given revision.
    void reconcile(qint64 revision) { QCoro::waitFor(Access::reconcile(*model_, projectA, fileF, revision)); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(root_.isValid());
        identities_ = std::make_shared<ScriptedIdentityStore>();
        auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        files_ = std::make_shared<FileProjectAudioArtifactBindingStore>(root_.path(), nullptr, fingerprints);
        // Saves that succeed pass through to files_, which is where stored() looks for them.
        bindings_ = std::make_shared<HeldBindingStore>(files_);
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        dependencies.audioProcessingIdentityStore = identities_;
        dependencies.projectAudioArtifactBindingStore = bindings_;
        dependencies.projectAudioArtifactFingerprintService = fingerprints;
        dependencies.audioArtifactDirectory = mixFolder();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        // The reference point for the tables: bindings at 3 are older, 7 is newer, and a run asked
        // for 9 does not match it.
        Access::materials(*model_).revision = ProjectMaterialsRevision{projectA, 5};
        QVERIFY(makeOwnerOnlyFolder(root_.path(), mixFolder()));
    }

    // The temporary directory outlives the single test, so its data is removed here, after the
    // model that uses it is gone.
    void cleanup()
    {
        model_.reset();
        removeStoredData(root_.path());
    }

    // What is stored before, the revision asked for, and the binding expected afterwards.
    void aMatchingFileIsRestored_data()
    {
        QTest::addColumn<std::optional<Binding>>("before");
        QTest::addColumn<std::optional<qint64>>("revision");
        QTest::addColumn<Binding>("after");
        QTest::addColumn<int>("writes");
        // The stored 7 is above the requested 5, so the binding stays as it is and no save
        // happens. A run must not move a binding back.
        QTest::newRow("newer revision kept")
            << std::optional(bound(7)) << std::optional<qint64>(5) << bound(7) << 0;
        QTest::newRow("older revision migrated")
            << std::optional(bound(3)) << std::optional<qint64>() << bound(5) << 1;
        // A binding without a revision counts as older and gets the requested 5 with one save.
        QTest::newRow("no revision migrated")
            << std::optional(bound(std::nullopt)) << std::optional<qint64>(5) << bound(5) << 1;
        // With no binding to compare against, the identity supplies the artifact and the file
        // itself supplies size and digest. The new binding is saved at the current revision 5.
        QTest::newRow("from the processing identity")
            << std::optional<Binding>() << std::optional<qint64>() << bound(5) << 1;
    }

    void aMatchingFileIsRestored()
    {
        QFETCH(std::optional<Binding>, before);
        QFETCH(std::optional<qint64>, revision);
        QFETCH(Binding, after);
        QFETCH(int, writes);
        writeMix();
        // A row sets up one source or the other, which lets the load count at the end show which
        // one was used.
        if (before)
            store(*before);
        else
            identities_->identity = AudioProcessingIdentity{projectA, fileF, artifactID};
        arrangeOldMixdown();

        QVERIFY(verify(revision));
        verifyRestored(*after.materialRevision);
        QCOMPARE(stored(), std::optional(after));
        QCOMPARE(bindings_->saves, writes);
        // The identity is read only when no binding names the file.
        QCOMPARE(identities_->loads, before ? 0 : 1);
    }

    // Whether the copy stays and whether the identity stays are separate questions, so each has
    // its own column. In rows without an identity the last column has no effect.
    void aHydrationKeepsOnlyAProvenLocalCopy_data()
    {
        using Identity = std::optional<AudioProcessingIdentity>;
        QTest::addColumn<bool>("exactWaveform");
        QTest::addColumn<Identity>("identity");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("identityKept");
        QTest::newRow("exact copy") << true << Identity() << true << true;
        QTest::newRow("exact copy, identity of this mix")
            << true << Identity(AudioProcessingIdentity{projectA, fileF, artifactID}) << true << true;
        // The identity names file G of the same project while F is hydrated, so it is dropped
        // although the copy of F stays.
        QTest::newRow("exact copy, identity of another file")
            << true << Identity(AudioProcessingIdentity{projectA, fileG, artifactID}) << true << false;
        // An identity of project B is outside this hydration of project A and is left alone.
        QTest::newRow("exact copy, identity of another project")
            << true << Identity(AudioProcessingIdentity{projectB, fileG, artifactID}) << true << true;
        QTest::newRow("unproven copy") << false << Identity() << false << true;
        // The random id cannot match the mix, so here both the copy and the identity go.
        QTest::newRow("unproven copy, identity naming another artifact")
            << false << Identity(AudioProcessingIdentity{projectA, fileF, QUuid::createUuid()}) << false
            << false;
    }

    void aHydrationKeepsOnlyAProvenLocalCopy()
    {
        QFETCH(bool, exactWaveform);
        QFETCH(std::optional<AudioProcessingIdentity>, identity);
        QFETCH(bool, keeps);
        QFETCH(bool, identityKept);
        writeMix();
        arrangeReadyMix(fileF, exactWaveform);
        identities_->identity = identity;
        // The ready mix is owned at revision 5, so 9 is a newer hydration of the same file.
        reconcile(9);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(identities_->identity.has_value(), identity && identityKept);
        if (keeps) {
            QVERIFY(m.mixdown.readyArtifact());
            // A kept copy moves its ownership from revision 5 to 9 and still says where it came
            // from.
            QCOMPARE(m.mixdownOwnership, std::optional(AudioMixdownOwnership{projectA, 1, fileF, 9}));
            QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::downloadedFromCloud);
        } else {
            QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
            QVERIFY(!m.mixdownOwnership);
            QVERIFY(!m.exactWaveformIdentity);
            // Only the kind is compared; the failure's reason is left open here.
            QCOMPARE(m.playbackRecovery.kind, LocalAudioPlaybackRecoveryState::Kind::failed);
            QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
        }
    }

    // The mix belongs to file G at revision 5. A hydration of F at 5 is not newer and is ignored;
    // one at 6 is newer and wins.
    void aValidMixOfAnotherFileOutranksAHydrationAtItsRevision()
    {
        writeMix();
        arrangeReadyMix(fileG, false);
        // The capture has to exist before the call whose log lines are checked.
        AppLogCapture log;
        reconcile(5);
        QVERIFY(log.lines().contains(
            QStringLiteral("local audio reconciliation ignored a stale cloud identity")));
        QVERIFY(model_->materials().mixdown.readyArtifact());
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::optional(fileG));

        // At a newer revision nothing proves the mix belongs to the hydrated file: playback resets.
        reconcile(6);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::idle());
        QCOMPARE(model_->materials().localProvenance, MaterialsLocalAudioProvenance::unknown);
    }

    // The file itself matches, so verification succeeds even though moving the binding from 3 to 5
    // cannot be saved.
    void aFailedWriteKeepsTheOlderBinding()
    {
        writeMix();
        store(bound(3));
        bindings_->failSaves = true;
        AppLogCapture log;
        QVERIFY(verify());
        QVERIFY(log.lines().contains(QStringLiteral("verified local audio revision migration deferred")));
        // Ownership stays at 3, in step with the binding on disk, and does not claim a 5 that was
        // not written.
        verifyRestored(3);
        QCOMPARE(stored(), std::optional(bound(3)));
    }

    // Verifying the mix that already plays here (just mixed, or downloaded earlier) restores nothing:
    // the card must not say it was restored.
    void theMixAlreadyPlayingKeepsWhereItCameFrom_data()
    {
        QTest::addColumn<MaterialsLocalAudioProvenance>("before");
        QTest::newRow("mixed here") << MaterialsLocalAudioProvenance::unknown;
        QTest::newRow("downloaded") << MaterialsLocalAudioProvenance::downloadedFromCloud;
    }

    void theMixAlreadyPlayingKeepsWhereItCameFrom()
    {
        QFETCH(MaterialsLocalAudioProvenance, before);
        writeMix();
        // Bound at the current revision, so there is nothing to migrate and the provenance is what
        // remains to be checked.
        store(bound(5));
        arrangeReadyMix(fileF, true);
        // arrangeReadyMix() has just set downloadedFromCloud, so the row's value must be assigned
        // after it.
        Access::materials(*model_).localProvenance = before;

        QVERIFY(verify());
        const ProjectMaterialsState &m = model_->materials();
        QVERIFY(m.mixdown.readyArtifact());
        QCOMPARE(m.mixdown.readyArtifact()->outputURL, mixURL());
        QCOMPARE(m.download, ProjectAudioDownloadState::ready(fileF));
        QCOMPARE(m.localProvenance, before);
    }

    void anUnusableFileInvalidatesPlayback_data()
    {
        QTest::addColumn<FileDamage>("damage");
        QTest::addColumn<Failure>("failure");
        // Six of the seven rows share artifactUnavailable; the message shows which step turned the
        // file away. The path appears in it only as a placeholder.
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << FileDamage::missing << Failure::artifactNotFound
                                 << "bound local audio file is missing path=<private>";
        QTest::newRow("empty") << FileDamage::empty << Failure::artifactUnavailable
                               << "bound local audio file is not usable path=<private>";
        QTest::newRow("directory") << FileDamage::directory << Failure::artifactUnavailable
                                   << "bound local audio file is not usable path=<private>";
        QTest::newRow("symbolic link") << FileDamage::link << Failure::artifactUnavailable
                                       << "bound local audio file is not usable path=<private>";
        // This file passes the usability check and fails later, when its fingerprint is read.
        QTest::newRow("shared with another link")
            << FileDamage::secondLink << Failure::artifactUnavailable
            << "bound local audio fingerprint could not be read path=<private>";
        QTest::newRow("other size") << FileDamage::differentSize << Failure::artifactUnavailable
                                    << "bound local audio fingerprint mismatch path=<private>";
        QTest::newRow("other digest") << FileDamage::differentDigest << Failure::artifactUnavailable
                                      << "bound local audio fingerprint mismatch path=<private>";
    }

    void anUnusableFileInvalidatesPlayback()
    {
        QFETCH(FileDamage, damage);
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        store(bound(3));
        const QString elsewhere = root_.path() + QStringLiteral("/elsewhere.m4a");
        // An earlier row may have left this file behind, and neither the rename nor the hard link
        // below replaces an existing one.
        QFile::remove(elsewhere);
        switch (damage) {
        case FileDamage::missing:
            break;
        case FileDamage::empty:
            writeMix(QByteArray());
            break;
        case FileDamage::directory:
            // Creates a directory under the mix's own file name, so the path exists but is no
            // regular file.
            QVERIFY(QDir().mkpath(mixPath()));
            break;
        case FileDamage::link:
            writeMix();
            // The content behind the symbolic link is the right one, so the link itself is the
            // reason for the refusal.
            QVERIFY(QFile::rename(mixPath(), elsewhere));
            QVERIFY(QFile::link(elsewhere, mixPath()));
            break;
        case FileDamage::secondLink:
            writeMix();
            // QFile::link() makes a symbolic link on this platform, so the hard link needs the
            // system call. Content, size and digest stay correct; just the link count rises to 2.
            QCOMPARE(
                ::link(QFile::encodeName(mixPath()).constData(), QFile::encodeName(elsewhere).constData()),
                0);
            break;
        case FileDamage::differentSize:
            // One byte more than the binding records: 21 instead of 20.
            writeMix(audioBytes + "!");
            break;
        case FileDamage::differentDigest: {
            // Changes the first byte from v to V in a copy. The size still matches, which leaves
            // the digest as the only difference.
            QByteArray changed = audioBytes;
            changed[0] = 'V';
            writeMix(changed);
            break;
        }
        }
        arrangeOldMixdown();
        AppLogCapture log;

        // 5 is the model's current revision, so the failure may be published. With another
        // revision the state would stay as it was.
        QVERIFY(!verify(5));
        QVERIFY2(log.lines().contains(message), qPrintable(log.lines().join(u'\n')));
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::failed(failure));
        // The mix is withdrawn, but the location that was examined stays known for the recovery.
        QCOMPARE(m.recoveryArtifactURL, std::optional(mixURL()));
        QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!m.mixdownOwnership && !m.exactWaveformIdentity);
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
        // No failure rewrites or removes the binding.
        QCOMPARE(stored(), std::optional(bound(3)));
    }

    void nothingNamesTheFile_data()
    {
        QTest::addColumn<std::optional<Binding>>("otherFileBinding");
        QTest::addColumn<std::optional<AudioProcessingIdentity>>("identity");
        QTest::addColumn<QString>("message");
        // The same artifact, bound to file G instead of F.
        Binding other = bound(3);
        other.fileID = fileG;
        // The identity does name this artifact for F, but the artifact is already bound to G, and
        // that binding decides.
        QTest::newRow("another file bound")
            << std::optional(other) << std::optional(AudioProcessingIdentity{projectA, fileF, artifactID})
            << "local audio binding belongs to another cloud file";
        QTest::newRow("identity of another file")
            << std::optional<Binding>() << std::optional(AudioProcessingIdentity{projectA, fileG, artifactID})
            << "local audio binding record was not found";
        QTest::newRow("identity without artifact")
            << std::optional<Binding>()
            << std::optional(AudioProcessingIdentity{projectA, fileF, std::nullopt})
            << "local audio binding record was not found";
    }

    void nothingNamesTheFile()
    {
        QFETCH(std::optional<Binding>, otherFileBinding);
        QFETCH(std::optional<AudioProcessingIdentity>, identity);
        QFETCH(QString, message);
        writeMix();
        if (otherFileBinding)
            store(*otherFileBinding);
        identities_->identity = identity;
        arrangeOldMixdown();
        // Finding no name for the file says nothing against the mix that is loaded, so unlike a
        // damaged file it must leave mixdown and recovery state unchanged.
        const ProjectMaterialsState before = model_->materials();
        AppLogCapture log;

        QVERIFY(!verify());
        QVERIFY(log.lines().contains(message));
        QCOMPARE(model_->materials().mixdown, before.mixdown);
        QCOMPARE(model_->materials().playbackRecovery, before.playbackRecovery);
        // No binding for F may be created from an identity that was turned down.
        QCOMPARE(stored(), std::nullopt);
    }

    // Two preconditions in turn: the project must be the selected one, and an artifact folder must
    // be set. Failing either ends the run before the identity is loaded.
    void anotherProjectOrNoFolderTouchesNoStore()
    {
        writeMix();
        store(bound(3));
        model_->setSelectedProjectID(projectB);
        QVERIFY(!QCoro::waitFor(Access::verify(*model_, projectA, fileF, std::nullopt)));
        model_->setSelectedProjectID(projectA);
        Access::audio(*model_).artifactDirectory.reset();
        QVERIFY(!verify());
        QCOMPARE(identities_->loads, 0);
        // store() above went past the wrapper, so 0 here speaks for the model alone.
        QCOMPARE(bindings_->saves, 0);
    }

    void aStaleRunPublishesNothing_data()
    {
        // Each edit moves one value that the run depends on, so a run started before it is out of
        // date.
        QTest::addColumn<std::function<void(AppModel &)>>("meanwhile");
        QTest::addColumn<bool>("heldAtTheWrite");
        using Edit = std::function<void(AppModel &)>;
        const Edit session = [](AppModel &m) { ++Access::session(m).generation; };
        const Edit upload = [](AppModel &m) { ++Access::audio(m).uploadGeneration; };
        const Edit project = [](AppModel &m) { m.setSelectedProjectID(projectB); };
        const Edit revision = [](AppModel &m) {
            // Same project, one step above the 5 from init(), so the revision alone makes the run
            // stale.
            Access::materials(m).revision = ProjectMaterialsRevision{projectA, 6};
        };
        QTest::newRow("session while looking up") << session << false;
        QTest::newRow("upload while looking up") << upload << false;
        QTest::newRow("project while looking up") << project << false;
        QTest::newRow("revision while looking up") << revision << false;
        // By now the binding is already being saved, so these rows also check what becomes of that
        // save.
        QTest::newRow("session while writing") << session << true;
        QTest::newRow("project while writing") << project << true;
    }

    void aStaleRunPublishesNothing()
    {
        using Edit = std::function<void(AppModel &)>;
        QFETCH(Edit, meanwhile);
        QFETCH(bool, heldAtTheWrite);
        writeMix();
        store(bound(3));
        arrangeOldMixdown();
        auto gate = std::make_shared<Gate>();
        // One gate is used at one of two places: before the binding is known, or while the
        // migrated binding is being saved.
        if (heldAtTheWrite)
            bindings_->saveGate = gate;
        else
            bindings_->lookupGate = gate;

        auto running = Access::verify(*model_, projectA, fileF, std::nullopt);
        // Let the run get as far as the save. A change made sooner would land in an earlier step
        // and test something else.
        if (heldAtTheWrite)
            QTRY_COMPARE(bindings_->saves, 1);
        meanwhile(*model_);
        // Taken after the edit, because switching the project may itself change the materials.
        // What differs later was published by the stale run.
        const ProjectMaterialsState before = model_->materials();
        gate->open();
        QVERIFY(!QCoro::waitFor(std::move(running)));

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.mixdown, before.mixdown);
        QCOMPARE(m.mixdownOwnership, before.mixdownOwnership);
        QCOMPARE(m.playbackRecovery, before.playbackRecovery);
        // A write that went stale is taken back.
        QCOMPARE(stored(), heldAtTheWrite ? std::nullopt : std::optional(bound(3)));
    }

    void recoveryTargetNamesTheExaminedFile_data()
    {
        QTest::addColumn<std::optional<Binding>>("binding");
        QTest::addColumn<bool>("identityNamesTheArtifact");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("named");
        QByteArray sameSize = audioBytes;
        sameSize[0] = 'V';
        const std::optional<Binding> none;
        // bindingUnavailable is the answer when the file gives no cause for complaint, here and in
        // the row with a usable file named by the identity.
        QTest::newRow("bound and equal")
            << std::optional(bound()) << false << audioBytes << Failure::bindingUnavailable << true;
        QTest::newRow("bound and missing")
            << std::optional(bound()) << false << QByteArray() << Failure::artifactNotFound << true;
        QTest::newRow("bound, other digest")
            << std::optional(bound()) << false << sameSize << Failure::artifactUnavailable << true;
        // An identity carries no size or digest to compare with, so a usable file is all that can
        // be established.
        QTest::newRow("identity, usable file")
            << none << true << audioBytes << Failure::bindingUnavailable << true;
        QTest::newRow("identity, empty file")
            << none << true << QByteArray("") << Failure::artifactUnavailable << true;
        QTest::newRow("nothing names a file")
            << none << false << audioBytes << Failure::bindingUnavailable << false;
    }

    void recoveryTargetNamesTheExaminedFile()
    {
        QFETCH(std::optional<Binding>, binding);
        QFETCH(bool, identityNamesTheArtifact);
        QFETCH(QByteArray, content);
        QFETCH(Failure, failure);
        QFETCH(bool, named);
        // A null array means no file is written, while an empty array that is not null writes an
        // empty file. That separates the missing row from the empty one.
        if (!content.isNull())
            writeMix(content);
        if (binding)
            store(*binding);
        if (identityNamesTheArtifact)
            identities_->identity = AudioProcessingIdentity{projectA, fileF, artifactID};
        const LocalAudioPlaybackRecoveryTarget target =
            QCoro::waitFor(Access::recoveryTarget(*model_, projectA, fileF));
        // The location is given whenever a binding or an identity names the artifact, even if no
        // file is there.
        QCOMPARE(target,
                 (LocalAudioPlaybackRecoveryTarget{failure, named ? std::optional(mixURL()) : std::nullopt}));
        // The lookup reads only: the binding at 3 is older than the model's 5 and is still not
        // migrated.
        QCOMPARE(bindings_->saves, 0);
    }

    // The run is asked for revision 9 while the model is at 5. The missing file is still reported,
    // but a run that does not match the current revision may not withdraw the mix.
    void aStaleMissingFileIsLoggedButNotInvalidated()
    {
        store(bound(3));
        arrangeOldMixdown();
        const ProjectMaterialsState before = model_->materials();
        AppLogCapture log;
        QVERIFY(!verify(9));
        QVERIFY(log.lines().contains(QStringLiteral("bound local audio file is missing path=<private>")));
        QCOMPARE(model_->materials().mixdown, before.mixdown);
        QCOMPARE(model_->materials().playbackRecovery, before.playbackRecovery);
    }
};

TAVLIN_TEST(AppModelLocalAudioVerificationTest)

} // namespace app_model_local_audio_verification_test

#include "AppModelLocalAudioVerificationTest.moc"
