#include "api/operations/ScenarioGenerationService.h"
#include "app/LiveAppModel.h"
#include "content/ScenarioComposer.h"
#include "core/OneShot.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/AppModel.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/UserDefaults.h"
#include "support/EventTurns.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestRegistry.h"
#include "ui/compose/ComposeHost.h"
#include "ui/export/ExportHost.h"
#include "ui/files/MaterialsHost.h"
#include "ui/plan/AudioStoryPlanPendingPresenter.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/AudioStoryPendingArcGraphPresenter.h"
#include "ui/scripts/AudioStoryVersionsRail.h"
#include "ui/scripts/AudioVersionsGenerationDock.h"
#include "ui/scripts/ScenarioReceivedFragments.h"
#include "ui/scripts/ScriptsHost.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"
#include "ui/transcript/TranscriptHost.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace change_delivery_test {

using namespace tavlin;

namespace {

std::unique_ptr<MaterialsAudioPlaybackOwner> stillPlayback()
{
    LocalAudioWaveformLoader loader = [](QUrl, qint64 count,
                                         std::stop_token) -> QCoro::Task<LocalAudioWaveformResult> {
        co_return LocalAudioWaveform{std::vector<float>(std::size_t(count), 0.5f), 60};
    };
    MaterialsAudioPlayerFactory factory = [](QUrl,
                                             std::stop_token) -> QCoro::Task<MaterialsAudioPlayerResult> {
        // A player that stays where it is put.
        auto player = std::make_shared<test::FakeAudioPlayer>(60);
        player->startsPlaying = false;
        co_return player;
    };
    return std::make_unique<MaterialsAudioPlaybackOwner>(std::move(loader), std::move(factory));
}

// One generation stream whose events come one at a time, each when the test lets it go; the stream
// then holds until it is stopped.
struct StreamStep
{
    OneShot<bool> gate;
    ScenarioGenerationEvent event;
};

class SteppedEvents final : public ScenarioGenerationEvents
{
public:
    explicit SteppedEvents(QList<StreamStep> steps) : m_steps(std::move(steps)) {}

    QCoro::Task<Next> next(std::stop_token stop) override
    {
        const StreamStep step = m_position < m_steps.size() ? m_steps.at(m_position++) : StreamStep{};
        const OneShot<bool> gate = step.gate;
        std::stop_callback onStop(stop, [gate] { gate.set(false); });
        const bool released = co_await gate.wait();
        if (!released)
            co_return std::unexpected(ScenarioGenerationStreamFailure(cancelled));
        co_return step.event;
    }

private:
    QList<StreamStep> m_steps;
    qsizetype m_position = 0;
};

class SteppedGenerationService final : public ScenarioGenerationService
{
public:
    QList<StreamStep> steps;

    QCoro::Task<ScenarioGenerationStreamResult> startGeneration(ScenarioGenerationRequest,
                                                                std::stop_token) override
    {
        co_return ScenarioGenerationStream{ScenarioGenerationContinuationHandle{QUuid::createUuid()},
                                           std::make_unique<SteppedEvents>(steps)};
    }
    QCoro::Task<ScenarioGenerationStreamResult> resumeGeneration(ScenarioGenerationContinuationHandle,
                                                                 std::stop_token) override
    {
        co_return std::unexpected(ScenarioGenerationServiceError(cancelled));
    }
    void discardContinuation(ScenarioGenerationContinuationHandle) override {}
};

// What a view binds to of one presenter: each property's notify signal, counted, and the values
// they stood for when the count began.
class BoundProperties
{
public:
    explicit BoundProperties(QObject *object) : m_object(object)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            m_before.emplace(property.name(), property.read(object));
            const int index = property.notifySignalIndex();
            if (!m_spies.contains(index))
                m_spies.emplace(index, std::make_unique<QSignalSpy>(object, property.notifySignal()));
        }
    }

    // The properties whose binding would wake other than once for a change of its value or not at
    // all without one ("isRunning woke 1, unchanged"); empty when each woke just for its change.
    QString wokenOtherThanByTheirChange() const
    {
        const QMetaObject *meta = m_object->metaObject();
        QStringList off;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            const bool changed = property.read(m_object) != m_before.at(property.name());
            const qsizetype woke = m_spies.at(property.notifySignalIndex())->count();
            if (woke != (changed ? 1 : 0))
                off.append(QStringLiteral("%1 woke %2, %3")
                               .arg(QString::fromLatin1(property.name()))
                               .arg(woke)
                               .arg(changed ? QStringLiteral("changed") : QStringLiteral("unchanged")));
        }
        return off.join(QStringLiteral("; "));
    }

    // The properties whose value changed since the count began.
    QStringList changed() const
    {
        QStringList names;
        const QMetaObject *meta = m_object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal() && property.read(m_object) != m_before.at(property.name()))
                names.append(QString::fromLatin1(property.name()));
        }
        return names;
    }

private:
    QObject *m_object;
    std::map<QByteArray, QVariant> m_before;
    std::map<int, std::unique_ptr<QSignalSpy>> m_spies;
};

ScenarioGenerationEvent beatAt(int position)
{
    return {ScenarioGenerationEvent::Beat{position, position * 4.0, position * 4.0 + 3, {}, {}}};
}

ScenarioTranscriptContext generationContext(QUuid projectID)
{
    ScenarioTranscriptContext context;
    context.projectID = projectID;
    context.fileID = QUuid::createUuid();
    context.speakers = {QStringLiteral("Anna"), QStringLiteral("Boris")};
    context.hasTranscriptSegments = true;
    context.generationPins =
        ScenarioGenerationPins{QUuid::createUuid(), QUuid::createUuid(), 1, QUuid::createUuid()};
    return context;
}

AppModelDependencies dependencies(std::shared_ptr<ScenarioGenerationService> generation, int &snapshotBuilds)
{
    AppModelDependencies dependencies;
    dependencies.scenarioGenerationService = std::move(generation);
    dependencies.audioWorkspaceSnapshotBuildObserver = [&snapshotBuilds] { ++snapshotBuilds; };
    return dependencies;
}

// The transcript stage of a loaded five-quote transcript over a prepared playback of its 15 seconds.
struct TranscriptStage
{
    TranscriptStage()
    {
        const QUuid file = QUuid::createUuid();
        QList<AudioTranscriptSegment> segments;
        for (int n = 1; n <= 5; ++n)
            segments.append({QUuid::createUuid(), n, (n - 1) * 3.0, n * 3.0,
                             QStringLiteral("Quote %1").arg(n),
                             n % 2 ? QStringLiteral("Anna") : QStringLiteral("Boris")});
        AudioTranscriptStudioStageInputs inputs;
        inputs.state = AudioTranscriptState::loaded(
            {file, segments, {QStringLiteral("Anna"), QStringLiteral("Boris")}, 15.0});
        inputs.expectedFileID = file;
        stage.setInputs(inputs);
        stage.setStageWidth(1000);
        stage.setPlayback(&playback);
    }

    bool prepare()
    {
        QFile file(folder.filePath(QStringLiteral("mix.wav")));
        if (!file.open(QIODevice::WriteOnly) || file.write("RIFF") != 4)
            return false;
        file.close();
        preparing.emplace(playback.prepare(QUrl::fromLocalFile(file.fileName()), std::nullopt, std::nullopt,
                                           nullptr, std::nullopt, [] { return true; }));
        return QTest::qWaitFor([&] { return playback.isAvailable(); }, 2000);
    }

    QTemporaryDir folder;
    AudioTranscriptPlaybackOwner playback{
        [](QUrl, qint64 count, std::stop_token) -> QCoro::Task<LocalAudioWaveformResult> {
            co_return LocalAudioWaveform{std::vector<float>(std::size_t(count), 0.5f), 15};
        },
        [](QUrl, std::stop_token) -> QCoro::Task<AudioTranscriptPlayerResult> {
            co_return std::make_shared<test::FakeAudioPlayer>(15);
        }};
    AudioTranscriptStudioStagePresenter stage;
    std::optional<QCoro::Task<void>> preparing;
};

// The window's composition over a model with no services but a stepped generation: the root view bound to the
// model, then its hosts, in the application's order, showing a stage (the export stage unless told) of a
// project of the session.
struct Composition
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    SessionAreaPresenter area{settings, SessionActions{}};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    VolatileReduceMotionSetting reduceMotion;
    std::unique_ptr<MaterialsAudioPlaybackOwner> playback = stillPlayback();
    std::shared_ptr<SteppedGenerationService> generation = std::make_shared<SteppedGenerationService>();
    int snapshotBuilds = 0; // the model's workspace snapshot, built again after a change
    AppModel model{dependencies(generation, snapshotBuilds)};
    ContentView view{area, contentViewActions(model), TavlinWebsiteRoute::home(),
                     ContentViewOwners{.desktopSettings = &desktopSettings,
                                       .materialsAudioPlayback = playback.get(),
                                       .reduceMotion = &reduceMotion}};
    int materialsReads = 0;
    GeneratedAPI::ProjectResponse project;

    explicit Composition(AudioWorkspaceStage shown = AudioWorkspaceStage::export_)
    {
        bindContentView(model, view);
        bindContentViewHosts(model, view);
        // Counts the files stage host's reads of the model: it asks for the identity on each.
        view.hosts()->setMaterialsArtifactIdentityProvider([this] {
            ++materialsReads;
            return MaterialsAudioArtifactIdentity{};
        });
        project.id = QUuid::createUuid();
        project.title = QStringLiteral("Harbour interview");
        project.projectKind = QStringLiteral("audio");
        area.setSessionState(SessionState::projects({project}));
        view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(project.id));
        view.workspaceRoute()->selectExplicitly(shown);
        test::finishTurn();
    }

    // Shows the versions stage and starts a generation that streams a phase and its first beat;
    // `next` waits on the third step's gate, which the caller opens.
    QList<StreamStep> generateOnTheVersionsStage(const ScenarioGenerationEvent &next)
    {
        const QList<StreamStep> steps = {{{},
                                          ScenarioGenerationEvent{ScenarioGenerationEvent::Phase{
                                              ScenarioGenerationProgressStage::writing}}},
                                         {{}, beatAt(0)},
                                         {{}, next}};
        generation->steps = steps;
        view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        ScenarioComposer &composer = model.scenarioComposer();
        composer.updateContext(generationContext(project.id));
        [&] { QVERIFY(composer.canGenerate()); }();
        if (QTest::currentTestFailed())
            return steps;
        composer.generate();
        steps[0].gate.set(true);
        steps[1].gate.set(true);
        [&] { QTRY_COMPARE(composer.state().progress.beats.size(), qsizetype(1)); }();
        test::finishTurn();
        return steps;
    }

    // The stages whose hosts exist, by name ("files, compose").
    QString stagesWithHosts() const
    {
        const ContentViewHosts &hosts = *view.hosts();
        const std::pair<const char *, bool> exist[] = {{"files", hosts.materials() != nullptr},
                                                       {"transcript", hosts.transcript() != nullptr},
                                                       {"compose", hosts.compose() != nullptr},
                                                       {"scripts", hosts.scripts() != nullptr},
                                                       {"export", hosts.exportStage() != nullptr}};
        QStringList names;
        for (const auto &[name, exists] : exist)
            if (exists)
                names.append(QString::fromLatin1(name));
        return names.join(QStringLiteral(", "));
    }
};

// A signal's emissions since the count began; none of an object that does not exist.
class Emissions
{
public:
    template<class Object, class Signal> Emissions(Object *object, Signal signal)
    {
        if (object)
            m_spy.emplace(object, signal);
    }
    qsizetype count() const { return m_spy ? m_spy->count() : 0; }

private:
    std::optional<QSignalSpy> m_spy;
};

const char *stageName(AudioWorkspaceStage stage)
{
    switch (stage) {
    case AudioWorkspaceStage::files:
        return "files";
    case AudioWorkspaceStage::transcript:
        return "transcript";
    case AudioWorkspaceStage::compose:
        return "compose";
    case AudioWorkspaceStage::scripts:
        return "scripts";
    case AudioWorkspaceStage::export_:
        return "export";
    }
    return "";
}

// The evaluations of each listener, counted by the signal each evaluation ends with.
struct Evaluations
{
    explicit Evaluations(Composition &c, AudioWorkspaceStage shown = AudioWorkspaceStage::export_)
        : root(&c.view, &ContentView::changed), compose(c.view.hosts()->compose(), &ComposeHost::changed),
          transcript(c.view.hosts()->transcript(), &TranscriptHost::changed),
          scriptsStage(c.view.hosts()->scripts() ? c.view.hosts()->scripts()->stage() : nullptr,
                       &AudioScriptsStageViewPresenter::changed),
          materialsStage(c.view.hosts()->materials() ? c.view.hosts()->materials()->presenter() : nullptr,
                         &MaterialsStagePresenter::changed),
          materialsPlayback(c.view.hosts()->materials() ? c.view.hosts()->materials()->presenter() : nullptr,
                            &MaterialsStagePresenter::playbackChanged),
          exportStage(c.view.hosts()->exportStage(), &ExportHost::changed), composition(c),
          reads(c.materialsReads), shown(shown)
    {
    }

    int materialsReads() const { return composition.materialsReads - reads; }

    // The stage hosts evaluated other than `times` times since the count began, with their counts
    // ("compose 2"); empty when each was evaluated that often. Only the shown stage has a host: the
    // others are to be evaluated never.
    QString stagesNotEvaluated(qsizetype times) const
    {
        const std::pair<AudioWorkspaceStage, qsizetype> counts[] = {
            {AudioWorkspaceStage::compose, compose.count()},
            {AudioWorkspaceStage::transcript, transcript.count()},
            {AudioWorkspaceStage::scripts, scriptsStage.count()},
            {AudioWorkspaceStage::files, materialsReads()},
            {AudioWorkspaceStage::export_, exportStage.count()}};
        QStringList off;
        for (const auto &[stage, count] : counts)
            if (count != (stage == shown ? times : 0))
                off.append(QString::fromLatin1(stageName(stage)) + u' ' + QString::number(count));
        return off.join(QStringLiteral(", "));
    }

    QSignalSpy root;
    Emissions compose;
    Emissions transcript;
    Emissions scriptsStage;
    Emissions materialsStage;
    Emissions materialsPlayback;
    Emissions exportStage;
    Composition &composition;
    int reads;
    AudioWorkspaceStage shown;
};

} // namespace

class ChangeDeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTurnOfModelAndComposerChangesIsEvaluatedOnce_data()
    {
        QTest::addColumn<AudioWorkspaceStage>("shown");
        for (const AudioWorkspaceStage stage : allAudioWorkspaceStages)
            QTest::newRow(stageName(stage)) << stage;
    }

    // Whichever stage is shown, its host is the only one there is, and it evaluates a turn's changes once.
    void aTurnOfModelAndComposerChangesIsEvaluatedOnce()
    {
        QFETCH(AudioWorkspaceStage, shown);
        Composition c(shown);
        QCOMPARE(c.stagesWithHosts(), QString::fromLatin1(stageName(shown)));
        if (shown == AudioWorkspaceStage::export_)
            QVERIFY(c.view.hosts()->exportStage());
        Evaluations counted(c, shown);

        // Three published writes of the model and two changes of its composer in one turn.
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::ru);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        c.model.setSelectedAudioUploadLanguage(std::nullopt);
        c.model.scenarioComposer().setState(ScenarioComposerState::completed({}));
        QCOMPARE(counted.root.count(), 0);
        QCOMPARE(counted.stagesNotEvaluated(0), QString());

        test::finishTurn();
        QCOMPARE(counted.root.count(), 1);
        QCOMPARE(counted.stagesNotEvaluated(1), QString());
        QVERIFY(counted.materialsStage.count() <= 1);

        // The next turn's change is evaluated on its own turn, once again.
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::de);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        test::finishTurn();
        QCOMPARE(counted.root.count(), 2);
        QCOMPARE(counted.stagesNotEvaluated(2), QString());
        QCOMPARE(c.stagesWithHosts(), QString::fromLatin1(stageName(shown)));
    }

    // The root view's own owners written in one turn together with the model: each stage host takes
    // them in the turn's one evaluation.
    void aTurnOfWorkspaceWritesIsEvaluatedOncePerStage()
    {
        Composition c;
        QVERIFY(c.view.hosts()->exportStage());
        Evaluations counted(c);

        AudioWorkspacePresentationLifecycleOwner &presentation = *c.view.workspacePresentation();
        presentation.selectExportBuffer(1.0);
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.view.exportState()->setSendsExportToConnector(true);
        presentation.recordDelivery(QStringLiteral("Saved"), std::nullopt);
        c.view.exportState()->setExportMode(AudioExportMode::timecodes);
        test::finishTurn();
        QCOMPARE(counted.stagesNotEvaluated(1), QString());
        QVERIFY(counted.materialsStage.count() <= 1);
    }

    // Left in the turn of a change, the export stage takes that change no more: it delivers and
    // reads nothing for a workspace that no longer shows it.
    void aLeftExportStageEvaluatesNothing()
    {
        Composition c;
        const QPointer<ExportHost> stage = c.view.hosts()->exportStage();
        QVERIFY(stage);
        QSignalSpy evaluated(stage.data(), &ExportHost::changed);

        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::files);
        QVERIFY(!c.view.hosts()->exportStage());
        test::finishTurn();
        QCOMPARE(evaluated.count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!stage);
    }

    // A hidden stage has no host, so nothing reads for it. Shown again, it gets a host that takes up
    // what changed meanwhile, with the state the user left on it; the host it leaves reads nothing more
    // and goes.
    void aHiddenStageHasNoHostAndComesBackWithItsState()
    {
        Composition c;
        QCOMPARE(c.stagesWithHosts(), QStringLiteral("export"));

        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        QCOMPARE(c.stagesWithHosts(), QStringLiteral("scripts"));
        const QPointer<ScriptsHost> scripts = c.view.hosts()->scripts();
        scripts->stage()->setSearchQuery(QStringLiteral("harbour"));
        const QPointer<AudioScriptsStageViewPresenter> stage = scripts->stage();
        QSignalSpy scriptsEvaluated(stage.data(), &AudioScriptsStageViewPresenter::changed);

        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::compose);
        QCOMPARE(c.stagesWithHosts(), QStringLiteral("compose"));
        const QPointer<ComposeHost> compose = c.view.hosts()->compose();
        QSignalSpy composeEvaluated(compose.data(), &ComposeHost::changed);
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        test::finishTurn();
        QCOMPARE(scriptsEvaluated.count(), 0);
        QCOMPARE(composeEvaluated.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!scripts && !stage);

        // Back on the versions stage: a new host that read the change made while it was away and shows
        // what the user typed.
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        QCOMPARE(c.stagesWithHosts(), QStringLiteral("scripts"));
        AudioScriptsStageViewPresenter *shownAgain = c.view.hosts()->scripts()->stage();
        QCOMPARE(shownAgain->searchQuery(), QStringLiteral("harbour"));
        QCOMPARE(shownAgain->inputs().generationState.kind, ScenarioComposerState::Kind::failed);
        QCOMPARE(composeEvaluated.count(), 1);

        // Now a change reaches the versions host once per turn, and the compose stage's old host not.
        QSignalSpy shownEvaluated(shownAgain, &AudioScriptsStageViewPresenter::changed);
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::ru);
        c.model.scenarioComposer().setState(ScenarioComposerState::completed({}));
        test::finishTurn();
        QCOMPARE(shownEvaluated.count(), 1);
        QCOMPARE(composeEvaluated.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!compose);

        // Another project's stage starts afresh.
        GeneratedAPI::ProjectResponse other = c.project;
        other.id = QUuid::createUuid();
        c.area.setSessionState(SessionState::projects({c.project, other}));
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::files);
        c.view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(other.id));
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        test::finishTurn();
        QVERIFY(c.view.hosts()->scripts());
        QCOMPARE(c.view.hosts()->scripts()->stage()->searchQuery(), QString());
    }

    void aPlaybackPositionTickEvaluatesNothingElse()
    {
        Composition c(AudioWorkspaceStage::files);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("mix.m4a")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("audio") == 5);
        file.close();
        const QUrl mix = QUrl::fromLocalFile(file.fileName());
        const LocalAudioPlaybackPresentationIdentity shown{
            LocalAudioPlaybackPresentationIdentity::Surface::materials,
            QUuid::createUuid(),
            QUuid::createUuid(),
            mix,
            true,
            true};
        QCoro::waitFor(c.playback->configure(mix, std::nullopt, nullptr, shown, [] { return true; }));
        QVERIFY(c.playback->isAvailable());
        test::finishTurn();
        Evaluations counted(c, AudioWorkspaceStage::files);

        for (int tick = 1; tick <= 10; ++tick)
            c.playback->seek(tick * 0.5);
        test::finishTurn();
        QCOMPARE(c.playback->currentTime(), 5.0);
        QVERIFY(counted.materialsPlayback.count() > 0);
        QCOMPARE(counted.root.count(), 0);
        QCOMPARE(counted.stagesNotEvaluated(0), QString());
        QCOMPARE(counted.materialsStage.count(), 0);
    }

    void oneGenerationEventWakesOnlyWhatShowsIt_data()
    {
        QTest::addColumn<ScenarioGenerationEvent>("event");
        QTest::addColumn<QString>("dockShows"); // a property of the dock that the event changes

        QTest::newRow("a streamed beat") << beatAt(1) << QStringLiteral("progressText");
        QTest::newRow("a model note") << ScenarioGenerationEvent{ScenarioGenerationEvent::Thinking{
                                             QStringLiteral("Weighing the harbour")}}
                                      << QString();
        QTest::newRow("the next stage") << ScenarioGenerationEvent{ScenarioGenerationEvent::Phase{
                                               ScenarioGenerationProgressStage::finalizing}}
                                        << QString();
    }

    // A running generation on the versions stage: one event of its stream is evaluated by the
    // stage's host once and, of what the stage's views bind to, wakes only the properties whose
    // value it changed; the root view and the other stages take nothing of it.
    void oneGenerationEventWakesOnlyWhatShowsIt()
    {
        QFETCH(ScenarioGenerationEvent, event);
        QFETCH(QString, dockShows);
        Composition c;
        const QList<StreamStep> steps = c.generateOnTheVersionsStage(event);
        if (QTest::currentTestFailed())
            return;
        ScenarioComposer &composer = c.model.scenarioComposer();
        const ScenarioGenerationProgress before = composer.state().progress;

        ContentViewHosts &hosts = *c.view.hosts();
        AudioScriptsStageViewPresenter *stage = hosts.scripts()->stage();
        QVERIFY(stage && stage->dock()->isRunning());
        QCOMPARE(c.stagesWithHosts(), QStringLiteral("scripts"));
        QSignalSpy composerChanges(&composer, &ScenarioComposer::changed);
        QSignalSpy composerProgress(&composer, &ScenarioComposer::progressChanged);
        QSignalSpy root(&c.view, &ContentView::changed);
        const Emissions compose(hosts.compose(), &ComposeHost::changed);
        const Emissions transcript(hosts.transcript(), &TranscriptHost::changed);
        QSignalSpy scripts(stage, &AudioScriptsStageViewPresenter::changed);
        const int materialsReads = c.materialsReads;
        const int snapshotBuilds = c.snapshotBuilds;
        const BoundProperties dock(stage->dock());
        const BoundProperties rail(stage->rail());
        const BoundProperties arc(stage->dock()->arcGraph());
        const BoundProperties plan(stage->dock()->plan());
        const BoundProperties fragments(stage->dock()->fragments());

        steps[2].gate.set(true);
        QTRY_VERIFY(composer.state().progress != before);
        test::finishTurn();
        QCOMPARE(composer.state().kind, ScenarioComposerState::Kind::generating);

        // The versions stage evaluates once; nothing else does, and the model's snapshot stands.
        const std::pair<const char *, qsizetype> counts[] = {{"snapshot", c.snapshotBuilds - snapshotBuilds},
                                                             {"root", root.count()},
                                                             {"compose", compose.count()},
                                                             {"transcript", transcript.count()},
                                                             {"files", c.materialsReads - materialsReads},
                                                             {"scripts", scripts.count()}};
        QStringList woken;
        for (const auto &[name, count] : counts)
            if (count != 0)
                woken.append(QString::fromLatin1(name) + u' ' + QString::number(count));
        QCOMPARE(woken.join(QStringLiteral(", ")), QStringLiteral("scripts 1"));
        // The composer publishes the event once, as progress.
        QCOMPARE(composerChanges.count(), 0);
        QCOMPARE(composerProgress.count(), 1);
        // Of the stage's bindings, only those whose value changed wake, once each.
        if (!dockShows.isEmpty())
            QVERIFY2(dock.changed().contains(dockShows), qPrintable(dock.changed().join(u',')));
        QCOMPARE(dock.wokenOtherThanByTheirChange(), QString());
        QCOMPARE(rail.wokenOtherThanByTheirChange(), QString());
        QCOMPARE(arc.wokenOtherThanByTheirChange(), QString());
        QCOMPARE(plan.wokenOtherThanByTheirChange(), QString());
        QCOMPARE(fragments.wokenOtherThanByTheirChange(), QString());
    }

    void oneVersionsChangeWakesOnlyTheStagePropertiesItMoves_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("moves"); // properties of the stage the change moves

        QTest::newRow("a streamed beat") << 0 << QStringList{};
        QTest::newRow("a model note") << 1 << QStringList{};
        QTest::newRow("the next stage") << 2 << QStringList{};
        QTest::newRow("a taller viewport")
            << 3 << QStringList{QStringLiteral("viewportHeight"), QStringLiteral("beatListHeight")};
        QTest::newRow("the dark theme")
            << 4 << QStringList{QStringLiteral("theme"), QStringLiteral("inkColor")};
    }

    // The versions stage with a running generation: a generation event, or a change of what the
    // stage's view writes to it, wakes of the stage's own bindings only those whose value it moved,
    // once each.
    void oneVersionsChangeWakesOnlyTheStagePropertiesItMoves()
    {
        QFETCH(int, change);
        QFETCH(QStringList, moves);
        Composition c;
        const ScenarioGenerationEvent events[] = {beatAt(1),
                                                  ScenarioGenerationEvent{ScenarioGenerationEvent::Thinking{
                                                      QStringLiteral("Weighing the harbour")}},
                                                  ScenarioGenerationEvent{ScenarioGenerationEvent::Phase{
                                                      ScenarioGenerationProgressStage::finalizing}}};
        const QList<StreamStep> steps = c.generateOnTheVersionsStage(events[std::min(change, 2)]);
        if (QTest::currentTestFailed())
            return;
        ScenarioComposer &composer = c.model.scenarioComposer();
        const ScenarioGenerationProgress before = composer.state().progress;
        AudioScriptsStageViewPresenter *stage = c.view.hosts()->scripts()->stage();
        QVERIFY(stage && stage->dock()->isRunning());
        QSignalSpy evaluated(stage, &AudioScriptsStageViewPresenter::changed);
        const BoundProperties bound(stage);

        if (change < 3) {
            steps[2].gate.set(true);
            QTRY_VERIFY(composer.state().progress != before);
        } else if (change == 3) {
            stage->setViewportHeight(stage->viewportHeight() + 240);
        } else {
            stage->setThemeRawValue(QStringLiteral("dark"));
        }
        test::finishTurn();

        QCOMPARE(evaluated.count(), 1);
        const QStringList changed = bound.changed();
        for (const QString &name : moves)
            QVERIFY2(changed.contains(name), qPrintable(changed.join(u',')));
        if (change < 3)
            QCOMPARE(changed, QStringList());
        QCOMPARE(bound.wokenOtherThanByTheirChange(), QString());
    }

    void oneTranscriptPlaybackChangeWakesOnlyWhatShowsIt_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("evaluates");     // the stage evaluates as a whole
        QTest::addColumn<QString>("shows");      // a property the change moves
        QTest::addColumn<bool>("thenEvaluated"); // the stage evaluates for something else afterwards

        QTest::newRow("a position tick") << false << 7.0 << false << QStringLiteral("timeReadout") << false;
        QTest::newRow("a position tick, then another change")
            << false << 7.0 << true << QStringLiteral("timeReadout") << true;
        QTest::newRow("playback starts") << true << 0.0 << true << QString() << false;
    }

    // The transcript stage takes a tick of its playback without evaluating, and of what its views
    // bind to wakes only what the tick or the start of playback changed, once.
    void oneTranscriptPlaybackChangeWakesOnlyWhatShowsIt()
    {
        QFETCH(bool, playing);
        QFETCH(double, position);
        QFETCH(bool, evaluates);
        QFETCH(QString, shows);
        QFETCH(bool, thenEvaluated);
        TranscriptStage t;
        QVERIFY(t.prepare());
        test::finishTurn();
        QSignalSpy evaluated(&t.stage, &AudioTranscriptStudioStagePresenter::changed);
        const BoundProperties bound(&t.stage);

        if (playing)
            t.stage.togglePlayback();
        else
            t.playback.seek(position);
        test::finishTurn();
        // The tick's bindings have heard of it: the evaluation does not tell them again.
        if (thenEvaluated)
            t.stage.setReduceMotion(true);
        QCOMPARE(t.playback.isPlaying(), playing);
        QCOMPARE(evaluated.count() > 0, evaluates);
        if (!shows.isEmpty())
            QVERIFY2(bound.changed().contains(shows), qPrintable(bound.changed().join(u',')));
        QCOMPARE(bound.wokenOtherThanByTheirChange(), QString());
    }

    void oneVersionsRowChangeWakesOnlyWhatShowsIt_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<int>>("rows");   // the cards told of the change
        QTest::addColumn<QString>("railShows"); // a property of the rail the change moves

        QTest::newRow("a version renamed") << 0 << QList<int>{1} << QString();
        QTest::newRow("another version selected") << 1 << QList<int>{1, 2} << QString();
        QTest::newRow("a beat of the pending version")
            << 2 << QList<int>{} << QStringLiteral("pendingProgressText");
    }

    // The versions rail over three versions, the newest first (the selected first version is the
    // last card) and a fourth being generated: a change of one of its rows tells only the cards it
    // changed, and of what the rail binds to wakes only what moved.
    void oneVersionsRowChangeWakesOnlyWhatShowsIt()
    {
        QFETCH(int, change);
        QFETCH(QList<int>, rows);
        QFETCH(QString, railShows);
        AudioStoryVersionsRailPresenter rail(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
        AudioStoryVersionsRailValues values;
        for (int n = 1; n <= 3; ++n) {
            AudioStorySummary story;
            story.id = QUuid::createUuid();
            story.fileID = QUuid::createUuid();
            story.title = QStringLiteral("Version %1").arg(n);
            story.mode = QStringLiteral("emotional");
            story.beatsCount = 4 * n;
            story.createdAt = QDateTime(QDate(2025, 3, n), QTime(9, 0), Qt::UTC);
            values.stories.append(story);
        }
        values.selectedStoryID = values.stories.first().id;
        values.isGenerating = true;
        values.generationProgressLabel = QStringLiteral("1 beat received");
        values.strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
        rail.setValues(values);
        QSignalSpy evaluated(&rail, &AudioStoryVersionsRailPresenter::changed);
        QSignalSpy told(rail.cards(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(rail.cards(), &QAbstractItemModel::modelReset);
        const BoundProperties bound(&rail);

        if (change == 0)
            values.stories[1].title = QStringLiteral("Version 2, shorter");
        else if (change == 1)
            values.selectedStoryID = values.stories[1].id;
        else
            values.generationProgressLabel = QStringLiteral("2 beats received");
        rail.setValues(values);
        QCOMPARE(evaluated.count(), 1);
        QCOMPARE(reset.count(), 0);
        QList<int> toldRows;
        for (const QList<QVariant> &arguments : told)
            for (int row = arguments.at(0).toModelIndex().row(); row <= arguments.at(1).toModelIndex().row();
                 ++row)
                toldRows.append(row);
        std::ranges::sort(toldRows);
        QCOMPARE(toldRows, rows);
        if (!railShows.isEmpty())
            QVERIFY2(bound.changed().contains(railShows), qPrintable(bound.changed().join(u',')));
        QCOMPARE(bound.wokenOtherThanByTheirChange(), QString());
    }
};

TAVLIN_TEST(ChangeDeliveryTest)

} // namespace change_delivery_test

#include "ChangeDeliveryTest.moc"
