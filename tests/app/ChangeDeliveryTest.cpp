#include "app/LiveAppModel.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/AppModel.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/UserDefaults.h"
#include "support/EventTurns.h"
#include "support/TestRegistry.h"
#include "ui/compose/ScenarioComposeStageHost.h"
#include "ui/export/AudioExportStagePresenter.h"
#include "ui/files/MaterialsStageHost.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/AudioScriptsStageHost.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/transcript/AudioTranscriptStageHostPresenter.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>
#include <utility>

namespace change_delivery_test {

using namespace tavlin;

namespace {

// A player that stays where it is put.
class StillPlayer final : public MaterialsAudioPlaying
{
public:
    CompletionHandler completionHandler() const override { return m_handler; }
    void setCompletionHandler(CompletionHandler handler) override { m_handler = std::move(handler); }
    bool isPlaying() const override { return false; }
    double duration() const override { return 60; }
    double currentTime() const override { return m_time; }
    void setCurrentTime(double seconds) override { m_time = seconds; }
    bool play() override { return false; }
    void pause() override {}
    void stop() override {}

private:
    CompletionHandler m_handler;
    double m_time = 0;
};

std::unique_ptr<MaterialsAudioPlaybackOwner> stillPlayback()
{
    LocalAudioWaveformLoader loader = [](QUrl, qint64 count,
                                         std::stop_token) -> QCoro::Task<LocalAudioWaveformResult> {
        co_return LocalAudioWaveform{std::vector<float>(std::size_t(count), 0.5f), 60};
    };
    MaterialsAudioPlayerFactory factory = [](QUrl,
                                             std::stop_token) -> QCoro::Task<MaterialsAudioPlayerResult> {
        co_return std::make_shared<StillPlayer>();
    };
    return std::make_unique<MaterialsAudioPlaybackOwner>(std::move(loader), std::move(factory));
}

// The window's composition over a model without services: the root view bound to the model, then
// its hosts, in the application's order, showing the export stage of a project of the session.
struct Composition
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings{defaults, TavlinTheme::light};
    SessionAreaPresenter area{settings, SessionActions{}};
    DesktopSettingsRuntime desktopSettings{DesktopApplicationBundle{}, DesktopSettingsRuntimeOperations{}};
    VolatileReduceMotionSetting reduceMotion;
    std::unique_ptr<MaterialsAudioPlaybackOwner> playback = stillPlayback();
    AppModel model{AppModelDependencies{}};
    ContentView view{area, contentViewActions(model), TavlinWebsiteRoute::home(),
                     ContentViewOwners{.desktopSettings = &desktopSettings,
                                       .materialsAudioPlayback = playback.get(),
                                       .reduceMotion = &reduceMotion}};
    int materialsReads = 0;

    Composition()
    {
        bindContentView(model, view);
        bindContentViewHosts(model, view);
        // Counts the files stage host's reads of the model: it asks for the identity on each.
        view.hosts()->materials()->setArtifactIdentityProvider([this](const MaterialsStageState &) {
            ++materialsReads;
            return MaterialsAudioArtifactIdentity{};
        });
        GeneratedAPI::ProjectResponse project;
        project.id = QUuid::createUuid();
        project.title = QStringLiteral("Harbour interview");
        project.projectKind = QStringLiteral("audio");
        area.setSessionState(SessionState::projects({project}));
        view.websiteRoute()->setRoute(TavlinWebsiteRoute::project(project.id));
        view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::export_);
        test::finishTurn();
    }
};

// The evaluations of each listener, counted by the signal each evaluation ends with.
struct Evaluations
{
    explicit Evaluations(Composition &c)
        : root(&c.view, &ContentView::changed),
          compose(c.view.hosts()->compose(), &ScenarioComposeStageHost::changed),
          transcript(c.view.hosts()->transcript(), &AudioTranscriptStageHostPresenter::changed),
          scriptsStage(c.view.hosts()->scripts()->stage(), &AudioScriptsStageViewPresenter::changed),
          materialsStage(c.view.hosts()->materials()->presenter(), &MaterialsStagePresenter::changed),
          materialsPlayback(c.view.hosts()->materials()->presenter(),
                            &MaterialsStagePresenter::playbackChanged),
          exportStage(c.view.hosts()->exportStage(), &AudioExportStagePresenter::changed), composition(c),
          reads(c.materialsReads)
    {
    }

    int materialsReads() const { return composition.materialsReads - reads; }

    // The stage hosts evaluated other than `times` times since the count began, with their counts
    // ("compose 2"); empty when each was evaluated that often. The compose and versions hosts,
    // whose stages the export stage hides, are to be evaluated never.
    QString stagesNotEvaluated(qsizetype times) const
    {
        const std::tuple<const char *, qsizetype, qsizetype> counts[] = {
            {"compose", compose.count(), 0},
            {"transcript", transcript.count(), times},
            {"scripts", scriptsStage.count(), 0},
            {"files", materialsReads(), times},
            {"export", exportStage.count(), times}};
        QStringList off;
        for (const auto &[name, count, expected] : counts)
            if (count != expected)
                off.append(QString::fromLatin1(name) + u' ' + QString::number(count));
        return off.join(QStringLiteral(", "));
    }

    QSignalSpy root;
    QSignalSpy compose;
    QSignalSpy transcript;
    QSignalSpy scriptsStage;
    QSignalSpy materialsStage;
    QSignalSpy materialsPlayback;
    QSignalSpy exportStage;
    Composition &composition;
    int reads;
};

} // namespace

class ChangeDeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTurnOfModelAndComposerChangesIsEvaluatedOnce()
    {
        Composition c;
        QVERIFY(c.view.hosts()->exportStage());
        Evaluations counted(c);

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
        const QPointer<AudioExportStagePresenter> stage = c.view.hosts()->exportStage();
        QVERIFY(stage);
        QSignalSpy evaluated(stage.data(), &AudioExportStagePresenter::changed);

        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::files);
        QVERIFY(!c.view.hosts()->exportStage());
        test::finishTurn();
        QCOMPARE(evaluated.count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!stage);
    }

    // The compose and versions hosts read nothing while another stage is shown. Shown again, each
    // takes up what changed meanwhile, with the state it had.
    void aHiddenStageHostWaitsUntilItIsShown()
    {
        Composition c;
        ScenarioComposeStageHost *compose = c.view.hosts()->compose();
        AudioScriptsStageHost *scripts = c.view.hosts()->scripts();
        QVERIFY(!compose->isShown() && !scripts->isShown());
        QSignalSpy composeEvaluated(compose, &ScenarioComposeStageHost::changed);
        AudioScriptsStageViewPresenter *stage = scripts->stage();
        stage->setSearchQuery(QStringLiteral("harbour"));
        QSignalSpy scriptsEvaluated(stage, &AudioScriptsStageViewPresenter::changed);

        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        test::finishTurn();
        QCOMPARE(composeEvaluated.count(), 0);
        QCOMPARE(scriptsEvaluated.count(), 0);

        // Shown, the versions host evaluates on the next turn, once, and keeps its stage and what the
        // user typed.
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::scripts);
        QVERIFY(scripts->isShown() && !compose->isShown());
        test::finishTurn();
        QCOMPARE(scriptsEvaluated.count(), 1);
        QCOMPARE(scripts->stage(), stage);
        QCOMPARE(stage->searchQuery(), QStringLiteral("harbour"));
        QCOMPARE(stage->inputs().generationState.kind, ScenarioComposerState::Kind::failed);
        QCOMPARE(composeEvaluated.count(), 0);

        // Now a change reaches the versions host once per turn, and the hidden compose host not.
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::ru);
        c.model.scenarioComposer().setState(ScenarioComposerState::completed({}));
        const qsizetype before = scriptsEvaluated.count();
        test::finishTurn();
        QCOMPARE(scriptsEvaluated.count(), before + 1);
        QCOMPARE(composeEvaluated.count(), 0);

        // The compose host takes up its changes on the turn after it is shown, once.
        c.view.workspaceRoute()->selectExplicitly(AudioWorkspaceStage::compose);
        QVERIFY(compose->isShown() && !scripts->isShown());
        test::finishTurn();
        QCOMPARE(composeEvaluated.count(), 1);
    }

    void aPlaybackPositionTickEvaluatesNothingElse()
    {
        Composition c;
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
        Evaluations counted(c);

        for (int tick = 1; tick <= 10; ++tick)
            c.playback->seek(tick * 0.5);
        test::finishTurn();
        QCOMPARE(c.playback->currentTime(), 5.0);
        QVERIFY(counted.materialsPlayback.count() > 0);
        QCOMPARE(counted.root.count(), 0);
        QCOMPARE(counted.stagesNotEvaluated(0), QString());
        QCOMPARE(counted.materialsStage.count(), 0);
    }
};

TAVLIN_TEST(ChangeDeliveryTest)

} // namespace change_delivery_test

#include "ChangeDeliveryTest.moc"
