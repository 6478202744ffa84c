/*
 * Checks beginMaterialsReconnect, which records what a reconnect has to bring back and decides
 * what happens to local playback. init() gives every test a ready cloud audio and a resolved cloud
 * XML, and each test changes that state through the access struct before it starts the reconnect.
 * The outcome is read from the returned bool, the recorded intent, the playback recovery state and
 * the generation counters. Playback recovery is replaced when no local mix is usable and left
 * running when a ready one is kept.
 */
#include "AppModelMaterialsCoreTestAccess.h"
#include "FakeSessionServices.h"
#include "MaterialsFixtures.h"

#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace app_model_reconnect_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace std::chrono_literals;

namespace {

using Access = AppModelMaterialsTestAccess;
using Hydration = AudioCloudHydrationState;
using ModelEdit = std::function<void(AppModel &)>;

const QUuid xmlFile{QStringLiteral("{cccccccc-0000-4000-8000-000000000005}")};
const QUuid xmlContext{QStringLiteral("{dddddddd-0000-4000-8000-000000000006}")};
// As long as a SHA-256 in hex; the tests only compare it for equality.
const QString xmlSHA = QString(64, u'c');

// Stands in for a playback recovery in progress. It sleeps for a minute unless stopped, so
// isCancelled() reflects what the reconnect did to it.
TaskHandle longTask()
{
    return launchTask("idle",
                      [](std::stop_token stop) -> QCoro::Task<void> { co_await sleepFor(60s, stop); });
}

} // namespace

class AppModelReconnectTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    QTemporaryDir dir_;

private Q_SLOTS:
    // Qt runs this before each test function and each data row, so edits made by one row do not
    // reach the next. The fields are written directly, without publishing.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(projectA);
        ProjectMaterialsState &m = Access::materials(*model_);
        m.cloudHydration = Hydration::ready(fileF);
        m.processingProjectID = projectA;
        m.processing = AudioProcessingState::ready();
        m.xml = CurrentXMLMaterialHydrationState::resolved(projectA, xmlFile, xmlContext, std::nullopt);
        m.xmlStorageSHA256 = xmlSHA;
    }

    void cleanup() { model_.reset(); }

    // The rows hold hydration states other than ready; ready itself is what init() sets and the
    // later tests use.
    void onlyAReadyCloudAudioCanBeReconnected_data()
    {
        QTest::addColumn<Hydration>("hydration");
        QTest::newRow("processing") << Hydration::processing(fileF);
        QTest::newRow("degraded") << Hydration::degraded(fileF);
        QTest::newRow("failed") << Hydration::failed(AudioCloudHydrationFailure::connectionUnavailable);
        QTest::newRow("syncing") << Hydration::syncing();
        QTest::newRow("idle") << Hydration::idle();
        QTest::newRow("empty") << Hydration::empty();
    }

    void onlyAReadyCloudAudioCanBeReconnected()
    {
        QFETCH(Hydration, hydration);
        Access::materials(*model_).cloudHydration = hydration;
        // Remembered to show that a refused reconnect leaves nothing behind: no intent, no change
        // of playback recovery and no step of its counter.
        const auto recoveryBefore = model_->localAudioPlaybackRecoveryGeneration();
        QVERIFY(!model_->beginMaterialsReconnect());
        QVERIFY(!model_->materialsReconnectIntent());
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::unavailable());
        QCOMPARE(model_->localAudioPlaybackRecoveryGeneration(), recoveryBefore);
    }

    void aReconnectNamesTheCloudAudioAndXMLAndWaitsForTheTimeline()
    {
        const TaskHandle recovery = longTask();
        Access::gating(*model_).playbackRecoveryTask = recovery;
        const auto recoveryBefore = model_->localAudioPlaybackRecoveryGeneration();
        // Set to a recognisable value, since the intent has to record the hydration counter: the
        // third field expected below is 7.
        Access::audio(*model_).cloudHydrationGeneration = 7;
        QVERIFY(model_->beginMaterialsReconnect());
        // The last field, the timeline generation, is still empty because the reconnect is waiting
        // for a timeline at this point.
        QCOMPARE(model_->materialsReconnectIntent(),
                 std::optional(MaterialsReconnectIntent{projectA, fileF, 7, xmlFile, xmlContext, xmlSHA,
                                                        std::nullopt}));
        QCOMPARE(model_->materials().playbackRecovery,
                 LocalAudioPlaybackRecoveryState::reconnectingTimeline());
        // The old recovery is both cancelled and outdated by one step of the counter, so a late
        // result that carries the former number can be told apart.
        QVERIFY(recovery.isCancelled());
        QCOMPARE(model_->localAudioPlaybackRecoveryGeneration(), recoveryBefore + 1);

        // A second start replaces the intent with the counter of that moment.
        Access::audio(*model_).cloudHydrationGeneration = 9;
        QVERIFY(model_->beginMaterialsReconnect());
        QCOMPARE(model_->materialsReconnectIntent()->hydrationGeneration, AppModel::Generation(9));
    }

    // Each row leaves the cloud audio ready, so the reconnect still starts; what changes is
    // whether the XML may be named.
    void theCloudXMLIsNamedOnlyWithoutALocalTimeline_data()
    {
        QTest::addColumn<ModelEdit>("arrange");
        QTest::newRow("local timeline loaded") << ModelEdit(
            [](AppModel &m) { Access::timeline(m).previewState = TimelinePreviewState::loaded({}); });
        QTest::newRow("XML of another project") << ModelEdit([](AppModel &m) {
            Access::materials(m).xml =
                CurrentXMLMaterialHydrationState::resolved(projectB, xmlFile, xmlContext, std::nullopt);
        });
    }

    void theCloudXMLIsNamedOnlyWithoutALocalTimeline()
    {
        QFETCH(ModelEdit, arrange);
        arrange(*model_);
        QVERIFY(model_->beginMaterialsReconnect());
        const auto &intent = model_->materialsReconnectIntent();
        QVERIFY(intent);
        // The three XML fields go together: file, context and hash are all absent, including the
        // hash that init() stored.
        QVERIFY(!intent->canonicalXMLFileID && !intent->canonicalXMLContextID &&
                !intent->canonicalXMLStorageSHA256);
    }

    void aKeptMixLeavesPlaybackAlone()
    {
        const QString path = dir_.filePath(QStringLiteral("mix.m4a"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("audio") == 5);
        // Closing flushes the five bytes to disk before the model is given the path.
        out.close();
        ProjectMaterialsState &m = Access::materials(*model_);
        // Has to come before the line that dereferences exactWaveformIdentity. The mix and the
        // waveform identity are then given the same file URL.
        exactLocalAudio(m);
        m.mixdown = readyMix(QUrl::fromLocalFile(path));
        m.exactWaveformIdentity->fileURL = QUrl::fromLocalFile(path);
        const TaskHandle recovery = longTask();
        Access::gating(*model_).playbackRecoveryTask = recovery;
        // An earlier intent with hydration 1 and timeline generation 2. Its owner entry marks a
        // mixdown as started by that reconnect, which the new one has to stop.
        const MaterialsReconnectIntent older{projectA, fileF, 1, std::nullopt, std::nullopt, std::nullopt, 2};
        Access::gating(*model_).reconnectMixdownOwner = MaterialsReconnectMixdownOwner{older, 0, 2};
        const auto recoveryBefore = model_->localAudioPlaybackRecoveryGeneration();
        const auto mixdownBefore = model_->audioMixdownGeneration();

        QVERIFY(model_->beginMaterialsReconnect());
        QVERIFY(!model_->materialsReconnectMixdownOwner()); // the reconnect mixdown was stopped
        // Stopping moves the mixdown counter on by one, so work begun under the old number no
        // longer matches.
        QCOMPARE(model_->audioMixdownGeneration(), mixdownBefore + 1);
        QVERIFY(model_->materials().mixdown.readyArtifact()); // but its ready mix stays
        QCOMPARE(model_->materials().playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        // With the mix still playable the running recovery is neither cancelled nor outdated,
        // unlike in the test without a local mix.
        QVERIFY(!recovery.isCancelled());
        QCOMPARE(model_->localAudioPlaybackRecoveryGeneration(), recoveryBefore);
        // Ends the sleeping task, which would otherwise go on for the rest of its minute.
        recovery.cancel();
    }
};

TAVLIN_TEST(AppModelReconnectTest)

} // namespace app_model_reconnect_test

#include "AppModelReconnectTest.moc"
