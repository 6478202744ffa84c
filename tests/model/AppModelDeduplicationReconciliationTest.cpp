/*
 * Exercises the check that decides whether a ready local mixdown may keep playing once managed
 * audio copies were deduplicated or a cloud file was hydrated. Most tests put real files and
 * bindings on disk, publish a ready state into the model, run the reconciliation and then read the
 * published state, the captured log and the number of binding lookups. The model gets a store that
 * wraps the file store, so its calls can be counted and held, while the tests' own setup writes go
 * straight to the file store and leave the counts alone. The last test goes through a session
 * start instead, which runs the deduplication itself.
 */
#include "AppModelInPlaceRefreshAudioTestAccess.h"
#include "FakeSessionServices.h"
#include "HeldBindingStore.h"
#include "ManagedMixFolder.h"
#include "MaterialsFixtures.h"

#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_deduplication_reconciliation_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelInPlaceRefreshAudioTestAccess;
using Binding = ProjectAudioArtifactBinding;
using Provenance = MaterialsLocalAudioProvenance;

// The artifact the model plays in these tests; keptID names a second copy, with the same bytes
// wherever a file is written for it.
const QUuid mixID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000aa}")};
const QUuid keptID{QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000bb}")};
const QByteArray audioBytes("managed audio bytes");
// Computed from the very bytes that write() stores, so a binding made by bind() matches its file
// in size and digest.
const QString audioDigest =
    QString::fromLatin1(QCryptographicHash::hash(audioBytes, QCryptographicHash::Sha256).toHex());

// These four texts must equal the model's log lines exactly. One test only checks that a message
// is absent, and would keep passing after a rewording; the tests that count the same message would
// fail.
const QString invalidatedByDeduplication =
    QStringLiteral("managed audio deduplication invalidated hydrated local playback");
const QString invalidatedByHydration =
    QStringLiteral("hydrated local audio binding reconciliation invalidated playback");
const QString deferred =
    QStringLiteral("managed audio deduplication deferred until cloud identity is resolved");
const QString staleOwner = QStringLiteral("managed audio deduplication ignored stale local owner");

// How the cloud identity comes to be unresolved: none clears it, while olderSession leaves it in
// place and moves the session generation past the one it recorded.
enum class Identity { none, olderSession };

} // namespace

} // namespace app_model_deduplication_reconciliation_test
// Must stand at global scope, which is why the namespace is closed before it and opened again
// after it. The test data table needs the metatype to hold an Identity column.
Q_DECLARE_METATYPE(app_model_deduplication_reconciliation_test::Identity)

namespace app_model_deduplication_reconciliation_test {

// The re-examination of the ready local mixdown after a deduplication or a hydration, with real
// files, the file binding store and the fingerprint service.
class AppModelDeduplicationReconciliationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    std::shared_ptr<FileProjectAudioArtifactBindingStore> files_;
    std::shared_ptr<HeldBindingStore> bindings_;
    std::unique_ptr<AppModel> model_;

    QString folder() const { return managedMixFolder(root_.path(), projectA); }
    // Covers copies in project A's folder only; for project B the last test asks the store for the
    // path.
    QString pathOf(QUuid artifact) const
    {
        return folder() + u'/' + lower(artifact) + QStringLiteral(".m4a");
    }
    QUrl urlOf(QUuid artifact) const { return QUrl::fromLocalFile(pathOf(artifact)); }

    // A failing QVERIFY returns from this helper, not from the test that called it, so the test is
    // marked as failed but runs on.
    void write(QUuid artifact) { QVERIFY(writeOwnerOnlyFile(pathOf(artifact), audioBytes)); }

    // Binds cloud file F of project A to the artifact. With no ownerProject the artifact is looked
    // for in project A's own folder; with projectB it belongs to that project, and no file written
    // by write() can stand for it.
    void bind(QUuid artifact, std::optional<QUuid> ownerProject = std::nullopt)
    {
        const Binding binding{projectA, fileF, artifact, ownerProject, audioBytes.size(), audioDigest, 5};
        QVERIFY(QCoro::waitFor(files_->saveBinding(binding)));
    }

    // Project A plays the ready mixdown of its cloud file F (artifact mixID) at revision 5.
    void arrangeReadyMixdown(QUuid hydratedFile = fileF)
    {
        // Recorded in the resolved identity below, so the identity counts as current until a test
        // raises the model's session generation.
        const quint64 session = Access::session(*model_).generation;
        const LocalAudioMixdownArtifact artifact{
            ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(mixID)), urlOf(mixID)};
        // hydratedFile reaches only the resolved identity and the hydration state; the ownership
        // and the download always name file F. Passing fileG therefore gives a mixdown made from F
        // while the cloud audio resolved is G.
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 5};
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, hydratedFile, 5, session};
            d.cloudHydration = AudioCloudHydrationState::ready(hydratedFile);
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.mixdown = LocalAudioMixdownState::ready(artifact);
            d.mixdownOwnership = AudioMixdownOwnership{projectA, 1, fileF, 5};
            d.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
            d.localProvenance = Provenance::downloadedFromCloud;
            d.download = ProjectAudioDownloadState::ready(fileF);
        });
    }

    // copies and bindings are the counts a deduplication reports. Without fromHydration, counts of
    // zero or less end the call before any lookup; with it, the check runs even for zero counts.
    void reconcile(qint64 copies, qint64 bindings, bool fromHydration)
    {
        QCoro::waitFor(Access::reconcile(*model_, copies, bindings, fromHydration));
    }

    // Checks the mixdown and its playback only. Provenance and download state differ between the
    // tests, so those that care compare them on their own.
    void verifyKept(QUuid artifact = mixID)
    {
        const ProjectMaterialsState &m = model_->materials();
        QVERIFY(m.mixdown.readyArtifact());
        QCOMPARE(m.mixdown.readyArtifact()->outputURL, urlOf(artifact));
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
    }

private Q_SLOTS:
    // Runs before each data row, so every row starts with a new model and new lookup counters,
    // though root_ itself is shared by all rows.
    void init()
    {
        QVERIFY(root_.isValid());
        auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        files_ = std::make_shared<FileProjectAudioArtifactBindingStore>(root_.path(), nullptr, fingerprints);
        bindings_ = std::make_shared<HeldBindingStore>(files_);
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        // The model sees the wrapper, and both it and the file store use one fingerprint service.
        dependencies.projectAudioArtifactBindingStore = bindings_;
        dependencies.projectAudioArtifactFingerprintService = fingerprints;
        // The same folder that pathOf() builds on, so files written by the tests lie where the
        // model expects its managed copies.
        dependencies.audioArtifactDirectory = folder();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        QVERIFY(makeOwnerOnlyFolder(root_.path(), folder()));
    }

    // The model goes first, so it no longer exists when its files are removed. Emptying the root
    // matters because several tests depend on the mixdown's file being missing, and a copy left by
    // an earlier row would hide that.
    void cleanup()
    {
        model_.reset();
        removeStoredData(root_.path());
    }

    void nothingReportedLooksAtNothing_data()
    {
        QTest::addColumn<qint64>("copies");
        QTest::addColumn<qint64>("bindings");
        QTest::newRow("zero counts") << qint64(0) << qint64(0);
        QTest::newRow("negative counts") << qint64(-2) << qint64(-1);
    }

    // The missing file gives the test its force: a check that ran would find no copy to play and
    // reset playback. An unchanged state together with zero lookups shows that the call returned
    // early.
    void nothingReportedLooksAtNothing()
    {
        QFETCH(qint64, copies);
        QFETCH(qint64, bindings);
        arrangeReadyMixdown(); // its file is missing
        reconcile(copies, bindings, false);
        QCOMPARE(bindings_->lookups, 0);
        verifyKept();
    }

    void aCopyStillBoundToItsFileIsKept_data()
    {
        QTest::addColumn<bool>("fromHydration");
        QTest::newRow("after a deduplication") << false;
        QTest::newRow("after a hydration") << true;
    }

    void aCopyStillBoundToItsFileIsKept()
    {
        QFETCH(bool, fromHydration);
        write(mixID);
        bind(mixID);
        arrangeReadyMixdown();
        // Each row has a single trigger: one removed copy with the flag off, or zero counts with
        // the flag on.
        reconcile(fromHydration ? 0 : 1, 0, fromHydration);
        // One lookup: the verification, which reads the binding again, did not run.
        QCOMPARE(bindings_->lookups, 1);
        verifyKept();
        QCOMPARE(model_->materials().localProvenance, Provenance::downloadedFromCloud);
    }

    // Only keptID is on disk and bound, while the published state still points at mixID. The
    // lookup leads to keptID, so the mixdown's URL changes to that file, playback stays ready and
    // the owner is still file F.
    void aRemovedCopyIsRestoredFromTheSurvivingBoundCopy()
    {
        // The deduplication removed the mixdown's copy and bound the file to an equal one.
        write(keptID);
        bind(keptID);
        arrangeReadyMixdown();
        reconcile(1, 1, false);
        verifyKept(keptID);
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::optional(fileF));
    }

    // The mixdown's copy is missing or the binding names another artifact: playback is reset,
    // by the verification itself or by the reconciliation after it.
    void aCopyNoLongerBoundResetsPlayback_data()
    {
        QTest::addColumn<bool>("mixPresent");
        QTest::addColumn<bool>("boundElsewhere");
        QTest::addColumn<bool>("fromHydration");
        QTest::addColumn<Provenance>("provenance");
        QTest::addColumn<QString>("message");
        // An empty message means that no log line is expected, and it also skips the upload checks
        // at the end of the test. This row loses its provenance, unlike the two below, which keep
        // downloadedFromCloud.
        QTest::newRow("copy removed, binding to it")
            << false << false << false << Provenance::unknown << QString();
        QTest::newRow("binding to another owner's artifact")
            << true << true << false << Provenance::downloadedFromCloud << invalidatedByDeduplication;
        QTest::newRow("binding to another owner's artifact, after a hydration")
            << true << true << true << Provenance::downloadedFromCloud << invalidatedByHydration;
    }

    void aCopyNoLongerBoundResetsPlayback()
    {
        QFETCH(bool, mixPresent);
        QFETCH(bool, boundElsewhere);
        QFETCH(bool, fromHydration);
        QFETCH(Provenance, provenance);
        QFETCH(QString, message);
        if (mixPresent)
            write(mixID);
        // A binding whose artifact lives with another project forms no managed URL here.
        if (boundElsewhere)
            bind(keptID, projectB);
        else
            bind(mixID);
        arrangeReadyMixdown();
        // Set beforehand so that finding it false afterwards proves the reset cleared it.
        Access::audio(*model_).uploadNeedsConfirmation = true;

        AppLogCapture log;
        reconcile(1, 0, fromHydration);
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.mixdown, LocalAudioMixdownState::idle());
        QVERIFY(!m.mixdownOwnership);
        QCOMPARE(m.playbackRecovery.kind, LocalAudioPlaybackRecoveryState::Kind::failed);
        QCOMPARE(m.localProvenance, provenance);
        // Without a download coordinator the cloud copy cannot be fetched either.
        QCOMPARE(m.download,
                 ProjectAudioDownloadState::failed(fileF, ProjectAudioDownloadFailure::storageUnavailable));
        if (!message.isEmpty()) {
            QCOMPARE(log.lines().count(message), 1);
            QVERIFY(!model_->audioUploadNeedsConfirmation());
            QCOMPARE(model_->audioUploadCapability(), std::nullopt);
        }
    }

    // Both rows must end alike: the check is put off and nothing changes, although the mixdown's
    // file is missing.
    void anUnresolvedCloudIdentityDefersTheCheck_data()
    {
        QTest::addColumn<Identity>("identity");
        QTest::newRow("none") << Identity::none;
        QTest::newRow("of an older session") << Identity::olderSession;
    }

    void anUnresolvedCloudIdentityDefersTheCheck()
    {
        QFETCH(Identity, identity);
        arrangeReadyMixdown(); // its file is missing
        model_->publishMaterials([identity](ProjectMaterialsState::Draft &d) {
            switch (identity) {
            case Identity::none:
                d.resolvedAudio.reset();
                break;
            case Identity::olderSession:
                break;
            }
        });
        // Has to come after arrangeReadyMixdown, which stored the generation of that moment: if it
        // stored 3, the session is now at 4 and the identity no longer belongs to it.
        if (identity == Identity::olderSession)
            ++Access::session(*model_).generation;
        AppLogCapture log;
        // The hydration flag gets past the early return for zero counts, so the unresolved
        // identity is what stops the lookup.
        reconcile(0, 0, true);
        QVERIFY(log.lines().contains(deferred));
        QCOMPARE(bindings_->lookups, 0);
        verifyKept();
    }

    void aHydratedFileOfAnotherOwnerLeavesTheMixdown_data()
    {
        QTest::addColumn<qint64>("ownerRevision");
        QTest::addColumn<bool>("protectedMix");
        QTest::newRow("valid mix at the current revision") << qint64(5) << true;
        QTest::newRow("mix of an older revision") << qint64(4) << false;
    }

    void aHydratedFileOfAnotherOwnerLeavesTheMixdown()
    {
        QFETCH(qint64, ownerRevision);
        QFETCH(bool, protectedMix);
        write(mixID);
        // The cloud audio resolved is G, while the mixdown belongs to F.
        arrangeReadyMixdown(fileG);
        model_->publishMaterials([ownerRevision](ProjectMaterialsState::Draft &d) {
            // The published revision is 5, so an owner at 5 is current and one at 4 is behind.
            d.mixdownOwnership->materialRevision = ownerRevision;
            d.download = ProjectAudioDownloadState::ready(fileF);
        });
        AppLogCapture log;
        reconcile(0, 0, true);
        QCOMPARE(log.lines().count(staleOwner), 1);
        QCOMPARE(bindings_->lookups, 0);
        verifyKept();
        // Playback survives in both rows; only the download state tells them apart. The current
        // mix makes it report G as not downloaded, while the older one leaves the entry for F
        // untouched.
        QCOMPARE(model_->materials().download, protectedMix ? ProjectAudioDownloadState::notDownloaded(fileG)
                                                            : ProjectAudioDownloadState::ready(fileF));
    }

    // The binding to project B's artifact would reset playback, as a row of the reset test shows,
    // so a kept mixdown means the result was dropped because the owner changed.
    void aChangedOwnerDuringTheLookupPublishesNothing()
    {
        write(mixID);
        bind(keptID, projectB);
        arrangeReadyMixdown();
        auto gate = std::make_shared<Gate>();
        bindings_->lookupGate = gate;
        AppModel *model = model_.get();
        // Started as a task rather than awaited, since the lookup cannot finish until this
        // function opens the gate.
        const TaskHandle task = startNamedTask(std::nullopt, std::nullopt, TaskIsolation::mainThread,
                                               [model](std::stop_token) -> QCoro::Task<void> {
                                                   co_await Access::reconcile(*model, 1, 0, false);
                                               });
        QVERIFY(QTest::qWaitFor([&] { return bindings_->lookups == 1; }, 5000));
        // The count of one shows that the lookup is under way and held, so this change falls
        // between the start of the reconciliation and its answer.
        ++Access::audio(*model_).uploadGeneration;
        AppLogCapture log;
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return task.isFinished(); }, 5000));
        QVERIFY(!log.lines().contains(invalidatedByDeduplication));
        verifyKept();
    }

    // A session start runs the pass over every project's managed copies; the report of a session
    // that ended while the pass ran is dropped.
    void aSessionStartDeduplicatesTheManagedCopies_data()
    {
        QTest::addColumn<bool>("sessionEnds");
        QTest::newRow("current session") << false;
        QTest::newRow("the session ends meanwhile") << true;
    }

    void aSessionStartDeduplicatesTheManagedCopies()
    {
        QFETCH(bool, sessionEnds);
        write(mixID);
        bind(mixID);
        const QString otherFolder = files_->managedArtifactDirectory(projectB);
        QVERIFY(makeOwnerOnlyFolder(root_.path(), otherFolder));
        const QString otherCopy = files_->managedArtifactURL({projectB, keptID});
        QFile file(otherCopy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(audioBytes), audioBytes.size());
        file.close();
        // Saved without size or digest, so this binding does not itself say that the copy equals
        // project A's.
        QVERIFY(QCoro::waitFor(
            files_->saveBinding({projectB, fileG, keptID, std::nullopt, std::nullopt, std::nullopt, 5})));

        auto gate = std::make_shared<Gate>();
        bindings_->deduplicationGate = gate;
        AppLogCapture log;
        QCoro::Task<void> start = model_->startSession();
        QVERIFY(QTest::qWaitFor([&] { return bindings_->deduplications == 1; }, 5000));
        // Done while the gate still holds the pass, so the session has ended before there is a
        // report to deliver.
        if (sessionEnds)
            model_->resetSessionBoundState(false);
        gate->open();
        QCoro::waitFor(std::move(start));

        // The pass ran either way: project B's copy gave way to project A's, the smaller owner.
        QVERIFY(QFileInfo::exists(pathOf(mixID)));
        QVERIFY(!QFileInfo::exists(otherCopy));
        // The outer check catches a failed read and the inner one a missing binding.
        const auto rebound = QCoro::waitFor(files_->binding(projectB, fileG));
        QVERIFY(rebound && *rebound);
        QCOMPARE((*rebound)->localArtifactID, mixID);
        QCOMPARE((*rebound)->artifactOwnerProjectID, std::optional(projectA));
        // One file was removed and one binding, that of project B's file G, was pointed at project
        // A's artifact.
        const QString report = QStringLiteral("managed audio deduplication completed copies=1 bindings=1");
        QCOMPARE(log.lines().count(report), sessionEnds ? 0 : 1);
        QCOMPARE(bindings_->deduplications, 1);
    }
};

TAVLIN_TEST(AppModelDeduplicationReconciliationTest)

} // namespace app_model_deduplication_reconciliation_test

#include "AppModelDeduplicationReconciliationTest.moc"
