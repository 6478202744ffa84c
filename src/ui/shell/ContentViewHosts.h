#pragma once

#include "content/AudioWorkspaceStage.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

class AppModel;
class AppModelAudioExportStageModel;
class AudioExportStagePresenter;
class AudioScriptsStageHost;
class AudioTranscriptStageHostPresenter;
class ContentView;
class MaterialsStageHost;
class ScenarioComposeStageHost;
class WebsiteHomeViewPresenter;
class ComposeActions;
class ComposeSource;
class PlanActions;
class PlanSource;
class ScriptsActions;
class ScriptsSource;

// The application's side of the stages that reach it through a seam of their own. Each source goes
// with its actions (the application's are one object); all must outlive the hosts.
struct ContentViewStageSeams
{
    ComposeSource *compose = nullptr;
    ComposeActions *composeActions = nullptr;
    PlanSource *plan = nullptr;
    PlanActions *planActions = nullptr;
    ScriptsSource *scripts = nullptr;
    ScriptsActions *scriptsActions = nullptr;
};

// The screens the root view hosts over the application model: one host per workspace stage and the
// home screen. Every host is made once, for the window's lifetime, except the export stage's, which
// exists only while the open project shows the export stage (deliveries it started keep running).
// The compose and versions hosts read nothing while their stage is not shown; they keep their state
// and take up what changed meanwhile once it is shown again.
// The model and the root view must outlive it; it is a child of the root view.
class ContentViewHosts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for its root view")
    Q_MOC_INCLUDE("ui/export/AudioExportStagePresenter.h")
    Q_MOC_INCLUDE("ui/scripts/AudioScriptsStageHost.h")
    Q_MOC_INCLUDE("ui/transcript/AudioTranscriptStageHostPresenter.h")
    Q_MOC_INCLUDE("ui/files/MaterialsStageHost.h")
    Q_MOC_INCLUDE("ui/compose/ScenarioComposeStageHost.h")
    Q_MOC_INCLUDE("ui/home/WebsiteHomeViewPresenter.h")
    Q_PROPERTY(tavlin::MaterialsStageHost *materials READ materials CONSTANT)
    Q_PROPERTY(tavlin::AudioTranscriptStageHostPresenter *transcript READ transcript CONSTANT)
    Q_PROPERTY(tavlin::ScenarioComposeStageHost *compose READ compose CONSTANT)
    Q_PROPERTY(tavlin::AudioScriptsStageHost *scripts READ scripts CONSTANT)
    // Null unless the open project shows the export stage.
    Q_PROPERTY(tavlin::AudioExportStagePresenter *exportStage READ exportStage NOTIFY exportStageChanged)
    // Null when the model has no home dashboard.
    Q_PROPERTY(tavlin::WebsiteHomeViewPresenter *home READ home CONSTANT)

public:
    // Also hands the root view the files stage's next-step summary and location badge, the home
    // dashboard's settling, and sets itself as the root view's hosts.
    ContentViewHosts(AppModel &model, ContentView &rootView, ContentViewStageSeams seams);
    ~ContentViewHosts() override;

    MaterialsStageHost *materials() const { return m_materials; }
    AudioTranscriptStageHostPresenter *transcript() const { return m_transcript; }
    ScenarioComposeStageHost *compose() const { return m_compose; }
    AudioScriptsStageHost *scripts() const { return m_scripts; }
    AudioExportStagePresenter *exportStage() const;
    WebsiteHomeViewPresenter *home() const { return m_home; }

Q_SIGNALS:
    void exportStageChanged();

private:
    // Takes the root view's current state into the hosts that read it.
    void rootViewChanged();
    bool showsStage(AudioWorkspaceStage stage) const;
    void updateShownHosts();
    void updateExportStage();
    void updateHome();

    QPointer<AppModel> m_model;
    ContentView &m_rootView;
    MaterialsStageHost *m_materials;
    AudioTranscriptStageHostPresenter *m_transcript;
    ScenarioComposeStageHost *m_compose;
    AudioScriptsStageHost *m_scripts;
    AppModelAudioExportStageModel *m_exportModel;
    QPointer<AudioExportStagePresenter> m_exportStage;
    WebsiteHomeViewPresenter *m_home = nullptr;
};

} // namespace tavlin
