#include "ui/shell/ContentViewHosts.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "content/AudioWorkspaceNextStepTarget.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/LiveWebsiteHomeController.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/compose/ScenarioComposeStageHost.h"
#include "ui/export/AudioExportStagePresenter.h"
#include "ui/files/MaterialsStageHost.h"
#include "ui/home/WebsiteHomeViewPresenter.h"
#include "ui/plan/AudioStoryPlanStudioFunctions.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/AudioScriptsStageHost.h"
#include "ui/shell/ContentView.h"
#include "ui/transcript/AudioTranscriptStageHostPresenter.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

namespace tavlin {

namespace {

AudioTranscriptStageRootSource transcriptRootSource(ContentView &root)
{
    const QPointer<ContentView> self(&root);
    AudioTranscriptStageRootSource source;
    source.presentationSettings = root.presentationSettings();
    source.transcriptAudioPlayback = root.transcriptAudioPlayback();
    source.updateSafety = root.updateSafety();
    source.workspaceSnapshot = [self] {
        return self ? self->audioWorkspaceSnapshot() : AudioWorkspaceSnapshot{};
    };
    source.retryTranscriptPlayback = [self] {
        if (self)
            self->retryTranscriptPlayback();
    };
    source.presentSpeakerIdentity = [self] {
        if (self)
            self->setSpeakerIdentityPresented(true);
    };
    source.selectWorkspaceStage = [self](AudioWorkspaceStage stage) {
        if (self)
            self->selectWorkspaceStage(stage);
    };
    source.stageNavigation = [](const AudioWorkspaceSnapshot &snapshot,
                                const TavlinWorkspaceCatalog &strings) {
        const AudioWorkspaceStageNavigation navigation =
            stageNavigation(AudioWorkspaceStage::transcript, snapshot, strings);
        return AudioTranscriptStageFollowingStep{navigation.next, navigation.prerequisiteText};
    };
    source.nextStepTarget = [](const AudioWorkspaceSnapshot &snapshot) {
        return nextStepTarget(snapshot, AudioWorkspaceStage::transcript);
    };
    return source;
}

} // namespace

ContentViewHosts::ContentViewHosts(ContentView &rootView, ContentViewStageSeams seams)
    : QObject(&rootView), m_rootView(rootView), m_seams(seams)
{
    const QPointer<ContentView> root(&rootView);

    m_materials = new MaterialsStageHost(
        *seams.materials, *seams.materialsActions,
        MaterialsStageOwners{rootView.presentationSettings(), rootView.timelineImportOwner(),
                             rootView.workspaceRoute(), rootView.workspacePresentation(),
                             rootView.materialsAudioPlayback()},
        this);
    // The player's identity carries what only the window knows: whether the stage is on screen.
    m_materials->setArtifactIdentityProvider([root](const MaterialsStageState &) {
        return root ? root->currentMaterialsAudioArtifactIdentity() : MaterialsAudioArtifactIdentity{};
    });

    m_transcript = new AudioTranscriptStageHostPresenter(*seams.transcript, *seams.transcriptActions,
                                                         transcriptRootSource(rootView), this);

    m_compose = new ScenarioComposeStageHost(
        *seams.compose, *seams.composeActions, audioStoryPlanOperations(*seams.plan, *seams.planActions),
        ScenarioComposeHostOwners{rootView.generatorPlan(), rootView.workspaceRoute(),
                                  rootView.workspacePresentation(), rootView.presentationSettings()},
        this);
    // On the next turn: the bar reports its height while the compose stage is being built, and the
    // root view's change would re-enter the bindings that are building it.
    connect(
        m_compose, &ScenarioComposeStageHost::actionBarHeightChanged, this,
        [this] { m_rootView.acceptComposeActionBarHeight(m_compose->actionBarHeight()); },
        Qt::QueuedConnection);

    m_scripts = new AudioScriptsStageHost(
        *seams.scripts, *seams.scriptsActions,
        {.playback = rootView.transcriptAudioPlayback(), .updateSafety = rootView.updateSafety()}, this);

    if (LiveWebsiteHomeController *controller = seams.home) {
        m_home = new WebsiteHomeViewPresenter(this);
        m_home->setController(controller);
        m_home->setActions(WebsiteHomeViewActions{
            [root] {
                if (root)
                    root->presentProjectCreation();
            },
            [root](QUuid projectID) {
                if (root)
                    root->openWebsiteProject(projectID);
            },
            [root](QUuid projectID) -> QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> {
                if (!root)
                    co_return std::unexpected(WebsiteHomeFailure::unavailable);
                co_return co_await root->deleteHomeProject(projectID);
            },
        });
    }

    // A stage coming on screen takes up what changed while it was hidden before the root view's turn.
    connect(rootView.workspaceRoute(), &AudioWorkspaceRouteController::changed, this,
            &ContentViewHosts::updateShownHosts);
    connect(&rootView, &ContentView::changed, this, &ContentViewHosts::rootViewChanged);
    rootViewChanged();
    rootView.setHosts(this);
}

ContentViewHosts::~ContentViewHosts()
{
    delete m_exportStage;
}

AudioExportStagePresenter *ContentViewHosts::exportStage() const
{
    return m_exportStage;
}

void ContentViewHosts::rootViewChanged()
{
    // The root view lays its own facts over the model's snapshot, which these hosts read. The root
    // view changes once per turn for the model's changes, after the hosts asked for their turn on
    // the same changes: these requests are covered by theirs.
    updateShownHosts();
    m_compose->setNextStepBarHeight(m_rootView.workspaceNextStepBarHeight());
    m_compose->requestEvaluation();
    m_transcript->requestEvaluation();
    m_materials->requestRefresh();
    if (m_exportStage)
        m_exportStage->requestEvaluation();
    updateExportStage();
    updateHome();
}

bool ContentViewHosts::showsStage(AudioWorkspaceStage stage) const
{
    return m_rootView.websiteRoute()->route().kind == TavlinWebsiteRoute::Kind::project &&
           m_rootView.isRouteProjectResolved() && m_rootView.workspaceRoute()->selectedStage() == stage;
}

void ContentViewHosts::updateShownHosts()
{
    m_compose->setShown(showsStage(AudioWorkspaceStage::compose));
    m_scripts->setShown(showsStage(AudioWorkspaceStage::scripts));
}

void ContentViewHosts::updateExportStage()
{
    const bool shown = showsStage(AudioWorkspaceStage::export_);
    if (shown == bool(m_exportStage))
        return;
    if (!shown) {
        m_exportStage->retire();
        m_exportStage->deleteLater();
        m_exportStage = nullptr;
        Q_EMIT exportStageChanged();
        return;
    }
    const QPointer<ContentView> root(&m_rootView);
    AudioExportStageContext context;
    context.source = m_seams.exportSource;
    context.actions = m_seams.exportActions;
    context.state = m_rootView.exportState();
    context.presentation = m_rootView.workspacePresentation();
    context.connectors = m_rootView.connectors();
    context.route = m_rootView.workspaceRoute();
    context.timelineImport = m_rootView.timelineImportOwner();
    context.settings = m_rootView.presentationSettings();
    context.snapshot = [root] { return root ? root->audioWorkspaceSnapshot() : AudioWorkspaceSnapshot{}; };
    context.canStartTimelineImport = [root] { return root && root->canStartTimelineImport(); };
    context.presentConnectors = [root] {
        if (root)
            root->setConnectorsPresented(true);
    };
    m_exportStage = new AudioExportStagePresenter(std::move(context), this);
    Q_EMIT exportStageChanged();
}

void ContentViewHosts::updateHome()
{
    if (!m_home)
        return;
    const TavlinPresentationSettings &settings = *m_rootView.presentationSettings();
    m_home->setLocale(rawValue(settings.locale()));
    m_home->setTheme(rawValue(settings.theme()));
    m_home->setCanCreateProject(m_rootView.canCreateProject());
    m_home->setPendingProjectDeletionIDs(m_rootView.modelState().pendingProjectDeletionIDs);
}

} // namespace tavlin
