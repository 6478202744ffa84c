/*
 * Runs the step that applies a service lifecycle to a project's cloud audio, and the settlement of
 * a loading generator availability, then compares the materials the model publishes. The tests
 * start from build(), which makes a fresh model and replaces its local audio check with a restorer
 * that counts calls and waits for a one-shot answer. A test can leave that answer open, change the
 * model while the step waits, and then let the step finish. The generations handed to the step
 * come from Access::current, so capturing them early makes them stale once the model moves on.
 */
#include "AppModelCloudAudioLifecycleTestAccess.h"
#include "CountingContentReads.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/OneShot.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_cloud_audio_lifecycle_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

using Access = AppModelCloudAudioLifecycleTestAccess;
using Availability = ScenarioGenerationAvailabilityState;
using Hydration = AudioCloudHydrationState;
using Lifecycle = FileLifecycleStatus;

// What moves the model on while the step waits for the local audio check.
enum class Change { none, upload, hydration, session, project };

// Shared by build() and the expected values. The identifiers are random, so a comparison succeeds
// when the model still holds these very pins and not an equal-looking set made elsewhere.
const ScenarioGenerationPins pins{QUuid::createUuid(), QUuid::createUuid(), 4, QUuid::createUuid()};

} // namespace

} // namespace app_model_cloud_audio_lifecycle_test
// The macro specialises a Qt template, so it has to stand at global scope; the namespace is closed
// before it and reopened after it for that reason. The declaration lets Change serve as a test
// data column.
Q_DECLARE_METATYPE(app_model_cloud_audio_lifecycle_test::Change)

namespace app_model_cloud_audio_lifecycle_test {

// What the service's lifecycle of the project's cloud audio does to the materials, and the
// settlement of a generator availability still loading.
class AppModelCloudAudioLifecycleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Answers the local audio check: true when the bound audio was restored.
    std::optional<OneShot<bool>> restored_;
    // Calls of the restorer since the last build(). Zero shows that the step finished without
    // asking for the local audio.
    int checks_ = 0;
    std::shared_ptr<ContentReads> reads_ = std::make_shared<ContentReads>();

    // Project A shows its processed cloud audio F at revision 8 with pins available.
    void build(Hydration hydration = Hydration::ready(fileF),
               Availability availability = Availability::of(Availability::Kind::available))
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        // The content refresh of a readable file finds the services it reads.
        provideCountingContentReads(dependencies, reads_);
        // The pins stay as the lifecycle leaves them.
        dependencies.projectWorkspaceSummaryAPI.reset();
        // Replaces the model of an earlier build(), so nothing published before carries over.
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 8};
            // The session generation is read from the new model, so the resolved identity belongs
            // to the session the step will run in. Project, file and revision 8 match what
            // material() and the tests pass by default.
            d.resolvedAudio = ResolvedCloudAudioIdentity{projectA, fileF, 8, model_->sessionGeneration()};
            d.processing = AudioProcessingState::ready();
            d.processingProjectID = projectA;
            d.cloudHydration = hydration;
            d.scenarioGenerationPins = pins;
            d.scenarioGenerationAvailability = availability;
        });
        // The expected values in the tests start from this hydration, so it must have survived the
        // publish unchanged.
        QCOMPARE(model_->materials().cloudHydration, hydration);
        checks_ = 0;
        // The answer is given in advance, so a test that doesn't care about timing never has to
        // release the check. A test that does replaces restored_ after build().
        restored_.emplace();
        restored_->set(true);
        Access::choice(*model_).boundLocalAudioRestorer = [this](QUuid, std::optional<QUuid>,
                                                                 bool) -> QCoro::Task<bool> {
            ++checks_;
            // The copy lives in the coroutine's own frame, so the wait doesn't depend on restored_
            // keeping its present value. The copy and the original must share one answer: a test
            // may call set() on restored_ after this coroutine has begun to wait.
            const OneShot<bool> answer = *restored_;
            co_return co_await answer.wait();
        };
    }

    // The default file is the one build() resolved, so the material describes the audio the model
    // already shows.
    static ProjectAudioMaterial material(Lifecycle lifecycle, QUuid file = fileF)
    {
        return {projectA, file, lifecycle, std::nullopt};
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so the model is gone before
    // the next one starts.
    void cleanup() { model_.reset(); }

    void appliesEachLifecycle_data()
    {
        QTest::addColumn<Lifecycle>("lifecycle");
        QTest::addColumn<AudioProcessingState>("processing");
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        // True where the pins are dropped and the availability becomes invalidServerState. The
        // result column is separate: it is true for ready alone, so a step can return false and
        // still leave the pins in place.
        QTest::addColumn<bool>("withdraws");
        QTest::addColumn<bool>("result");
        const QString stage = QStringLiteral("Cloud audio");
        QTest::newRow("pending") << Lifecycle::pending << AudioProcessingState::pending()
                                 << Hydration::processing(fileF) << false << false;
        QTest::newRow("uploaded") << Lifecycle::uploaded << AudioProcessingState::uploaded()
                                  << Hydration::processing(fileF) << false << false;
        QTest::newRow("processing has no stage")
            << Lifecycle::processing << AudioProcessingState::processing(std::nullopt)
            << Hydration::processing(fileF) << false << false;
        QTest::newRow("ready") << Lifecycle::ready << AudioProcessingState::ready() << Hydration::ready(fileF)
                               << false << true;
        // Degraded, failed and unknown all end in degraded processing and hydration. They differ
        // in the message and in the pins: degraded keeps them, the other two withdraw them.
        QTest::newRow("degraded") << Lifecycle::degraded
                                  << AudioProcessingState::degraded(
                                         stage, QStringLiteral("Server processing degraded"))
                                  << Hydration::degraded(fileF) << false << false;
        QTest::newRow("failed") << Lifecycle::failed
                                << AudioProcessingState::degraded(stage,
                                                                  QStringLiteral("Server processing failed"))
                                << Hydration::degraded(fileF) << true << false;
        QTest::newRow("unknown") << Lifecycle::unknown
                                 << AudioProcessingState::degraded(
                                        stage, QStringLiteral("Processing status unavailable"))
                                 << Hydration::degraded(fileF) << true << false;
    }

    // Applies one lifecycle with current generations and an unchanged revision, so nothing
    // supersedes the step and its whole outcome is published.
    void appliesEachLifecycle()
    {
        QFETCH(Lifecycle, lifecycle);
        QFETCH(AudioProcessingState, processing);
        QFETCH(AudioCloudHydrationState, hydration);
        QFETCH(bool, withdraws);
        QFETCH(bool, result);
        build(Hydration::processing(fileF));
        // A failure is planted so that its absence after the step shows that the step cleared it.
        Access::upload(*model_).failure = AudioUploadFailure{};
        // Taken before the step runs, because it is the expected download for the rows that stay
        // unsettled.
        const ProjectAudioDownloadState canonical = model_->canonicalAudioDownloadBaseline(fileF);

        QCOMPARE(QCoro::waitFor(Access::apply(*model_, material(lifecycle), 8, Access::current(*model_))),
                 result);

        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.upload, AudioUploadState::processing(fileF));
        QCOMPARE(m.lifecycle, std::optional(lifecycle));
        QCOMPARE(m.processingProjectID, std::optional(projectA));
        QCOMPARE(m.processing, processing);
        QCOMPARE(m.cloudHydration, hydration);
        QVERIFY(!model_->audioUploadFailure());
        // The check runs once in every row, even for pending, uploaded and processing, where its
        // answer doesn't change the download.
        QCOMPARE(checks_, 1);
        // The verified local audio stands for a settled file; an unsettled one shows the cloud copy.
        const bool settled = hydration.kind != Hydration::Kind::processing;
        // For pending, the expected hydration is processing, so settled is false and the download
        // equals the baseline. For failed, the hydration is degraded, so settled is true and the
        // download is ready(fileF): the restorer answered true, and the service's failure doesn't
        // take the local copy away.
        QCOMPARE(m.download, settled ? ProjectAudioDownloadState::ready(fileF) : canonical);
        QCOMPARE(m.scenarioGenerationPins, withdraws ? std::nullopt : std::optional(pins));
        QCOMPARE(m.scenarioGenerationAvailability.kind,
                 withdraws ? Availability::Kind::invalidServerState : Availability::Kind::available);
    }

    // Each row makes one change, either before the step starts or while it waits for the check,
    // and leaves the other column at none.
    void supersededStepPublishesNothingMore_data()
    {
        QTest::addColumn<Change>("before");
        QTest::addColumn<Change>("during");
        QTest::newRow("hydration before the start") << Change::hydration << Change::none;
        QTest::newRow("upload before the start") << Change::upload << Change::none;
        QTest::newRow("upload during the check") << Change::none << Change::upload;
        QTest::newRow("hydration during the check") << Change::none << Change::hydration;
        QTest::newRow("session during the check") << Change::none << Change::session;
        QTest::newRow("project during the check") << Change::none << Change::project;
    }

    void supersededStepPublishesNothingMore()
    {
        QFETCH(Change, before);
        QFETCH(Change, during);
        build();
        // Captured ahead of change(before), so in the rows that change something early the step
        // starts with generations the model has already left.
        const Access::Generations captured = Access::current(*model_);
        auto change = [this](Change c) {
            switch (c) {
            case Change::none:
                break;
            case Change::upload:
                ++Access::audio(*model_).uploadGeneration;
                break;
            case Change::hydration:
                ++Access::audio(*model_).cloudHydrationGeneration;
                break;
            case Change::session:
                ++Access::session(*model_).generation;
                break;
            case Change::project:
                Access::projects(*model_).selectedProjectID = projectB;
                break;
            }
        };
        change(before);
        // Copied after the early change and before the step, so later differences come from the
        // step alone.
        const ProjectMaterialsState initial = model_->materials();
        // An unanswered one-shot takes the place of the one build() had already answered. Without
        // it the step could run to its end before change(during) is reached.
        restored_.emplace();

        // QCoro tasks start eagerly, so this call already runs the step up to the check, where it
        // suspends. The change that follows therefore lands inside the wait, and set() then
        // resumes the step. In the rows with an early change the step has ended by now and the
        // answer has no one waiting for it.
        auto step = Access::apply(*model_, material(Lifecycle::failed), 8, captured);
        change(during);
        restored_->set(true);
        QVERIFY(!QCoro::waitFor(std::move(step)));

        const ProjectMaterialsState &m = model_->materials();
        // A step that is stale from the start doesn't reach the check and leaves the upload,
        // lifecycle, processing and hydration as they were.
        if (before != Change::none) {
            QCOMPARE(checks_, 0);
            QCOMPARE(m.upload, initial.upload);
            QCOMPARE(m.lifecycle, initial.lifecycle);
            QCOMPARE(m.processing, initial.processing);
            QCOMPARE(m.cloudHydration, initial.cloudHydration);
            return;
        }
        // What the step published before the check stays; the lifecycle's outcome is not published.
        QCOMPARE(m.lifecycle, std::optional(Lifecycle::failed));
        QCOMPARE(m.cloudHydration, initial.cloudHydration);
        QCOMPARE(m.download, initial.download);
        // A failed lifecycle withdraws the pins when the step completes, as appliesEachLifecycle()
        // shows, so pins still in place prove that the step stopped after the check.
        QCOMPARE(m.scenarioGenerationPins, std::optional(pins));
        QCOMPARE(m.scenarioGenerationAvailability, initial.scenarioGenerationAvailability);
    }

    // The model holds a ready mixdown owned by file G while the lifecycle arrives for file F. The
    // revision decides whether the mixdown is left alone or the local audio is checked.
    void mixdownOfAnotherFileIsNotVerifiedAway()
    {
        build();
        // The folder is deleted when this object goes out of scope, so it is declared ahead of
        // both steps that need the file on disk.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("mix.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
        file.close();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.setMixdown(readyMix(QUrl::fromLocalFile(path)));
            // Revision 8 equals the revision passed to the first step below; the second step
            // passes 9 and no longer matches.
            d.setMixdownOwnership(AudioMixdownOwnership{projectA, 0, fileG, 8});
            d.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
        });

        QVERIFY(
            QCoro::waitFor(Access::apply(*model_, material(Lifecycle::ready), 8, Access::current(*model_))));
        QCOMPARE(checks_, 0);
        // The local audio belongs to G, so F counts as not downloaded even though its cloud copy
        // is ready.
        QCOMPARE(model_->materials().download, ProjectAudioDownloadState::notDownloaded(fileF));
        QCOMPARE(model_->materials().cloudHydration, Hydration::ready(fileF));
        QCOMPARE(model_->materials().mixdownOwnership->fileID, std::optional(fileG));

        // At another revision the mixdown no longer protects itself and the file is verified.
        QVERIFY(
            QCoro::waitFor(Access::apply(*model_, material(Lifecycle::ready), 9, Access::current(*model_))));
        QCOMPARE(checks_, 1);
        QCOMPARE(model_->materials().download, ProjectAudioDownloadState::ready(fileF));
    }

    // Here the mixdown is owned by file F itself, and the model also holds an exact waveform
    // identity for it. That local audio stays usable although the restorer answers false.
    void exactLocalAudioOutlivesAFailedCheck()
    {
        build();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("mix.wav")));
        QFile file(url.toLocalFile());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
        file.close();
        model_->publishMaterials([&](ProjectMaterialsState::Draft &d) {
            d.setMixdown(readyMix(url));
            d.setMixdownOwnership(AudioMixdownOwnership{projectA, 0, fileF, 8});
            d.playbackRecovery = LocalAudioPlaybackRecoveryState::ready();
            d.exactWaveformIdentity =
                ExactLocalAudioWaveformIdentity{projectA, fileF, url, 4, QString(64, u'a')};
        });
        // The test rests on this identity, so it makes sure the publish kept it before going on.
        QVERIFY(model_->materials().exactWaveformIdentity);
        restored_.emplace();
        restored_->set(false);

        // The false result comes with the degraded lifecycle, which gives false even when the
        // check succeeds. The comparisons below are what show the effect of the failed check.
        QVERIFY(!QCoro::waitFor(
            Access::apply(*model_, material(Lifecycle::degraded), 8, Access::current(*model_))));
        QCOMPARE(checks_, 1);
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        // Still ready after a negative check, because the exact local audio stands for the file.
        QCOMPARE(model_->materials().download, ProjectAudioDownloadState::ready(fileF));
        QCOMPARE(model_->materials().cloudHydration, Hydration::degraded(fileF));
    }

    void settlesLoadingAvailability_data()
    {
        QTest::addColumn<AudioCloudHydrationState>("hydration");
        QTest::addColumn<Availability::Kind>("before");
        QTest::addColumn<std::optional<Availability::Kind>>("after");
        using K = Availability::Kind;
        using F = AudioCloudHydrationFailure;
        // An empty optional means that settling must leave the availability, the pins and the
        // change signal alone.
        const std::optional<K> unchanged;
        // The hydration has failed, yet the availability stays: settling acts on loading and
        // doesn't overwrite a state already reached.
        QTest::newRow("available stays")
            << Hydration::failed(F::connectionUnavailable) << K::available << unchanged;
        QTest::newRow("processing waits") << Hydration::processing(fileF) << K::loading << unchanged;
        QTest::newRow("ready waits") << Hydration::ready(fileF) << K::loading << unchanged;
        QTest::newRow("syncing waits") << Hydration::syncing() << K::loading << unchanged;
        QTest::newRow("degraded") << Hydration::degraded(fileF) << K::loading
                                  << std::optional(K::invalidServerState);
        QTest::newRow("idle") << Hydration::idle() << K::loading << std::optional(K::invalidServerState);
        QTest::newRow("empty") << Hydration::empty() << K::loading << std::optional(K::invalidServerState);
        // A missing connection is the one failure here that keeps its own kind; the other two
        // become invalidServerState.
        QTest::newRow("no connection") << Hydration::failed(F::connectionUnavailable) << K::loading
                                       << std::optional(K::connectionUnavailable);
        QTest::newRow("signed out") << Hydration::failed(F::authenticationRequired) << K::loading
                                    << std::optional(K::invalidServerState);
        QTest::newRow("unresolved") << Hydration::failed(F::unresolvedMaterials) << K::loading
                                    << std::optional(K::invalidServerState);
    }

    void settlesLoadingAvailability()
    {
        QFETCH(AudioCloudHydrationState, hydration);
        QFETCH(Availability::Kind, before);
        QFETCH(std::optional<Availability::Kind>, after);
        build(hydration, Availability::of(before));
        // Counting starts after build(), whose own publishes would otherwise be included.
        int changes = 0;
        connect(model_.get(), &AppModel::changed, this, [&] { ++changes; });

        Access::settle(*model_);

        const ProjectMaterialsState &m = model_->materials();
        // In the "no connection" row, loading becomes connectionUnavailable, the pins are cleared
        // and a change is signalled. In "ready waits", after is empty, so value_or() yields
        // loading, the pins stay and no signal is expected.
        QCOMPARE(m.scenarioGenerationAvailability.kind, after.value_or(before));
        QCOMPARE(m.scenarioGenerationPins, after ? std::nullopt : std::optional(pins));
        // Compares whether a signal came, not how many, so the number of publishes is left open.
        QCOMPARE(changes > 0, after.has_value());
    }
};

TAVLIN_TEST(AppModelCloudAudioLifecycleTest)

} // namespace app_model_cloud_audio_lifecycle_test

#include "AppModelCloudAudioLifecycleTest.moc"
