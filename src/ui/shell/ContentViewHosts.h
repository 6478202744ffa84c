#pragma once

#include "content/AudioWorkspaceStage.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

class AudioExportStagePresenter;
class AudioScriptsStageHost;
class AudioTranscriptStageHostPresenter;
class ComposeActions;
class ComposeSource;
class ContentView;
class ExportActions;
class ExportSource;
class LiveWebsiteHomeController;
class MaterialsActions;
class MaterialsSource;
class MaterialsStageHost;
class PlanActions;
class PlanSource;
class ScenarioComposeStageHost;
class ScriptsActions;
class ScriptsSource;
class TranscriptActions;
class TranscriptSource;
class WebsiteHomeViewPresenter;

// What each stage reads and asks of the application, made by it. Each source goes with its actions
// (the application's are one object) and lives as long as them; all outlive the hosts.
struct ContentViewStageSeams
{
    MaterialsSource *materials = nullptr;
    MaterialsActions *materialsActions = nullptr;
    TranscriptSource *transcript = nullptr;
    TranscriptActions *transcriptActions = nullptr;
    ExportSource *exportSource = nullptr;
    ExportActions *exportActions = nullptr;
    ComposeSource *compose = nullptr;
    ComposeActions *composeActions = nullptr;
    PlanSource *plan = nullptr;
    PlanActions *planActions = nullptr;
    ScriptsSource *scripts = nullptr;
    ScriptsActions *scriptsActions = nullptr;
    // The home screen's dashboard; none leaves the home without one.
    LiveWebsiteHomeController *home = nullptr;
};

// The screens the root view hosts over the application's seams: one host per workspace stage and the
// home screen. Every host is made once, for the window's lifetime, except the export stage's, which
// exists only while the open project shows the export stage (deliveries it started keep running).
// The compose and versions hosts read nothing while their stage is not shown; they keep their state
// and take up what changed meanwhile once it is shown again.
// The seams it is given and the root view must outlive it; it is a child of the root view.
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
    // dashboard's settling, and sets itself as the root view's hosts. Every seam is given and
    // outlives the hosts.
    ContentViewHosts(ContentView &rootView, ContentViewStageSeams seams);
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

    ContentView &m_rootView;
    MaterialsStageHost *m_materials;
    AudioTranscriptStageHostPresenter *m_transcript;
    ScenarioComposeStageHost *m_compose;
    AudioScriptsStageHost *m_scripts;
    ContentViewStageSeams m_seams;
    QPointer<AudioExportStagePresenter> m_exportStage;
    WebsiteHomeViewPresenter *m_home = nullptr;
};

} // namespace tavlin
