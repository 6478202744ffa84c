/*
 * Runs the model's download of resolved cloud audio against a service process and follows it to
 * the file on disk, the stored binding and the published state. The service and its two uploaded
 * files serve all the tests, while the folder, the stores and the model are rebuilt for each one.
 * Tests interfere through gates, service faults or direct changes to the model, then start the
 * download and wait for its task. Several let the project, the session or a generation move on and
 * check that outdated results are dropped. The last ones leave the transfer out and check which
 * resolved audio survives a refresh.
 */
#include "AppModelCanonicalDownloadTestAccess.h"
#include "DevCloudProcess.h"
#include "FakeSessionServices.h"
#include "HeldBindingStore.h"
#include "ManagedMixFolder.h"
#include "MaterialsFixtures.h"

#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/UploadOperations.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/ProjectAudioDownloadCoordinator.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_canonical_download_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelCanonicalDownloadTestAccess;
using Binding = ProjectAudioArtifactBinding;
using DownloadState = ProjectAudioDownloadState;
using DownloadFailure = ProjectAudioDownloadFailure;
using Generation = AppModel::Generation;

// Gives the same bytes in each run: 5, 18, 31 and so on. As 251 is prime, the pattern repeats
// every 251 bytes and does not line up with blocks whose size is a power of two, so a block that
// was lost or misplaced would show in the comparison.
QByteArray audioBytes(int size)
{
    // The buffer starts uninitialised, so the loop has to write each index before the bytes are
    // used.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + 5) % 251);
    return bytes;
}

// Names the step at which a run is held while the test changes the project.
enum class Intervention { none, holdToken, holdSave };

} // namespace

} // namespace app_model_canonical_download_test
// The macro has to stand at global scope, which is why the namespace is closed and opened again
// around it. It also has to come before the tests that use the type in addColumn and QFETCH.
Q_DECLARE_METATYPE(app_model_canonical_download_test::Intervention)

namespace app_model_canonical_download_test {

// The download of the resolved cloud audio against the stand-in service, into a temporary
// managed folder, with the file binding store and the fingerprint service.
class AppModelCanonicalDownloadTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    std::shared_ptr<NetworkSession> network_;
    QString token_;
    QUuid project_;
    QUuid file_;
    QUuid largeFile_;
    const QByteArray audio_ = audioBytes(1000);
    // At 4 MiB the transfer is long enough for a cancel to land between two progress reports,
    // which 1000 bytes would hardly allow.
    const QByteArray large_ = audioBytes(4 * 1024 * 1024);

    std::unique_ptr<QTemporaryDir> root_;
    std::shared_ptr<ScriptedTokenStore> tokens_;
    std::shared_ptr<FileProjectAudioArtifactBindingStore> files_;
    // Wraps files_ and is the store the model gets, so a test can hold, fail or alter its work.
    // The checks read from files_ directly and see what was really stored.
    std::shared_ptr<HeldBindingStore> bindings_;
    std::unique_ptr<AppModel> model_;

    QString folder() const { return managedMixFolder(root_->path(), project_); }
    // Has to give the name the download writes, the file ID in lower case with .m4a in the
    // project's folder. Otherwise the check that no file exists would pass by looking in the wrong
    // place.
    QString audioPath(QUuid file) const { return folder() + u'/' + lower(file) + QStringLiteral(".m4a"); }

    // A failed read and an absent binding both come back as nullopt.
    std::optional<Binding> stored(QUuid file)
    {
        auto found = QCoro::waitFor(files_->binding(project_, file));
        return found ? *found : std::nullopt;
    }

    // The project shows file as its resolved cloud audio at revision 5.
    void resolve(QUuid file)
    {
        ProjectMaterialsState &m = Access::materials(*model_);
        m.revision = ProjectMaterialsRevision{project_, 5};
        // The resolved audio repeats the revision and carries the model's session generation.
        // Later tests make it outdated by changing one of these values.
        m.resolvedAudio = ResolvedCloudAudioIdentity{project_, file, 5, model_->sessionGeneration()};
        m.download = DownloadState::notDownloaded(file);
        m.processingProjectID = project_;
        m.processing = AudioProcessingState::processing();
    }

    // Waits for the task the model holds at the time of the call, so it has to follow the start of
    // the run.
    void finish()
    {
        const TaskHandle task = model_->projectAudioDownloadTask();
        QCoro::waitFor(task.waitForFinished());
        // Progress tasks queued by the transfer run after it.
        QCoreApplication::processEvents();
    }

    const DownloadState &download() const { return model_->materials().download; }

private Q_SLOTS:
    // The project and both files are created through the service, so the tests download files that
    // it really holds under the IDs it gave them.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        network_ = DevCloudClient::session(*cloud_);
        const QByteArray token = cloud_->accessToken();
        token_ = QString::fromUtf8(token);
        const QString project = cloud_->createProject(token, QStringLiteral("Download"));
        project_ = QUuid::fromString(project);
        const auto upload = [&](const QString &name, const QByteArray &bytes) {
            return QUuid::fromString(
                cloud_->uploadFile(token, project, name, QStringLiteral("audio/mp4"), bytes));
        };
        file_ = upload(QStringLiteral("mix.m4a"), audio_);
        largeFile_ = upload(QStringLiteral("long.m4a"), large_);
        // An answer that is not a UUID parses to a null one. Stopping here keeps the tests from
        // asking for a file that was never stored.
        QVERIFY(!file_.isNull() && !largeFile_.isNull());
    }

    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        // Limits the folder to its owner before the binding store and the coordinator are given
        // it.
        QVERIFY(QFile::setPermissions(root_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = token_;
        // One fingerprint service goes to both the binding store and the model, so the two work
        // out digests in the same way.
        auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        files_ = std::make_shared<FileProjectAudioArtifactBindingStore>(root_->path(), nullptr, fingerprints);
        bindings_ = std::make_shared<HeldBindingStore>(files_);

        APIClient client;
        client.baseURL = cloud_->baseUrl();
        client.transport = std::make_shared<URLSessionTransport>(network_);
        // The model's general API client is a fake. The download itself goes over the network,
        // through the coordinator set up below.
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        // The coordinator gets the same root as the binding store, so the bindings describe files
        // below the folder in which the downloads land.
        dependencies.projectAudioDownloadCoordinator = std::make_shared<ProjectAudioDownloadCoordinator>(
            std::make_shared<LiveProjectAudioDownloadAPI>(client),
            std::make_shared<URLSessionPresignedAudioDownloadTransport>(network_), root_->path());
        dependencies.projectAudioArtifactBindingStore = bindings_;
        dependencies.projectAudioArtifactFingerprintService = fingerprints;
        dependencies.audioArtifactDirectory = folder();
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(project_);
        resolve(file_);
    }

    void cleanup()
    {
        model_.reset();
        // A fault the test did not use up would otherwise strike the next test's download.
        QVERIFY(cloud_->clearFaults());
    }

    // Follows one complete download and checks it in three places: the bytes on disk, the stored
    // binding and the published materials.
    void downloadsBindsAndPublishesTheLocalAudio()
    {
        QList<qint64> received;
        // Collects the byte count at each change while the download runs. The list must contain
        // the full 1000 and never fall.
        connect(model_.get(), &AppModel::changed, this, [&] {
            if (download().kind == DownloadState::Kind::downloading)
                received << download().progress.receivedBytes;
        });
        // A ready download is fetched again and ends ready once more.
        Access::materials(*model_).download = DownloadState::ready(file_);

        model_->startCanonicalAudioDownload();
        // The start publishes this state before it returns, with nothing received and the total
        // still unknown.
        QCOMPARE(download(), DownloadState::downloading(file_, {0, std::nullopt}));
        finish();

        QVERIFY(received.contains(qint64(audio_.size())));
        QVERIFY(std::is_sorted(received.begin(), received.end()));
        QFile written(audioPath(file_));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), audio_);

        // Worked out from the source bytes and not by the fingerprint service, so the stored
        // digest is checked independently.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(audio_, QCryptographicHash::Sha256).toHex());
        // The binding ties the file to what was fetched: 1000 bytes, their digest and revision 5,
        // the one the audio was resolved at.
        QCOMPARE(stored(file_),
                 std::optional(Binding{project_, file_, file_, std::nullopt, audio_.size(), digest, 5}));

        const ProjectMaterialsState &m = model_->materials();
        const QUrl url = QUrl::fromLocalFile(audioPath(file_));
        QCOMPARE(m.download, DownloadState::ready(file_));
        // QVERIFY leaves the test on failure, so the lines below dereference the artifact only
        // when there is one.
        QVERIFY(m.mixdown.readyArtifact());
        QCOMPARE(m.mixdown.readyArtifact()->artifact,
                 ArtifactRef::artifact(QStringLiteral("mixdown/") + lower(file_)));
        QCOMPARE(m.mixdown.readyArtifact()->outputURL, url);
        QCOMPARE(m.mixdownOwnership,
                 std::optional(AudioMixdownOwnership{project_, model_->timelineGeneration(), file_, 5}));
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(m.recoveryArtifactURL, std::optional(url));
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::downloadedFromCloud);
        // The waveform identity has to repeat the size and digest of the binding, or the two would
        // describe different audio.
        QCOMPARE(m.exactWaveformIdentity,
                 std::optional(ExactLocalAudioWaveformIdentity{project_, file_, url, audio_.size(), digest}));
        QVERIFY(model_->projectAudioDownloadTask().isFinished());
    }

    // Cancels from within a progress report, when some bytes have arrived but the run has not
    // finished. What the run still does after that must leave neither a file nor a binding nor a
    // ready mix.
    void aCancelledDownloadLeavesNoFileAndNoBinding()
    {
        resolve(largeFile_);
        bool cancelled = false;
        connect(model_.get(), &AppModel::changed, this, [&] {
            if (!cancelled && download().kind == DownloadState::Kind::downloading &&
                download().progress.receivedBytes > 0) {
                // Set before the call, because a cancel can emit changed and enter this handler
                // again. A second cancel would raise the generation twice and break the check for
                // started + 1.
                cancelled = true;
                model_->cancelProjectAudioDownload(false);
            }
        });
        model_->startCanonicalAudioDownload();
        // Read after the start, so that the difference of one counts the cancel alone.
        const Generation started = model_->projectAudioDownloadGeneration();
        QVERIFY(QTest::qWaitFor([&] { return cancelled; }, 20000));
        QCOMPARE(download(), DownloadState::failed(largeFile_, DownloadFailure::superseded));
        QCOMPARE(model_->projectAudioDownloadGeneration(), started + 1);
        finish();
        // Leaves time for a late publication to show up before the state is compared once more.
        QTest::qWait(50);

        QCOMPARE(download(), DownloadState::failed(largeFile_, DownloadFailure::superseded));
        QVERIFY(!QFile::exists(audioPath(largeFile_)));
        QCOMPARE(stored(largeFile_), std::nullopt);
        QVERIFY(!model_->materials().mixdown.readyArtifact());
    }

    // A project change while the run waits: nothing published, and nothing persisted unless the
    // binding was already being written.
    void aStaleRunPublishesNothing_data()
    {
        QTest::addColumn<Intervention>("held");
        QTest::addColumn<bool>("bindingStays");
        QTest::newRow("during the token read") << Intervention::holdToken << false;
        QTest::newRow("during the binding save") << Intervention::holdSave << true;
    }
    void aStaleRunPublishesNothing()
    {
        QFETCH(Intervention, held);
        QFETCH(bool, bindingStays);
        auto gate = std::make_shared<Gate>();
        if (held == Intervention::holdToken)
            tokens_->readGate = gate;
        else
            bindings_->saveGate = gate;
        bool passed = false;
        connect(model_.get(), &AppModel::changed, this, [&] { passed = true; });

        model_->startCanonicalAudioDownload();
        // Waits until the chosen step has been reached, so the project change falls within it and
        // not before. The save comes after the whole transfer and therefore gets the longer limit.
        if (held == Intervention::holdToken)
            QVERIFY(QTest::qWaitFor([&] { return tokens_->reads == 1; }));
        else
            QVERIFY(QTest::qWaitFor([&] { return bindings_->saves == 1; }, 20000));
        QTest::qWait(50);
        model_->setSelectedProjectID(projectB);
        // Cleared after the project change, which can emit changed itself. From here on a signal
        // could come just from the stale run.
        passed = false;
        gate->open();
        finish();
        QTest::qWait(50);

        QVERIFY(!passed);
        // The run published downloading when it started. Once the project has changed it may
        // replace that with neither ready nor failed.
        QCOMPARE(download().kind, DownloadState::Kind::downloading);
        QVERIFY(!model_->materials().mixdown.readyArtifact());
        // A save that had begun is allowed to complete, so the second row finds its binding even
        // though nothing was published.
        QCOMPARE(stored(file_).has_value(), bindingStays);
    }

    // A row brings about its failure either through a service fault, given as a path pattern and a
    // kind, or through arrange, which changes the binding store. Rows of the second sort leave the
    // pattern empty.
    void aFailedRunEndsInItsTypedFailure_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::function<void(AppModel &)>>("arrange");
        QTest::addColumn<DownloadFailure>("failure");
        QTest::addColumn<QString>("log");
        const std::function<void(AppModel &)> nothing = [](AppModel &) {};
        // A refusal by the service keeps its status in the log, and the status decides the
        // failure: 503 counts as a connection problem, 404 as an invalid state of the server.
        QTest::newRow("service unavailable") << "*/audio-url"
                                             << "503" << nothing << DownloadFailure::connectionUnavailable
                                             << "canonical audio download failed api=httpStatus(503)";
        QTest::newRow("file not found") << "*/audio-url"
                                        << "404" << nothing << DownloadFailure::invalidServerState
                                        << "canonical audio download failed api=httpStatus(404)";
        // A transfer that breaks off carries no API status, so it is logged as a local failure,
        // like the two storage rows below.
        QTest::newRow("dropped transfer") << "/_transfer/*/audio"
                                          << "drop" << nothing << DownloadFailure::connectionUnavailable
                                          << "canonical audio download failed locally";
        QTest::newRow("read-back digest differs")
            << QString() << QString() << std::function<void(AppModel &)>([this](AppModel &) {
                   // Has the 64 characters of a SHA-256 digest in hex but not the value worked out
                   // for the audio. The save succeeds, and the run must still fail when it reads
                   // the binding back.
                   bindings_->readBackDigest = QString(64, u'0');
               })
            << DownloadFailure::storageUnavailable << "canonical audio download failed locally";
        QTest::newRow("binding save fails")
            << QString() << QString()
            << std::function<void(AppModel &)>([this](AppModel &) { bindings_->failSaves = true; })
            << DownloadFailure::storageUnavailable << "canonical audio download failed locally";
    }
    void aFailedRunEndsInItsTypedFailure()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, fault);
        QFETCH(std::function<void(AppModel &)>, arrange);
        QFETCH(DownloadFailure, failure);
        QFETCH(QString, log);
        if (!pattern.isEmpty())
            QVERIFY(cloud_->addFault(pattern, fault, 1));
        arrange(*model_);
        // Set up before the start, so that it catches the line the run logs.
        AppLogCapture capture;
        model_->startCanonicalAudioDownload();
        finish();
        QCOMPARE(download(), DownloadState::failed(file_, failure));
        QVERIFY2(capture.lines().contains(log), qPrintable(capture.lines().join(u'\n')));
        QVERIFY(!model_->materials().mixdown.readyArtifact());
        // No trace of a cloud download may remain, although in the storage rows the bytes had
        // already arrived when the run failed.
        QCOMPARE(model_->materials().localProvenance, MaterialsLocalAudioProvenance::unknown);
    }

    // A missing token is a matter for the session and not for the download. The kind is recorded
    // at each change, so that a failed state would be caught even if another replaced it before
    // the end.
    void aMissingTokenClearsTheSessionInsteadOfFailing()
    {
        tokens_->token.reset();
        QList<DownloadState::Kind> seen;
        connect(model_.get(), &AppModel::changed, this, [&] { seen << download().kind; });
        model_->startCanonicalAudioDownload();
        finish();
        // The session may change after the download task has ended, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&] { return model_->sessionState() == SessionState::unauthorized(); }));
        QVERIFY(!seen.contains(DownloadState::Kind::failed));
        QVERIFY(model_->projectAudioDownloadTask().isFinished());
    }

    void aRefusedStartChangesNothing_data()
    {
        QTest::addColumn<std::function<void(AppModel &)>>("arrange");
        QTest::newRow("already downloading") << std::function<void(AppModel &)>([this](AppModel &model) {
            Access::materials(model).download = DownloadState::downloading(file_, {10, 1000});
        });
        QTest::newRow("sign-in needed") << std::function<void(AppModel &)>([](AppModel &model) {
            Access::materials(model).cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::authenticationRequired);
        });
        QTest::newRow("no project") << std::function<void(AppModel &)>(
            [](AppModel &model) { model.setSelectedProjectID(std::nullopt); });
        // Raising the copy by one makes it differ from the model's session generation. Resolved
        // audio counts just for the session it was resolved in.
        QTest::newRow("resolved in an earlier session") << std::function<void(AppModel &)>(
            [](AppModel &model) { ++Access::materials(model).resolvedAudio->sessionGeneration; });
    }
    // A refusal is silent: no signal, the same state, the same generation and no task left
    // running. Raising the generation here would make a download that is already running look
    // stale.
    void aRefusedStartChangesNothing()
    {
        QFETCH(std::function<void(AppModel &)>, arrange);
        arrange(*model_);
        const DownloadState before = download();
        const Generation generation = model_->projectAudioDownloadGeneration();
        // Attached after arrange, because deselecting the project can emit changed as well and
        // would be counted.
        QSignalSpy changes(model_.get(), &AppModel::changed);
        model_->startCanonicalAudioDownload();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(download(), before);
        QCOMPARE(model_->projectAudioDownloadGeneration(), generation);
        QVERIFY(model_->projectAudioDownloadTask().isFinished());
    }

    // Each row takes away one of the things a download needs to keep its file: the coordinator,
    // the folder or the binding store.
    void aStartWithoutStorageFailsWithoutATask_data()
    {
        QTest::addColumn<std::function<void(AppModel &)>>("arrange");
        QTest::newRow("no coordinator") << std::function<void(AppModel &)>(
            [](AppModel &model) { Access::audio(model).downloadCoordinator.reset(); });
        QTest::newRow("no folder") << std::function<void(AppModel &)>(
            [](AppModel &model) { Access::audio(model).artifactDirectory.reset(); });
        QTest::newRow("no binding store") << std::function<void(AppModel &)>(
            [](AppModel &model) { Access::audio(model).bindingStore.reset(); });
    }
    // Unlike a refused start, this one is reported: the state is failed as soon as the call
    // returns. No run was begun, so the generation stays as it was and no task is left to wait
    // for.
    void aStartWithoutStorageFailsWithoutATask()
    {
        QFETCH(std::function<void(AppModel &)>, arrange);
        arrange(*model_);
        const Generation generation = model_->projectAudioDownloadGeneration();
        model_->startCanonicalAudioDownload();
        QCOMPARE(download(), DownloadState::failed(file_, DownloadFailure::storageUnavailable));
        QCOMPARE(model_->projectAudioDownloadGeneration(), generation);
        QVERIFY(model_->projectAudioDownloadTask().isFinished());
    }

    // The provenance is set first, so that its return to unknown shows the reset at work. No
    // download is running here; the reset takes effect all the same.
    void aCancelWithResetForgetsTheCloudAudio()
    {
        Access::materials(*model_).localProvenance = MaterialsLocalAudioProvenance::downloadedFromCloud;
        model_->cancelProjectAudioDownload(true);
        const ProjectMaterialsState &m = model_->materials();
        QVERIFY(!m.resolvedAudio);
        QCOMPARE(m.download, DownloadState::unavailable());
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
    }

    // Four reports of 100, 300, 200 and 300 bytes lead to three changes showing 100, 300 and 300.
    // The 200 never appears, since a late report must not move the progress back.
    void progressNeverGoesBackwards()
    {
        QList<qint64> shown;
        connect(model_.get(), &AppModel::changed, this, [&] { shown << download().progress.receivedBytes; });
        for (const qint64 bytes : {100, 300, 200, 300})
            Access::publishProgress(*model_, project_, file_, {bytes, 1000});
        QCOMPARE(shown, (QList<qint64>{100, 300, 300}));

        // A report for the project that is no longer selected is dropped.
        model_->setSelectedProjectID(projectB);
        // Emptied after the project change, so that signals from the change itself are not taken
        // for progress.
        shown.clear();
        Access::publishProgress(*model_, project_, file_, {900, 1000});
        QVERIFY(shown.isEmpty());
    }

    // The previously resolved audio after an in-place refresh that resolved none.
    void keepsTheResolvedAudio_data()
    {
        QTest::addColumn<std::optional<bool>>("restored");
        QTest::addColumn<DownloadState>("before");
        QTest::addColumn<std::optional<FileLifecycleStatus>>("lifecycle");
        QTest::addColumn<DownloadState>("download");
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        // Finding the bound file again is enough to make the download ready, even though it was
        // unavailable before.
        QTest::newRow("bound audio restored, no lifecycle")
            << std::optional(true) << DownloadState::unavailable() << std::optional<FileLifecycleStatus>()
            << DownloadState::ready(file_) << AudioCloudHydrationState::ready(file_);
        // A download that was ready stays ready when nothing is restored. The failed lifecycle
        // shows in the hydration, which becomes degraded and not ready.
        QTest::newRow("not restored, already downloaded, failed lifecycle")
            << std::optional(false) << DownloadState::ready(file_)
            << std::optional(FileLifecycleStatus::failed) << DownloadState::ready(file_)
            << AudioCloudHydrationState::degraded(file_);
        // With nothing restored and no ready download to keep, the old failure gives way to
        // notDownloaded. The file is merely uploaded, so its hydration counts as processing.
        QTest::newRow("not restored, processing")
            << std::optional(false) << DownloadState::failed(file_, DownloadFailure::superseded)
            << std::optional(FileLifecycleStatus::uploaded) << DownloadState::notDownloaded(file_)
            << AudioCloudHydrationState::processing(file_);
    }
    void keepsTheResolvedAudio()
    {
        QFETCH(std::optional<bool>, restored);
        QFETCH(DownloadState, before);
        QFETCH(std::optional<FileLifecycleStatus>, lifecycle);
        QFETCH(DownloadState, download);
        QFETCH(AudioCloudHydrationState, hydration);
        // Answers at once in place of a search for the bound local file. Each row sets restored,
        // so the dereference is valid.
        Access::choice(*model_).boundLocalAudioRestorer =
            [restored](QUuid, std::optional<QUuid>, bool) -> QCoro::Task<bool> { co_return *restored; };
        ProjectMaterialsState &m = Access::materials(*model_);
        m.download = before;
        m.lifecycle = lifecycle;
        // Recovery is on offer beforehand, so the default state at the end shows that keeping the
        // audio withdrew the offer.
        Access::content(*model_).existingAudioRecoveryState.kind =
            ExistingAudioRecoveryState::Kind::available;

        // The 5 matches the revision the audio was resolved at in init; the next test shows what
        // happens when the revision moves on during the call.
        const std::optional<QUuid> kept = QCoro::waitFor(Access::keep(*model_, project_, 5));
        QCOMPARE(kept, std::optional(file_));
        QCOMPARE(model_->materials().download, download);
        QCOMPARE(model_->materials().cloudHydration, hydration);
        QCOMPARE(model_->existingAudioRecoveryState(), ExistingAudioRecoveryState{});
    }

    // A change in before is there when the call begins, and the recovery offer stays open. A
    // change in during comes while the restorer runs; by then the offer has been withdrawn, and it
    // stays closed although nothing is kept.
    void keepsNothingThatNoLongerStands_data()
    {
        QTest::addColumn<std::function<void(AppModel &)>>("before");
        QTest::addColumn<std::function<void(AppModel &)>>("during");
        QTest::addColumn<bool>("recoveryClosed");
        const std::function<void(AppModel &)> nothing = [](AppModel &) {};
        QTest::newRow("nothing resolved") << std::function<void(AppModel &)>([](AppModel &model) {
            Access::materials(model).resolvedAudio.reset();
        }) << nothing << false;
        QTest::newRow("resolved in an earlier session")
            << std::function<void(AppModel &)>(
                   [](AppModel &model) { ++Access::materials(model).resolvedAudio->sessionGeneration; })
            << nothing << false;
        QTest::newRow("an upload started meanwhile")
            << nothing << std::function<void(AppModel &)>([](AppModel &model) {
                   ++Access::audio(model).uploadGeneration;
               })
            << true;
        QTest::newRow("a new hydration meanwhile")
            << nothing << std::function<void(AppModel &)>([](AppModel &model) {
                   ++Access::audio(model).cloudHydrationGeneration;
               })
            << true;
        // The call works for revision 5. Once the materials stand at 6, what it restored no longer
        // belongs to them.
        QTest::newRow("the revision moved on")
            << nothing << std::function<void(AppModel &)>([this](AppModel &model) {
                   Access::materials(model).revision = ProjectMaterialsRevision{project_, 6};
               })
            << true;
    }
    void keepsNothingThatNoLongerStands()
    {
        QFETCH(std::function<void(AppModel &)>, before);
        QFETCH(std::function<void(AppModel &)>, during);
        QFETCH(bool, recoveryClosed);
        AppModel &model = *model_;
        // Makes the change while the call is waiting for the restorer and then reports success. A
        // restored file alone must not be enough: the conditions have to hold after the wait as
        // well.
        Access::choice(model).boundLocalAudioRestorer = [&model, during](QUuid, std::optional<QUuid>,
                                                                         bool) -> QCoro::Task<bool> {
            during(model);
            co_return true;
        };
        Access::content(model).existingAudioRecoveryState.kind = ExistingAudioRecoveryState::Kind::available;
        before(model);
        // Taken after before has run, so the comparison shows that the call itself changed neither
        // the download nor the hydration.
        const ProjectAudioDownloadState download = model.materials().download;
        const AudioCloudHydrationState hydration = model.materials().cloudHydration;

        const std::optional<QUuid> kept = QCoro::waitFor(Access::keep(model, project_, 5));
        QCOMPARE(kept, std::nullopt);
        QCOMPARE(model.materials().download, download);
        QCOMPARE(model.materials().cloudHydration, hydration);
        QCOMPARE(model.existingAudioRecoveryState().kind, recoveryClosed
                                                              ? ExistingAudioRecoveryState::Kind::unavailable
                                                              : ExistingAudioRecoveryState::Kind::available);
    }
};

TAVLIN_TEST(AppModelCanonicalDownloadTest)

} // namespace app_model_canonical_download_test

#include "AppModelCanonicalDownloadTest.moc"
