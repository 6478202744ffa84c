/*
 * Runs AppModel's local audio mixdown against a scripted engine and checks state, files, log lines
 * and bindings after each way a run can go. A test starts a run that stops at a gate, sends
 * progress over the shared EventBus or changes the model meanwhile, then opens the gate and waits
 * for the mixdown task. The model's clock is a number the fixture sets, and the count of its reads
 * tells when an event has been handled. Each row starts with a fresh model, fresh stores and an
 * emptied folder. The last test swaps in the real engine and ffmpeg.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"
#include "ManagedMixFolder.h"
#include "MaterialsFixtures.h"
#include "engine/EventBus.h"
#include "engine/Sidecar.h"
#include "media/EphemeralLocalBookmarkStore.h"
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "media/TimelinePreviewMixdown.h"
#include "model/AppModel.h"
#include "platform/VolatileSecurityScopedBookmarkClient.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace app_model_local_audio_mixdown_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace std::chrono_literals;

using Access = AppModelTestAccess;
using MixKind = LocalAudioMixdownState::Kind;

namespace {

QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// Answers the ping and the mixdown command. A mixdown waits for the next held gate, if any, then
// writes its output as an engine does and answers with its artifact, or with the scripted failure.
class MixdownSidecar final : public EngineSidecar
{
public:
    // Each mixdown takes one gate from the front, so gates are used in the order of the starts.
    // With the list empty, a mixdown runs straight through.
    QList<std::shared_ptr<Gate>> holds;
    // False: answers even after its run was cancelled, as an engine that had already finished.
    bool honoursCancel = true;
    // Stays set once given, so every later mixdown of this sidecar fails the same way. The output
    // file is written before the failure is returned.
    std::optional<SidecarFailure> failure;
    QStringList silentSources;     // what a successful mix says it is silent for
    QStringList artifacts;         // of every mixdown command, in order
    QList<JSONValue::Array> clips; // of every mixdown command, in order

    QCoro::Task<SidecarResult<void>> start() override { co_return {}; }
    QCoro::Task<SidecarResult<SidecarEvent>> send(QString, JSONValue::Object) override
    {
        SidecarEvent pong;
        pong.id = 1;
        pong.payload = {{QStringLiteral("ok"), true},
                        {QStringLiteral("engineVersion"), QStringLiteral("1.0")}};
        co_return pong;
    }
    QCoro::Task<SidecarResult<SidecarEvent>> sendCancellable(QString command, JSONValue::Object payload,
                                                             std::stop_token stop) override
    {
        if (command != QLatin1String("audio.mixdown"))
            co_return co_await send(std::move(command), std::move(payload));
        const QString artifact = *payload.at(QStringLiteral("artifact")).asString();
        // Recorded before the gate is awaited, so a test can see that the command arrived while
        // the run is still held.
        artifacts.append(artifact);
        clips.append(*payload.at(QStringLiteral("clips")).asArray());
        if (!holds.isEmpty()) {
            const std::shared_ptr<Gate> gate = holds.takeFirst();
            // Lives in the coroutine's frame, so the callback stays registered until the mixdown
            // returns. It is optional because a sidecar that ignores cancelling must not be woken
            // by it.
            std::optional<std::stop_callback<std::function<void()>>> wake;
            if (honoursCancel)
                wake.emplace(stop, std::function<void()>([gate] {
                                 QMetaObject::invokeMethod(
                                     gate.get(), [gate] { gate->open(); }, Qt::QueuedConnection);
                             }));
            co_await gate->pass();
        }
        // The gate may have been opened by the test or by the stop callback, and this check tells
        // them apart. A cancelled run leaves here without an output file, while one with
        // honoursCancel off goes on and writes its file late.
        if (honoursCancel && stop.stop_requested())
            co_return std::unexpected(SidecarFailure::cancelled());
        QFile output(*payload.at(QStringLiteral("output")).asString());
        if (output.open(QIODevice::WriteOnly)) {
            output.write("mixed audio bytes");
            output.close();
            output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Placed after the write on purpose of the scenario: a failed mix leaves a file behind, so
        // an empty folder afterwards shows that the model removed it.
        if (failure)
            co_return std::unexpected(*failure);
        SidecarEvent answer;
        answer.id = 2;
        answer.payload = {{QStringLiteral("artifact"), artifact}};
        // The member is left out altogether when nothing is silent, so ordinary runs exercise an
        // answer without it.
        if (!silentSources.isEmpty()) {
            JSONValue::Array paths;
            for (const QString &path : silentSources)
                paths.emplace_back(path);
            answer.payload.emplace(QStringLiteral("silentSources"), std::move(paths));
        }
        co_return answer;
    }
};

// The artifact is what ties a report to a run: the same event with another artifact must leave the
// current run's progress alone.
SidecarEvent progressEvent(const QString &artifact, double progress)
{
    SidecarEvent event;
    event.type = SidecarEvent::Type::event;
    event.payload = {{QStringLiteral("name"), QStringLiteral("audio.mixdown.progress")},
                     {QStringLiteral("artifact"), artifact},
                     {QStringLiteral("progress"), progress}};
    return event;
}

// Each clip's level as the engine is told it: its points of (milliseconds, decibels).
QList<QList<std::pair<double, double>>> gains(const JSONValue::Array &clips)
{
    // Keeps one entry per clip, empty when the clip has no gain member, so positions match the
    // clips. A clip at -20 dB followed by one without gain gives {{(0, -20)}, {}}.
    QList<QList<std::pair<double, double>>> found;
    for (const JSONValue &clip : clips) {
        QList<std::pair<double, double>> points;
        const JSONValue::Object &members = *clip.asObject();
        if (const auto gain = members.find(QStringLiteral("gain")); gain != members.end())
            for (const JSONValue &point : *gain->second.asArray())
                points.append({*point.asObject()->at(QStringLiteral("atMs")).asNumber(),
                               *point.asObject()->at(QStringLiteral("dB")).asNumber()});
        found.append(points);
    }
    return found;
}

// How many holders share a byte array's data (read without taking a hold of its own).
int holders(const QByteArray &bytes)
{
    // data_ptr() is a non-const member, hence the cast; unlike data(), it does not detach, so the
    // count is not disturbed by reading it. The array must own an allocated block, because d_ptr()
    // is null for raw or null data.
    return const_cast<QByteArray &>(bytes).data_ptr().d_ptr()->ref_.loadRelaxed();
}

// One progress report of a table row. With ownArtifact false it is sent under a made-up artifact
// instead of the running one.
struct Sample
{
    double at = 0; // seconds after the first
    double progress = 0;
    bool ownArtifact = true;
};

// One broken start condition per value; everything else stays as init() arranged it.
enum class Refusal {
    noAsset,
    twoEntries,
    needsRelink,
    missingSource,
    searchRunning,
    noProject,
    noEngine,
    noFolder
};

// How a reconnect run ends: with its file still ready, with the file's hydration back to syncing
// while the mix is held, or with an engine error.
enum class ReconnectEnd { bound, hydrationRereading, engineFailure };

} // namespace

} // namespace app_model_local_audio_mixdown_test
// Lets the enums travel through QFETCH columns. The macro must stand at global scope, which is why
// the namespace closes above and opens again below.
Q_DECLARE_METATYPE(app_model_local_audio_mixdown_test::Refusal)
Q_DECLARE_METATYPE(app_model_local_audio_mixdown_test::ReconnectEnd)

namespace app_model_local_audio_mixdown_test {

// The local mixdown of the selected project's timeline: start, run, progress and end.
class AppModelLocalAudioMixdownTest : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    // Shared with the model through its media resolver, as is the store below, so what bind()
    // saves here is what the model can look up.
    std::shared_ptr<VolatileSecurityScopedBookmarkClient> bookmarks_;
    std::shared_ptr<EphemeralLocalBookmarkStore> store_;
    std::shared_ptr<FileProjectAudioArtifactBindingStore> bindings_;
    std::shared_ptr<MixdownSidecar> sidecar_;
    // The time in seconds that the model's mixdown clock returns. It moves only when a test sets
    // it, which makes the estimates exact.
    double now_ = 100;
    // Goes up by one whenever the model asks for the time. The listener does so for each event it
    // reads, even one for another artifact, so report() uses the count as a receipt.
    int clockReads_ = 0;
    std::unique_ptr<AppModel> model_;
    const TimelineAssetID a_{QStringLiteral("asset://a")};
    const TimelineAssetID b_{QStringLiteral("asset://b")};

    QString folder() const { return managedMixFolder(root_.path(), projectA); }
    // Hidden files count too, so a leftover temporary file with a leading dot would fail the
    // comparisons. A folder that does not exist yet gives an empty list.
    QStringList mixes() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    // The second clip starts at 500 ms while the first, 1000 ms long, still plays, so the two
    // overlap. The timeline document in the levels test places its clips the same way.
    QList<TimelineAudioMixdownClip> clips() const { return {{a_, 0, 0, 1000, {}}, {b_, 500, 0, 1000, {}}}; }

    void bind(const TimelineAssetID &asset, const QString &path)
    {
        QCoro::waitFor(store_->saveBookmark(*bookmarks_->makeBookmark(QUrl::fromLocalFile(path)), asset));
    }

    // Builds a model with projectA selected and the given engine started. Called a second time it
    // replaces the earlier model, and makeSources() must then run again because the sources are
    // kept in the model's timeline state.
    void makeModel(std::shared_ptr<EngineSidecar> engine)
    {
        auto dependencies =
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>());
        LocalMediaResolver resolver = makeEphemeralLocalMediaStores();
        resolver.bookmarks = bookmarks_;
        resolver.store = store_;
        dependencies.localMediaResolver = resolver;
        dependencies.audioArtifactDirectory = folder();
        dependencies.projectAudioArtifactBindingStore = bindings_;
        // Hands out the same engine on each call, so the test keeps hold of the very object the
        // model talks to.
        dependencies.engineSidecarFactory = [engine]() -> SidecarResult<std::shared_ptr<EngineSidecar>> {
            return engine;
        };
        // Captures the fixture itself, so the model reads the current now_ at each call rather
        // than the value it had at construction.
        dependencies.clocks.audioMixdownNow = [this] {
            ++clockReads_;
            return now_;
        };
        model_ = std::make_unique<AppModel>(std::move(dependencies));
        model_->setSelectedProjectID(projectA);
        QCoro::waitFor(model_->startEngine());
    }

    void makeSources(const QList<TimelineAssetID> &assets)
    {
        QList<LocalMediaReference> sources;
        for (const TimelineAssetID &asset : assets) {
            const QString path = root_.filePath(asset.rawValue.mid(8) + QStringLiteral(".wav"));
            // An existing file keeps its content. The real-engine test relies on this: ffmpeg
            // writes its tones first, and the second call here must not empty them.
            if (QFile file(path); !file.exists())
                QVERIFY(file.open(QIODevice::WriteOnly));
            bind(asset, path);
            sources.append({asset, QFileInfo(path).fileName(), LocalMediaAvailability::available});
        }
        // Replaces the whole list directly, so no media search has to run before a mixdown can
        // start.
        Access::timeline(*model_).mediaSources = sources;
    }

    // Starts a run held at a new gate and waits until its command reached the engine.
    std::shared_ptr<Gate> startHeld()
    {
        auto gate = std::make_shared<Gate>();
        sidecar_->holds.append(gate);
        // Counting from the present number lets the helper be used again while an earlier run is
        // still held.
        const qsizetype sent = sidecar_->artifacts.size();
        model_->startLocalAudioMixdown(clips());
        // On a timeout QTRY_COMPARE executes a plain return, which does not fit a function with a
        // result. Inside the lambda it leaves only the lambda, and the gate is still returned.
        [&] { QTRY_COMPARE(sidecar_->artifacts.size(), sent + 1); }();
        return gate;
    }

    // Hands one progress event to the bus and waits until the model's listener has read it.
    void report(const QString &artifact, double progress)
    {
        // Read before publishing, since the listener may handle the event at once. Expecting
        // exactly one more read also shows that a single listener is alive, which matters after a
        // run has been superseded.
        const int reads = clockReads_;
        EventBus::shared().publish(progressEvent(artifact, progress));
        QTRY_COMPARE(clockReads_, reads + 1);
    }

    // Checks that nothing of a run is left in the estimator and that no remaining time is shown.
    // It means most after a test has armed or filled these values first.
    void verifyDisarmed()
    {
        const LocalAudioMixdownETAEstimator &estimator = model_->audioMixdownETAEstimator();
        QVERIFY(!estimator.artifact && !estimator.generation && !estimator.previousProgress &&
                !estimator.previousTime);
        QCOMPARE(model_->audioMixdownEstimatedRemainingSeconds(), std::nullopt);
    }

    // Puts the model where a reconnect can follow: an intent for fileF at the current timeline
    // generation, with that file ready in the cloud and its upload processing. Call it before the
    // start, because the run takes its reconnect owner from this intent.
    MaterialsReconnectIntent arrangeReconnect()
    {
        MaterialsReconnectIntent intent;
        intent.projectID = projectA;
        intent.audioFileID = fileF;
        intent.timelineGeneration = model_->timelineGeneration();
        Access::gating(*model_).reconnectIntent = intent;
        ProjectMaterialsState &m = Access::materials(*model_);
        m.cloudHydration = AudioCloudHydrationState::ready(fileF);
        m.upload = AudioUploadState::processing(fileF);
        m.processing = AudioProcessingState::ready();
        m.processingProjectID = projectA;
        m.revision = ProjectMaterialsRevision{projectA, 4};
        return intent;
    }

private Q_SLOTS:
    void init()
    {
        // Must come before the removal below: an invalid QTemporaryDir has an empty path, and QDir
        // takes an empty path as the current directory.
        QVERIFY(root_.isValid());
        // QTest calls init() before every row, but root_ is made once per test object. Removing
        // and recreating the same path gives each row an empty folder, so files of an earlier row
        // cannot satisfy or spoil a check.
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        bookmarks_ = std::make_shared<VolatileSecurityScopedBookmarkClient>();
        store_ = std::make_shared<EphemeralLocalBookmarkStore>();
        auto fingerprints = std::make_shared<ProjectAudioArtifactFingerprintService>();
        bindings_ =
            std::make_shared<FileProjectAudioArtifactBindingStore>(root_.path(), nullptr, fingerprints);
        sidecar_ = std::make_shared<MixdownSidecar>();
        // The base to which Sample::at is added; it is reset because earlier rows move the clock.
        now_ = 100;
        clockReads_ = 0;
        makeModel(sidecar_);
        makeSources({a_, b_});
    }

    // Drops the model before the next init() empties the folder and replaces the stores and the
    // sidecar it was given.
    void cleanup() { model_.reset(); }

    void refusedStartsFailWithoutARun_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("no asset in the plan") << Refusal::noAsset;
        QTest::newRow("two sources for one asset") << Refusal::twoEntries;
        QTest::newRow("a source that needs relinking") << Refusal::needsRelink;
        QTest::newRow("an asset without source") << Refusal::missingSource;
        QTest::newRow("a media search running") << Refusal::searchRunning;
        QTest::newRow("no project") << Refusal::noProject;
        QTest::newRow("no engine") << Refusal::noEngine;
        QTest::newRow("no mixdown folder") << Refusal::noFolder;
    }

    void refusedStartsFailWithoutARun()
    {
        QFETCH(Refusal, refusal);
        // Shows that the start is possible as arranged, so the single change made below is what
        // causes the refusal.
        QVERIFY(model_->canStartLocalAudioMixdown(clips()));
        QList<TimelineAudioMixdownClip> plan = clips();
        auto &sources = Access::timeline(*model_).mediaSources;
        switch (refusal) {
        case Refusal::noAsset:
            plan.clear();
            break;
        case Refusal::twoEntries:
            // The copy is identical to the first entry, so the refusal comes from the duplicate
            // alone and not from a bad source.
            sources.append(sources.first());
            break;
        case Refusal::needsRelink:
            sources[1].state = LocalMediaAvailability::needsRelink;
            break;
        case Refusal::missingSource:
            sources.removeLast();
            break;
        case Refusal::searchRunning:
            Access::timeline(*model_).mediaSearchState = LocalMediaSearchState::searching({0, 2, 0});
            break;
        case Refusal::noProject:
            model_->setSelectedProjectID(std::nullopt);
            break;
        case Refusal::noEngine:
            QCoro::waitFor(model_->stopEngine());
            break;
        case Refusal::noFolder:
            Access::audio(*model_).artifactDirectory.reset();
            break;
        }
        // Taken after the change, so whatever a project switch or an engine stop does to the
        // generation is not counted against the start.
        const auto generation = model_->audioMixdownGeneration();
        QVERIFY(!model_->canStartLocalAudioMixdown(plan));
        // Called even though canStartLocalAudioMixdown() said no: the start must check for itself
        // and end as failed, with no new generation and no task.
        model_->startLocalAudioMixdown(plan);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::failed());
        QCOMPARE(model_->audioMixdownGeneration(), generation);
        QVERIFY(model_->audioMixdownTask().isFinished());
        // Lets the event loop run for a moment, so a command that was merely queued would still
        // show up in the list below.
        QTest::qWait(10);
        QVERIFY(sidecar_->artifacts.isEmpty());
    }

    void aRunningOrReadyMixIsNotReplaced_data()
    {
        QTest::addColumn<LocalAudioMixdownState>("state");
        QTest::newRow("preparing") << LocalAudioMixdownState::preparing();
        QTest::newRow("mixing") << LocalAudioMixdownState::mixing(0.4);
        QTest::newRow("ready") << readyMix();
    }

    void aRunningOrReadyMixIsNotReplaced()
    {
        QFETCH(LocalAudioMixdownState, state);
        ProjectMaterialsState &m = Access::materials(*model_);
        // Written straight into the state with no run behind it. The start has to decide by the
        // state alone.
        m.mixdown = state;
        m.mixdownOwnership = AudioMixdownOwnership{projectA, model_->timelineGeneration(), fileF, 3};
        // A run that starts clears this choice, so finding it unchanged afterwards shows that the
        // start returned before touching anything. Unlike a refused start, this one does not turn
        // the state to failed either.
        Access::audio(*model_).selectedUploadLanguage = AudioUploadLanguage::en;
        const auto generation = model_->audioMixdownGeneration();

        model_->startLocalAudioMixdown(clips());
        QCOMPARE(model_->materials().mixdown, state);
        QVERIFY(model_->materials().mixdownOwnership.has_value());
        QCOMPARE(model_->selectedAudioUploadLanguage(), std::optional(AudioUploadLanguage::en));
        QCOMPARE(model_->audioMixdownGeneration(), generation);
        QTest::qWait(10);
        QVERIFY(sidecar_->artifacts.isEmpty());
    }

    void aPreviewWithoutFrameRateFailsThePlan()
    {
        AppLogCapture log;
        // Leftovers of an imagined earlier run. Without them verifyDisarmed() would pass even if
        // the failed plan cleared nothing.
        Access::gating(*model_).mixdownETAEstimator.generation = 3;
        Access::audio(*model_).mixdownEstimatedRemainingSeconds = 30;
        const auto generation = model_->audioMixdownGeneration();
        // An empty preview carries no timebase, so no clip positions can be worked out. The
        // failure comes before any run exists, and the generation stays as it was.
        model_->startTimelineAudioMixdown(TimelinePreview{});
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::failed());
        verifyDisarmed();
        QCOMPARE(model_->audioMixdownGeneration(), generation);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("timeline audio mixdown plan is invalid")});
    }

    void aCurrentRunEndsReadyAndStopsListening()
    {
        // Set so that the start has something to clear; the check while the run is held expects it
        // gone.
        Access::audio(*model_).selectedUploadLanguage = AudioUploadLanguage::en;
        const auto gate = startHeld();
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::preparing());
        QCOMPARE(model_->selectedAudioUploadLanguage(), std::nullopt);
        const QString artifact = sidecar_->artifacts.first();
        QVERIFY(QRegularExpression(
                    QStringLiteral("^artifact://mixdown/[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                    .match(artifact)
                    .hasMatch());
        QCOMPARE(model_->audioMixdownETAEstimator().artifact,
                 std::optional(ArtifactRef::artifact(artifact.mid(11))));
        QCOMPARE(model_->audioMixdownETAEstimator().generation,
                 std::optional(model_->audioMixdownGeneration()));

        gate->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        const QString file = artifact.mid(19) + QStringLiteral(".m4a");
        const LocalAudioMixdownArtifact made{ArtifactRef::artifact(artifact.mid(11)),
                                             QUrl::fromLocalFile(folder() + u'/' + file)};
        const ProjectMaterialsState &m = model_->materials();
        QCOMPARE(m.mixdown, LocalAudioMixdownState::ready(made));
        // No file and no revision belong to this mix, because no reconnect intent was set before
        // the start.
        QCOMPARE(m.mixdownOwnership,
                 std::optional(AudioMixdownOwnership{projectA, model_->timelineGeneration(), std::nullopt,
                                                     std::nullopt}));
        QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
        QCOMPARE(m.localProvenance, MaterialsLocalAudioProvenance::unknown);
        QCOMPARE(mixes(), QStringList{file});
        verifyDisarmed();

        // The run's listener has ended: a late report of its artifact is not even read.
        const int reads = clockReads_;
        // Published directly and not through report(), which would wait for a clock read that must
        // not happen here.
        EventBus::shared().publish(progressEvent(artifact, 0.5));
        QTest::qWait(30);
        QCOMPARE(clockReads_, reads);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::ready(made));
    }

    // The prepared timeline's levels are read off the main thread and reach the engine: the first
    // clip at the -20 dB its timeline sets, the second, connected to it, as recorded. The run gives
    // back every hold it took on the timeline's bytes exactly once, so the model's copy stays whole.
    void theTimelinesLevelsReachTheEngineAndItsBytesStayWhole()
    {
        // Both assets have the clip sources' addresses, which is how the timeline's levels find
        // the clips. Only the outer clip has an adjust-volume element; the connected one in lane
        // -1 has none.
        const QByteArray document(
            "<fcpxml version=\"1.11\"><resources><format id=\"r1\" frameDuration=\"100/2500s\"/>"
            "<asset id=\"a\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"1\">"
            "<media-rep src=\"asset://a\"/></asset>"
            "<asset id=\"b\" start=\"0s\" duration=\"30s\" hasAudio=\"1\" audioChannels=\"1\">"
            "<media-rep src=\"asset://b\"/></asset></resources><library><event><project name=\"P\">"
            "<sequence format=\"r1\" tcStart=\"0s\"><spine>"
            "<asset-clip ref=\"a\" offset=\"0s\" start=\"0s\" duration=\"1s\"><adjust-volume "
            "amount=\"-20dB\"/>"
            "<asset-clip ref=\"b\" lane=\"-1\" offset=\"0.5s\" start=\"0s\" duration=\"1s\"/></asset-clip>"
            "</spine></sequence></project></event></library></fcpxml>");
        // Carries the selected project and the current timeline generation, so it counts as
        // belonging to the timeline being mixed.
        Access::xml(*model_).prepared = PreparedProjectXML{document, QStringLiteral("Cut.fcpxml"), projectA,
                                                           model_->timelineGeneration(), std::nullopt};
        // Shares the bytes with the model's copy, so their holders can still be counted after the
        // run. The count taken next includes this one.
        const QByteArray held = Access::xml(*model_).prepared->data;
        const int owners = holders(held);

        model_->startLocalAudioMixdown(clips());
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::preparing());
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        // The reading's own copies go with its job on the pool.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(tavlin::test::scaledMs(5000)));

        QCOMPARE(model_->materials().mixdown.kind, MixKind::ready);
        QCOMPARE(sidecar_->clips.size(), 1);
        // The first clip has a single point, -20 dB at 0 ms. The second has no points at all,
        // which is different from a point at 0 dB.
        const QList<QList<std::pair<double, double>>> expected{{{0, -20}}, {}};
        QCOMPARE(gains(sidecar_->clips.first()), expected);
        // A higher number would mean a hold that was not given back, a lower one a hold released
        // twice, which could free bytes the model still uses.
        QCOMPARE(holders(held), owners);
        QCOMPARE(Access::xml(*model_).prepared->data, document);
    }

    void progressMovesTheMixAndTheEstimate_data()
    {
        QTest::addColumn<QList<Sample>>("samples");
        QTest::addColumn<LocalAudioMixdownState>("state");
        QTest::addColumn<std::optional<qint64>>("estimate");
        using S = QList<Sample>;
        // Typed on purpose: a test column takes only its exact type, so a bare std::nullopt would
        // not fit the estimate column.
        const std::optional<qint64> none;
        QTest::newRow("a first event only starts the mix")
            << S{{0, 0.2}} << LocalAudioMixdownState::mixing(0.2) << none;
        QTest::newRow("samples closer than half a second")
            << S{{0, 0.2}, {0.25, 0.3}} << LocalAudioMixdownState::mixing(0.3) << none;
        // Remaining time is elapsed time times the progress left, divided by the progress gained:
        // 1 s * 0.7 / 0.1 gives 7 s, rounded up to the next 5 s, so 10.
        QTest::newRow("raw 7 s to a 5 s step")
            << S{{0, 0.2}, {1, 0.3}} << LocalAudioMixdownState::mixing(0.3) << std::optional<qint64>(10);
        // 60 * 0.25 / 0.25 is exactly 60, because halves and quarters have no rounding error in
        // binary. That matters at this edge: 60 stays 60, while the next row's 61 is already
        // rounded up to 90.
        QTest::newRow("raw 60 s exactly")
            << S{{0, 0.5}, {60, 0.75}} << LocalAudioMixdownState::mixing(0.75) << std::optional<qint64>(60);
        QTest::newRow("raw 61 s to a 30 s step")
            << S{{0, 0.5}, {61, 0.75}} << LocalAudioMixdownState::mixing(0.75) << std::optional<qint64>(90);
        // 601 s goes up to the next full minute, 660. In 30 s steps it would have been 630, so the
        // row tells the two steps apart.
        QTest::newRow("raw 601 s to a minute step")
            << S{{0, 0.5}, {601, 0.75}} << LocalAudioMixdownState::mixing(0.75) << std::optional<qint64>(660);
        // 86,401 s is one second more than a day. The progress is still taken over; only the
        // estimate is dropped.
        QTest::newRow("over a day clears")
            << S{{0, 0.5}, {86'401, 0.75}} << LocalAudioMixdownState::mixing(0.75) << none;
        // The second sample yields 10 s as above. The third comes 0.25 s later, and the old
        // estimate is cleared rather than kept on show.
        QTest::newRow("a close sample after an estimate clears it")
            << S{{0, 0.2}, {1, 0.3}, {1.25, 0.35}} << LocalAudioMixdownState::mixing(0.35) << none;
        QTest::newRow("done clears") << S{{0, 0.5}, {1, 1.0}} << LocalAudioMixdownState::mixing(1.0) << none;
        // The lower report is read but the mix stays at 0.6, and a step backwards yields no
        // estimate.
        QTest::newRow("progress never goes back")
            << S{{0, 0.6}, {1, 0.4}} << LocalAudioMixdownState::mixing(0.6) << none;
        QTest::newRow("another artifact changes nothing")
            << S{{0, 0.2, false}, {1, 0.3, false}} << LocalAudioMixdownState::preparing() << none;
    }

    void progressMovesTheMixAndTheEstimate()
    {
        QFETCH(QList<Sample>, samples);
        QFETCH(LocalAudioMixdownState, state);
        QFETCH(std::optional<qint64>, estimate);
        const auto gate = startHeld();
        const QString own = sidecar_->artifacts.first();
        const QString other = QStringLiteral("artifact://mixdown/") + lower(QUuid::createUuid());
        for (const Sample &sample : samples) {
            // Set before the report, because the listener reads the clock while handling the
            // event. The second sample of {1, 0.3} is thus seen at 101.
            now_ = 100 + sample.at;
            report(sample.ownArtifact ? own : other, sample.progress);
        }
        // Checked while the run is still held, since its end replaces the mixing state and clears
        // the estimate.
        QCOMPARE(model_->materials().mixdown, state);
        QCOMPARE(model_->audioMixdownEstimatedRemainingSeconds(), estimate);
        gate->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        QCOMPARE(model_->materials().mixdown.kind, MixKind::ready);
        verifyDisarmed();
    }

    void aRunEndsIdleWhenCancelledAndFailedOnAnEngineError_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<LocalAudioMixdownState>("state");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("cancelled") << true << LocalAudioMixdownState::idle() << QStringList{};
        QTest::newRow("engine error") << false << LocalAudioMixdownState::failed()
                                      << QStringList{QStringLiteral("local audio mixdown failed")};
    }

    void aRunEndsIdleWhenCancelledAndFailedOnAnEngineError()
    {
        QFETCH(bool, cancel);
        QFETCH(LocalAudioMixdownState, state);
        QFETCH(QStringList, logged);
        AppLogCapture log;
        if (!cancel)
            sidecar_->failure = SidecarFailure::remote(QStringLiteral("mix_failed"), QStringLiteral("no"));
        const auto gate = startHeld();
        // Brings the run to mixing with an armed estimator, so the end has something to reset in
        // both rows.
        report(sidecar_->artifacts.first(), 0.3);
        // Cancelling needs no gate->open(): the sidecar's stop callback opens the gate. The
        // sidecar then returns before writing, while in the error row it writes its file first and
        // the model has to remove it.
        if (cancel)
            model_->audioMixdownTask().cancel();
        else
            gate->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        QCOMPARE(model_->materials().mixdown, state);
        verifyDisarmed();
        QCOMPARE(mixes(), QStringList{});
        QCOMPARE(log.lines(), logged);
    }

    // What the engine found in the source files reaches the window apart from a failure a retry may
    // mend: a file at fault, sources without sound, a full disk.
    void aFailedRunSaysWhatTheEngineFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("source");
        QTest::addColumn<LocalAudioMixdownState>("state");
        using Fault = LocalAudioMixdownSourceFault;
        // A full path with a space and folders. The expected states carry just the last part,
        // A003_C012.mov.
        const QString camera = QStringLiteral("/Volumes/Card 2/A003_C012.mov");
        QTest::newRow("a damaged file")
            << "source-unreadable"
            << "a clip's source cannot be read as media" << camera
            << LocalAudioMixdownState::failedOnSource(Fault::unreadable, QStringLiteral("A003_C012.mov"));
        QTest::newRow("a mono file for a stereo clip")
            << "source-channel-missing"
            << "clip 1: its source has only 1 channels, not channel 2" << camera
            << LocalAudioMixdownState::failedOnSource(Fault::channelMissing, QStringLiteral("A003_C012.mov"));
        // This row and the two after it name no source, since no single file is to blame, and
        // their states carry no file name.
        QTest::newRow("no sound where the clips play")
            << "source-without-audio"
            << "no clip's source has audio where it plays" << QString()
            << LocalAudioMixdownState::failedWithoutAudio();
        QTest::newRow("a full disk") << "output-unwritable"
                                     << "no space left on the output's device" << QString()
                                     << LocalAudioMixdownState::failedForWantOfSpace();
        QTest::newRow("a file-size limit") << "output-too-large"
                                           << "the output passes the file-size limit" << QString()
                                           << LocalAudioMixdownState::failedOverFileSizeLimit();
    }
    void aFailedRunSaysWhatTheEngineFound()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, source);
        QFETCH(LocalAudioMixdownState, state);
        sidecar_->failure = SidecarFailure::remote(code, message, source);
        // The returned gate may go at once: the waiting sidecar holds its own share of it.
        startHeld()->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        QCOMPARE(model_->materials().mixdown, state);
        // A failed run has no ready mix, so there is nothing for which silent files could be
        // named.
        QCOMPARE(model_->silentSourcesOfReadyMixdown(), QStringList());
        QCOMPARE(mixes(), QStringList{});
    }

    // A mix the engine made silent where the files found hold no sound names those files for as long
    // as it is the ready mix.
    void aReadyMixNamesTheFilesItIsSilentFor()
    {
        // Full paths as the engine reports them; the model is expected to give back the bare file
        // names in the same order.
        sidecar_->silentSources = {QStringLiteral("/Volumes/Card 2/A003_C012.mov"),
                                   QStringLiteral("/Volumes/Zoom/ZOOM0007_Tr2.WAV")};
        startHeld()->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());
        QCOMPARE(model_->materials().mixdown.kind, MixKind::ready);
        QCOMPARE(model_->silentSourcesOfReadyMixdown(),
                 (QStringList{QStringLiteral("A003_C012.mov"), QStringLiteral("ZOOM0007_Tr2.WAV")}));

        // Named with the mix they belong to: beside another ready mix they are not shown.
        Access::audio(*model_).mixdownSilentSources->first =
            ArtifactRef::artifact(QStringLiteral("mixdown/other"));
        // The names are still stored, but their artifact no longer equals that of the ready mix,
        // and the lookup compares the two.
        QCOMPARE(model_->silentSourcesOfReadyMixdown(), QStringList());
    }

    void aSupersededRunWritesNothingAndRemovesItsMix()
    {
        // Makes the first engine run write its file and report success even after the stop, which
        // is the late answer this test is about.
        sidecar_->honoursCancel = false;
        const auto first = startHeld();
        const QString firstArtifact = sidecar_->artifacts.first();
        // Brings the state back to idle while the first command is still waiting at its gate.
        // Without it the second start would be ignored, as the first mix would still count as
        // running.
        model_->stopLocalAudioMixdown(true, false, true, false);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::idle());
        const auto second = startHeld();
        // Belongs to the second run; the late end of the first must not change it.
        const auto generation = model_->audioMixdownGeneration();

        // The first run's progress and its late success reach nothing.
        report(firstArtifact, 0.5);
        first->open();
        // A fixed wait, because audioMixdownTask() now stands for the second run and the end of
        // the first cannot be awaited through it.
        QTest::qWait(50);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::preparing());
        QCOMPARE(model_->audioMixdownEstimatedRemainingSeconds(), std::nullopt);
        QCOMPARE(model_->audioMixdownGeneration(), generation);
        // The first engine run has written its file by now, so an empty folder means the
        // superseded run deleted its own output. The second has not written yet.
        QCOMPARE(mixes(), QStringList{});

        second->open();
        QTRY_COMPARE(model_->materials().mixdown.kind, MixKind::ready);
        // Exactly one file, named after the second artifact, so clearing up after the first run
        // did not take the second one's mix.
        QCOMPARE(mixes(), QStringList{sidecar_->artifacts.last().mid(19) + QStringLiteral(".m4a")});
    }

    void aReconnectRunBindsAndRefreshesOnlyWhileItsFileIsReady_data()
    {
        QTest::addColumn<ReconnectEnd>("end");
        QTest::newRow("bound") << ReconnectEnd::bound;
        QTest::newRow("hydration no longer ready") << ReconnectEnd::hydrationRereading;
        QTest::newRow("engine failure") << ReconnectEnd::engineFailure;
    }

    void aReconnectRunBindsAndRefreshesOnlyWhileItsFileIsReady()
    {
        QFETCH(ReconnectEnd, end);
        // Comes before the start so that the run finds the intent and becomes its owner.
        const MaterialsReconnectIntent intent = arrangeReconnect();
        if (end == ReconnectEnd::engineFailure)
            sidecar_->failure = SidecarFailure::remote(QStringLiteral("mix_failed"), QStringLiteral("no"));
        const auto gate = startHeld();
        // Built from the generations as they stand after the start, to be compared with the owner
        // the model recorded for the run.
        const MaterialsReconnectMixdownOwner owner{intent, Access::session(*model_).generation,
                                                   model_->timelineGeneration()};
        QCOMPARE(model_->materialsReconnectMixdownOwner(), std::optional(owner));
        // A reconnect keeps the cloud upload it reconnects to.
        QCOMPARE(model_->materials().upload, AudioUploadState::processing(fileF));

        if (end == ReconnectEnd::hydrationRereading) {
            // The transaction for the current hydration generation must be accepted before the
            // draft is published. The run is held meanwhile, so it began with a ready file and
            // ends with one that is syncing.
            QVERIFY(model_->beginMaterialsTransaction(projectA, model_->audioCloudHydrationGeneration()));
            model_->publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration = AudioCloudHydrationState::syncing();
            });
        }
        gate->open();
        QTRY_VERIFY(model_->audioMixdownTask().isFinished());

        auto stored = QCoro::waitFor(bindings_->binding(projectA, fileF));
        // Says only that the store could be read. Whether a binding exists is the inner optional,
        // checked in each case below.
        QVERIFY(stored);
        const ProjectMaterialsState m = model_->effectiveMaterials();
        switch (end) {
        case ReconnectEnd::bound:
            QCOMPARE(m.mixdown.kind, MixKind::ready);
            QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::ready());
            QVERIFY(stored->has_value());
            // The binding must point to the mix just made: its ID is the bare one from the end of
            // the artifact, which also names the file.
            QCOMPARE((*stored)->localArtifactID, QUuid(sidecar_->artifacts.first().mid(19)));
            // The intent is used up once the file is bound, so a later run is not taken for the
            // same reconnect.
            QCOMPARE(model_->materialsReconnectIntent(), std::nullopt);
            QCOMPARE(model_->materialsReconnectMixdownOwner(), std::nullopt);
            break;
        case ReconnectEnd::hydrationRereading:
            // The mix itself succeeds and is kept. Only the binding is held back, and intent and
            // owner stay so that the reconnect is still open.
            QCOMPARE(m.mixdown.kind, MixKind::ready);
            QVERIFY(!stored->has_value());
            QCOMPARE(model_->materialsReconnectIntent(), std::optional(intent));
            QCOMPARE(model_->materialsReconnectMixdownOwner(), std::optional(owner));
            break;
        case ReconnectEnd::engineFailure:
            QCOMPARE(m.mixdown, LocalAudioMixdownState::failed());
            QCOMPARE(m.playbackRecovery, LocalAudioPlaybackRecoveryState::failed(
                                             LocalAudioPlaybackRecoveryFailure::timelineReconnectFailed));
            QVERIFY(!stored->has_value());
            // A failure ends the reconnect too: neither intent nor owner is left, and the recovery
            // state says what went wrong.
            QCOMPARE(model_->materialsReconnectIntent(), std::nullopt);
            QCOMPARE(model_->materialsReconnectMixdownOwner(), std::nullopt);
            break;
        }
    }

    // The real engine of the build mixes a small two-clip timeline with its own ffmpeg.
    void theEngineMixesATimelineIntoTheProjectFolder()
    {
        const QString engine = test::binaryDir() + QStringLiteral("/share/tavlin/engine");
        // Skips instead of failing, so the suite also passes in a build without these programs.
        if (!QFileInfo(engine).isExecutable() || !QFileInfo(test::builtFFmpegPath()).isExecutable())
            QSKIP("the build has no engine or ffmpeg");
        // Tones of 20 s are longer than any part the timeline uses: a plays from 0 to 15 s, b from
        // 2 to 14 s.
        for (const char *name : {"a", "b"})
            QVERIFY(test::runBuiltFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("sine=frequency=440:sample_rate=8000:duration=20"),
                                          root_.filePath(QLatin1String(name) + QStringLiteral(".wav"))}));
        auto made = Sidecar::create(engine, {QStringLiteral("serve")}, 30s);
        QVERIFY(made);
        std::shared_ptr<EngineSidecar> real(*made);
        // Takes the place of the model that init() built on the scripted sidecar; the sources are
        // then entered anew for this one.
        makeModel(real);
        makeSources({a_, b_});

        // Two audio clips of 15 s and 12 s at 25 frames per second, the second from 2 s in.
        TimelinePreview preview;
        preview.response.dialect = QStringLiteral("fcpxml");
        preview.response.timebase = 25;
        // In frames at 25 per second: a fills 0 to 375, b starts at 125 (5 s) and ends at 425 (17
        // s), so they overlap from 5 to 15 s. The 500 frames set below are the length of the 20 s
        // source.
        for (const auto &[asset, start, in, frames] :
             {std::tuple{a_, 0, 0, 375}, std::tuple{b_, 125, 50, 300}}) {
            TimelinePreviewClip clip;
            clip.trackType = QStringLiteral("audio");
            clip.startFrames = start;
            clip.endFrames = start + frames;
            clip.inFrames = in;
            clip.durationFrames = 500;
            clip.sourceFile = asset.rawValue;
            preview.response.clips.append(clip);
        }
        // Makes sure the plan itself is valid, so a failed state further down points to the run
        // and not to the preview.
        QVERIFY(audioMixdownClips(preview));

        // Every progress the model applied, as the materials stage would see it.
        QList<double> seen;
        connect(model_.get(), &AppModel::changed, this, [&] {
            const LocalAudioMixdownState &mixdown = model_->materials().mixdown;
            // The signal also comes for other changes, so a progress equal to the last one noted
            // is skipped.
            if (mixdown.kind == MixKind::mixing && (seen.isEmpty() || seen.last() != mixdown.progress))
                seen.append(mixdown.progress);
        });
        model_->startTimelineAudioMixdown(preview);
        QCOMPARE(model_->materials().mixdown, LocalAudioMixdownState::preparing());
        // A real mix takes real time, hence two minutes in place of the usual limit.
        QTRY_VERIFY_WITH_TIMEOUT(model_->audioMixdownTask().isFinished(), 120000);

        const LocalAudioMixdownArtifact *ready = model_->materials().mixdown.readyArtifact();
        QVERIFY2(ready, "the mixdown did not end ready");
        const QFileInfo output(ready->outputURL.toLocalFile());
        QCOMPARE(output.absolutePath(), QFileInfo(folder()).absoluteFilePath());
        QCOMPARE(output.suffix(), QStringLiteral("m4a"));
        QVERIFY(output.size() > 0);
        // Also shows that neither engine nor model left a temporary file beside the mix.
        QCOMPARE(mixes(), QStringList{output.fileName()});
        QVERIFY(!seen.isEmpty());
        // Holds for repeated values too, but a single step backwards in what the model showed
        // would fail it.
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        // Stops the real engine while the model still exists, rather than leaving that to
        // cleanup().
        QCoro::waitFor(model_->stopEngine());
    }
};

TAVLIN_TEST(AppModelLocalAudioMixdownTest)

} // namespace app_model_local_audio_mixdown_test

#include "AppModelLocalAudioMixdownTest.moc"
#include "support/TestTime.h"
