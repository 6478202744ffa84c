#include "app/LiveAppModel.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/AppModel.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/UserDefaults.h"
#include "support/EventTurns.h"
#include "support/TestRegistry.h"
#include "ui/compose/ScenarioComposeStageHost.h"
#include "ui/files/MaterialsStageHost.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/AudioScriptsStageHost.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/ContentViewHosts.h"
#include "ui/transcript/AudioTranscriptStageHostPresenter.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
// its hosts, in the application's order.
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
        view.hosts()->materials()->setArtifactIdentityProvider(
            [this](const AppModel &, const AudioWorkspaceSnapshot &) {
                ++materialsReads;
                return MaterialsAudioArtifactIdentity{};
            });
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
          composition(c), reads(c.materialsReads)
    {
    }

    int materialsReads() const { return composition.materialsReads - reads; }

    QSignalSpy root;
    QSignalSpy compose;
    QSignalSpy transcript;
    QSignalSpy scriptsStage;
    QSignalSpy materialsStage;
    QSignalSpy materialsPlayback;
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
        Evaluations counted(c);

        // Three published writes of the model and two changes of its composer in one turn.
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::en);
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::ru);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        c.model.setSelectedAudioUploadLanguage(std::nullopt);
        c.model.scenarioComposer().setState(ScenarioComposerState::completed({}));
        QCOMPARE(counted.root.count(), 0);
        QCOMPARE(counted.compose.count(), 0);
        QCOMPARE(counted.materialsReads(), 0);

        test::finishTurn();
        QCOMPARE(counted.root.count(), 1);
        QCOMPARE(counted.compose.count(), 1);
        QCOMPARE(counted.transcript.count(), 1);
        QCOMPARE(counted.scriptsStage.count(), 1);
        QCOMPARE(counted.materialsReads(), 1);
        QVERIFY(counted.materialsStage.count() <= 1);

        // The next turn's change is evaluated on its own turn, once again.
        c.model.setSelectedAudioUploadLanguage(AudioUploadLanguage::de);
        c.model.scenarioComposer().setState(ScenarioComposerState::failed(std::nullopt));
        test::finishTurn();
        QCOMPARE(counted.root.count(), 2);
        QCOMPARE(counted.compose.count(), 2);
        QCOMPARE(counted.transcript.count(), 2);
        QCOMPARE(counted.scriptsStage.count(), 2);
        QCOMPARE(counted.materialsReads(), 2);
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
        QCOMPARE(counted.compose.count(), 0);
        QCOMPARE(counted.transcript.count(), 0);
        QCOMPARE(counted.scriptsStage.count(), 0);
        QCOMPARE(counted.materialsStage.count(), 0);
        QCOMPARE(counted.materialsReads(), 0);
    }
};

TAVLIN_TEST(ChangeDeliveryTest)

} // namespace change_delivery_test

#include "ChangeDeliveryTest.moc"
