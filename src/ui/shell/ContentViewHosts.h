#pragma once

#include "content/AudioWorkspaceStage.h"
#include "ui/compose/ComposeHost.h"
#include "ui/files/MaterialsHost.h"
#include "ui/scripts/ScriptsHost.h"
#include "ui/transcript/TranscriptHost.h"
#include "ui/workspace/ProjectStoryMemory.h"
#include "ui/workspace/StageWindow.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace tavlin {

class ExportHost;
class ScriptsHost;
class TranscriptHost;
class ComposeActions;
class ComposeSource;
class ContentView;
class ExportActions;
class ExportSource;
class LiveWebsiteHomeController;
class MaterialsActions;
class MaterialsSource;
class MaterialsHost;
class PlanActions;
class PlanSource;
class ComposeHost;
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

// A stage's view state while its host is gone, for the project it was left in.
template<class State> struct ContentViewKeptViewState
{
    // The project of the stage's host while it lives, of the state kept once it is gone.
    QUuid projectID;
    std::optional<State> state;

    // A host of that project comes: the state kept for it, taken; another project's is dropped.
    std::optional<State> takeFor(const QUuid &project)
    {
        std::optional<State> kept = std::exchange(state, std::nullopt);
        const bool same = std::exchange(projectID, project) == project;
        return same ? kept : std::nullopt;
    }
};

// The screens the root view hosts over the application's seams: one host per workspace stage and the
// home screen. A stage's host exists only while the open project shows that stage: it is made when the
// stage comes on screen and retired when it leaves (the export stage's deliveries keep running). What
// the user left on a stage (search, filters, open panels and sheets, drafts) is kept here while its host
// is gone and handed to the next host of the same project.
// The seams it is given and the root view must outlive it; it is a child of the root view.
class ContentViewHosts : public QObject, private StageWindow
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for its root view")
    Q_MOC_INCLUDE("ui/export/ExportHost.h")
    Q_MOC_INCLUDE("ui/scripts/ScriptsHost.h")
    Q_MOC_INCLUDE("ui/transcript/TranscriptHost.h")
    Q_MOC_INCLUDE("ui/files/MaterialsHost.h")
    Q_MOC_INCLUDE("ui/compose/ComposeHost.h")
    Q_MOC_INCLUDE("ui/home/WebsiteHomeViewPresenter.h")
    // Each stage's host is null unless the open project shows that stage.
    Q_PROPERTY(tavlin::MaterialsHost *materials READ materials NOTIFY materialsChanged)
    Q_PROPERTY(tavlin::TranscriptHost *transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(tavlin::ComposeHost *compose READ compose NOTIFY composeChanged)
    Q_PROPERTY(tavlin::ScriptsHost *scripts READ scripts NOTIFY scriptsChanged)
    Q_PROPERTY(tavlin::ExportHost *exportStage READ exportStage NOTIFY exportStageChanged)
    // Null when the model has no home dashboard.
    Q_PROPERTY(tavlin::WebsiteHomeViewPresenter *home READ home CONSTANT)

public:
    // Also hands the root view the files stage's next-step summary and location badge, the home
    // dashboard's settling, and sets itself as the root view's hosts. Every seam is given and
    // outlives the hosts.
    ContentViewHosts(ContentView &rootView, ContentViewStageSeams seams);
    ~ContentViewHosts() override;

    MaterialsHost *materials() const { return m_materials; }
    TranscriptHost *transcript() const { return m_transcript; }
    ComposeHost *compose() const { return m_compose; }
    ScriptsHost *scripts() const { return m_scripts; }
    ExportHost *exportStage() const;
    WebsiteHomeViewPresenter *home() const { return m_home; }

    // Makes the hosts of the stages that came on screen; the root view asks before it refreshes its
    // views, so that a stage's view is built over its host. The hosts of the stages that left go on
    // the root view's change, once no view shows them.
    void makeShownHosts();

    // The identity of the audio the files stage may play; by default what the root view knows of
    // the window. Every files host, this one and the next, takes it.
    using MaterialsArtifactIdentityProvider = std::function<MaterialsAudioArtifactIdentity()>;
    void setMaterialsArtifactIdentityProvider(MaterialsArtifactIdentityProvider provider);

Q_SIGNALS:
    void materialsChanged();
    void transcriptChanged();
    void composeChanged();
    void scriptsChanged();
    void exportStageChanged();

private:
    // The window as the stages' hosts see it: the root view's.
    AudioWorkspaceSnapshot audioWorkspaceSnapshot() const override;
    void selectWorkspaceStage(AudioWorkspaceStage stage) override;
    void retryTranscriptPlayback() override;
    void presentSpeakerIdentity() override;
    bool canStartTimelineImport() const override;
    void presentConnectors() override;
    void presentShortGenerator(bool presented) override;
    std::optional<MaterialsAudioArtifactIdentity> materialsArtifactIdentity() const override;

    // Takes the root view's current state into the hosts that read it.
    void rootViewChanged();
    bool showsStage(AudioWorkspaceStage stage) const;
    QUuid shownProjectID() const;
    std::array<const QObject *, 5> currentHosts() const;
    // Makes the host of the stage that came on screen and, unless told to keep them, retires those of
    // the stages that left it.
    enum class Retiring { keep, retire };
    void updateShownHosts(Retiring retiring = Retiring::retire);
    void updateMaterials(Retiring retiring);
    void updateTranscript(Retiring retiring);
    void updateCompose(Retiring retiring);
    void updateScripts(Retiring retiring);
    void updateExportStage(Retiring retiring);
    void updateHome();

    ContentView &m_rootView;
    ContentViewStageSeams m_seams;
    MaterialsArtifactIdentityProvider m_materialsArtifactIdentity;
    QPointer<MaterialsHost> m_materials;
    QPointer<TranscriptHost> m_transcript;
    QPointer<ComposeHost> m_compose;
    QPointer<ScriptsHost> m_scripts;
    QPointer<ExportHost> m_exportStage;
    ContentViewKeptViewState<MaterialsStageViewState> m_materialsView;
    ContentViewKeptViewState<AudioTranscriptStudioViewState> m_transcriptView;
    ContentViewKeptViewState<ComposeViewState> m_composeView;
    ContentViewKeptViewState<ScriptsViewState> m_scriptsView;
    WebsiteHomeViewPresenter *m_home = nullptr;
    ProjectStoryMemory m_storyMemory;
    // The hosts there were when the root view's change began to make hosts.
    std::optional<std::array<const QObject *, 5>> m_hostsBeforeMaking;
};

} // namespace tavlin
