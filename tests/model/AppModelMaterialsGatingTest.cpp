/*
 * Checks the answers that gate audio downloads, local mixdowns, upload settling and the
 * replacement of a local mix. Most tests write the committed materials, services and timeline
 * straight through the test access, so a row can set up a state without running the flow that
 * leads to it. Each data row carries a ModelEdit and the expected answer; the matching test builds
 * its base state where it has one, applies the edit and asks the model once. Qt Test runs init()
 * before every row, so no edit reaches the next one. Draft state goes through a materials
 * transaction instead, which shows which answers read an open draft.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_materials_gating_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelMaterialsTestAccess;
using ModelEdit = std::function<void(AppModel &)>;
using Download = ProjectAudioDownloadState;

// The reference goes to the committed state alone. Writes through it do not touch an open draft,
// which is changed only through publishMaterials().
ProjectMaterialsState &committed(AppModel &model)
{
    return Access::materials(model);
}

// The resolved cloud file G of project A in the model's current session.
void resolveG(AppModel &model)
{
    // The session generation is read at the time of the call, so the identity is current until
    // that counter moves. The number 5 matches the revision that the draft and replacement tests
    // set for project A.
    committed(model).resolvedAudio =
        ResolvedCloudAudioIdentity{projectA, fileG, 5, model.sessionGeneration()};
}

// Both services are non-null pointers to a plain int, so they may be tested for presence but never
// called through. A gate that starts using either service needs a real fake here.
void withDownloadServices(AppModel &model)
{
    Access::audio(model).downloadCoordinator = presentService<ProjectAudioDownloadCoordinator>();
    Access::audio(model).bindingStore = presentService<ProjectAudioArtifactBindingStore>();
    Access::audio(model).artifactDirectory = QStringLiteral("/tmp/tavlin-managed");
}

} // namespace

// Rows hold edits rather than finished models because data functions only describe the cases; the
// model an edit acts on is the one init() makes for that row.
class AppModelMaterialsGatingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;

private Q_SLOTS:
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        // Project A must be selected because resolveG() and most owners and revisions below name
        // it; with another selection they would count as foreign.
        model_->setSelectedProjectID(projectA);
    }

    void aResolvedIdentityCountsOnlyForTheSelectedProjectAndSession()
    {
        withDownloadServices(*model_);
        resolveG(*model_);
        QCOMPARE(model_->resolvedCloudAudioFileID(), std::optional(fileG));
        QVERIFY(model_->canStartAudioDownload());

        // Project and file still match after this step, so the answers below can turn false only
        // through the session comparison.
        committed(*model_).resolvedAudio->sessionGeneration += 1;
        QVERIFY(!model_->hasResolvedCloudAudioIdentity());
        QVERIFY(!model_->canStartAudioDownload());
        QCOMPARE(model_->canonicalAudioDownloadBaseline(fileG), Download::unavailable());

        // A draft's identity is seen by the baseline but not by the committed reads.
        QVERIFY(model_->beginMaterialsTransaction(projectA, 1));
        // The draft gets the current generation while the committed identity stays one ahead. The
        // two therefore disagree, and each answer below shows which of them it read.
        const quint64 session = model_->sessionGeneration();
        model_->publishMaterials([session](ProjectMaterialsState::Draft &d) {
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileG, 5, session};
            d.revision = ProjectMaterialsRevision{projectA, 5};
            d.setUploadAndProcessingOwner(fileG, projectA, AudioProcessingState::ready());
        });
        // The committed read still sees the stale identity and says no. The baseline reads the
        // draft, finds G and reports it as not downloaded.
        QVERIFY(!model_->hasResolvedCloudAudioIdentity());
        QCOMPARE(model_->canonicalAudioDownloadBaseline(fileG), Download::notDownloaded(fileG));
    }

    // Each edit is applied on top of present services and a resolved file G, so a refused row
    // breaks a setup that would otherwise be allowed.
    void canStartAudioDownload_data()
    {
        QTest::addColumn<ModelEdit>("edit");
        QTest::addColumn<bool>("allowed");
        // A failed hydration and a failed download of the same file both leave the start open, so
        // a lost connection can be retried.
        QTest::newRow("other hydration failures pass") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
            committed(m).download =
                Download::failed(fileG, ProjectAudioDownloadFailure::connectionUnavailable);
        }) << true;
        QTest::newRow("authentication required") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::authenticationRequired);
        }) << false;
        // The finished download is for F while the resolved file is G. It still blocks a start, so
        // a ready state is not ignored for naming another file.
        QTest::newRow("ready for another file")
            << ModelEdit([](AppModel &m) { committed(m).download = Download::ready(fileF); }) << false;
        QTest::newRow("no binding store")
            << ModelEdit([](AppModel &m) { Access::audio(m).bindingStore.reset(); }) << false;
        // Clearing the field directly leaves the resolved identity of project A in place, so the
        // missing selection alone has to refuse.
        QTest::newRow("no project") << ModelEdit([](AppModel &m) {
            Access::projects(m).selectedProjectID.reset();
        }) << false;
    }

    void canStartAudioDownload()
    {
        QFETCH(ModelEdit, edit);
        QFETCH(bool, allowed);
        withDownloadServices(*model_);
        resolveG(*model_);
        // The edit runs last so that it can take away a service or overwrite a state that the
        // lines above put in place.
        edit(*model_);
        QCOMPARE(model_->canStartAudioDownload(), allowed);
    }

    void canonicalAudioDownloadBaseline_data()
    {
        QTest::addColumn<ModelEdit>("edit");
        QTest::addColumn<std::optional<QUuid>>("file");
        QTest::addColumn<Download>("baseline");
        const ModelEdit services = [](AppModel &m) {
            withDownloadServices(m);
            resolveG(m);
        };
        QTest::newRow("everything in place")
            << services << std::optional(fileG) << Download::notDownloaded(fileG);
        // Without a file the question is about whichever file is resolved, so the answer names G.
        // Asking for F in the next row gives unavailable, because F is not the resolved file.
        QTest::newRow("any file") << services << std::optional<QUuid>() << Download::notDownloaded(fileG);
        QTest::newRow("another file") << services << std::optional(fileF) << Download::unavailable();
        QTest::newRow("no resolved audio")
            << ModelEdit(withDownloadServices) << std::optional(fileG) << Download::unavailable();
        // The identity is good here, so the missing folder is reported as a failure that names G,
        // not as unavailable.
        QTest::newRow("no artifact folder")
            << ModelEdit([services](AppModel &m) {
                   services(m);
                   Access::audio(m).artifactDirectory.reset();
               })
            << std::optional(fileG)
            << Download::failed(fileG, ProjectAudioDownloadFailure::storageUnavailable);
        // No service is installed by this row and the identity belongs to project B. Were the
        // folder checked before the identity, the result would be the storage failure of the row
        // above.
        QTest::newRow("a stale project wins over missing services") << ModelEdit([](AppModel &m) {
            resolveG(m);
            committed(m).resolvedAudio->projectID = projectB;
        }) << std::optional(fileG) << Download::unavailable();
    }

    void canonicalAudioDownloadBaseline()
    {
        QFETCH(ModelEdit, edit);
        QFETCH(std::optional<QUuid>, file);
        QFETCH(Download, baseline);
        edit(*model_);
        QCOMPARE(model_->canonicalAudioDownloadBaseline(file), baseline);
    }

    void canStartLocalAudioMixdown_data()
    {
        QTest::addColumn<ModelEdit>("edit");
        QTest::addColumn<bool>("allowed");
        // The generation argument is an offset to the model's current timeline generation: 0 gives
        // an owner that matches, 1 gives one that does not. Hydration is syncing, so unlike the
        // first row these cases depend on the owner.
        const auto owner = [](quint64 generation, std::optional<QUuid> file) {
            return ModelEdit([generation, file](AppModel &m) {
                committed(m).cloudHydration = AudioCloudHydrationState::syncing();
                committed(m).mixdownOwnership =
                    AudioMixdownOwnership{projectA, m.timelineGeneration() + generation, file, {}};
            });
        };
        QTest::newRow("empty hydration, no owner")
            << ModelEdit([](AppModel &m) { committed(m).cloudHydration = AudioCloudHydrationState::empty(); })
            << true;
        QTest::newRow("this timeline's unbound mixdown") << owner(0, std::nullopt) << true;
        QTest::newRow("an earlier timeline's mixdown") << owner(1, std::nullopt) << false;
        // The generation matches as in the allowed row; the file already set in the owner is what
        // refuses it.
        QTest::newRow("a mixdown already bound") << owner(0, fileF) << false;
        // Hydration is empty here and in the next row, which alone would allow a mixdown. The
        // refusal therefore comes from the loading preview here and from the resolved identity
        // there.
        QTest::newRow("timeline still loading") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration = AudioCloudHydrationState::empty();
            Access::timeline(m).previewState = TimelinePreviewState::loading(QStringLiteral("a.fcpxml"));
        }) << false;
        QTest::newRow("resolved cloud audio") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration = AudioCloudHydrationState::empty();
            resolveG(m);
        }) << false;
    }

    void canStartLocalAudioMixdown()
    {
        QFETCH(ModelEdit, edit);
        QFETCH(bool, allowed);
        // The loaded preview is the base for all rows and must come before the edit, or the
        // loading row would be overwritten.
        Access::timeline(*model_).previewState = TimelinePreviewState::loaded(TimelinePreview{});
        edit(*model_);
        QCOMPARE(model_->canStartLocalAudioMixdown(), allowed);
    }

    void isAudioUploadSettled_data()
    {
        QTest::addColumn<ModelEdit>("edit");
        QTest::addColumn<bool>("settled");
        // This base counts as settled by itself. The two rows that build on it each add one flag,
        // and that flag alone turns the answer to false.
        const ModelEdit nothingStarted = [](AppModel &m) {
            committed(m).cloudHydration = AudioCloudHydrationState::empty();
            committed(m).revision = ProjectMaterialsRevision{projectA, 1};
        };
        QTest::newRow("nothing started") << nothingStarted << true;
        QTest::newRow("a prepared upload") << ModelEdit([nothingStarted](AppModel &m) {
            nothingStarted(m);
            Access::gating(m).hasAudioUploadCapability = true;
        }) << false;
        QTest::newRow("waiting for confirmation") << ModelEdit([nothingStarted](AppModel &m) {
            nothingStarted(m);
            Access::audio(m).uploadNeedsConfirmation = true;
        }) << false;
        // Settled does not mean processed: a pending state is enough once the file is ready in the
        // cloud and the processing belongs to the selected project. The next row differs only in
        // leaving the processing state unset, and is not settled.
        QTest::newRow("pending with the service") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration = AudioCloudHydrationState::ready(fileG);
            committed(m).processingProjectID = projectA;
            committed(m).processing = AudioProcessingState::pending();
        }) << true;
        QTest::newRow("idle processing") << ModelEdit([](AppModel &m) {
            committed(m).cloudHydration = AudioCloudHydrationState::ready(fileG);
            committed(m).processingProjectID = projectA;
        }) << false;
        QTest::newRow("an open draft counts") << ModelEdit([](AppModel &m) {
            // A failing QVERIFY returns from this lambda only, so the test would still go on to
            // its comparison. The committed state is left alone, so a settled answer has to come
            // from the draft.
            QVERIFY(m.beginMaterialsTransaction(projectA, 1));
            m.publishMaterials([](ProjectMaterialsState::Draft &d) {
                d.cloudHydration = AudioCloudHydrationState::processing(fileG);
                d.setUploadAndProcessingOwner(fileG, projectA, AudioProcessingState::uploaded());
            });
        }) << true;
    }

    void isAudioUploadSettled()
    {
        QFETCH(ModelEdit, edit);
        QFETCH(bool, settled);
        edit(*model_);
        QCOMPARE(model_->isAudioUploadSettled(), settled);
    }

    // The cloud side is fixed at file G and revision 5. A mix is protected when its owner names a
    // different file at that same revision: F at 5 is, F at 4 and G at 5 are not.
    void aMixdownBoundToAnEarlierFileIsProtected_data()
    {
        QTest::addColumn<QUuid>("ownerFile");
        QTest::addColumn<qint64>("ownerRevision");
        QTest::addColumn<bool>("protectedReplacement");
        QTest::newRow("earlier file, same revision") << fileF << qint64(5) << true;
        QTest::newRow("one revision apart") << fileF << qint64(4) << false;
        QTest::newRow("bound to the current file") << fileG << qint64(5) << false;
    }

    void aMixdownBoundToAnEarlierFileIsProtected()
    {
        QFETCH(QUuid, ownerFile);
        QFETCH(qint64, ownerRevision);
        QFETCH(bool, protectedReplacement);
        // The folder is deleted when this object goes out of scope, so it has to live until the
        // model has been asked.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mix.m4a"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("audio") == 5);
        // Closing flushes the five bytes, so the file has its content on disk before the mix
        // refers to it.
        out.close();
        ProjectMaterialsState &m = committed(*model_);
        m.mixdown = readyMix(QUrl::fromLocalFile(path));
        m.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        m.mixdownOwnership = AudioMixdownOwnership{projectA, 0, ownerFile, ownerRevision};
        m.revision = ProjectMaterialsRevision{projectA, 5};
        resolveG(*model_);
        QCOMPARE(model_->protectedLocalAudioReplacement(), protectedReplacement);
    }
};

TAVLIN_TEST(AppModelMaterialsGatingTest)

} // namespace app_model_materials_gating_test

#include "AppModelMaterialsGatingTest.moc"
