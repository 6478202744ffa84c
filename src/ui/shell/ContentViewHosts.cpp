/*
 * Creates and retires the objects behind the workspace stages, so that a host exists while its
 * stage is on screen. The decision rests on the root view's route and selected stage and is
 * repeated when either announces a change. During an evaluation new hosts are made first, and
 * those that left are retired only when the root view reports its change, after the shell has
 * moved its views. The view state of a retired stage other than export is kept for its next host.
 * Hosts reach the window through this object, which forwards their requests to the root view.
 */
#include "ui/shell/ContentViewHosts.h"

#include "connectors/LocalConnectorWorkspace.h"
#include "content/AudioWorkspaceNextStepTarget.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "model/LiveWebsiteHomeController.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/compose/ComposeHost.h"
#include "ui/export/ExportHost.h"
#include "ui/files/MaterialsHost.h"
#include "ui/home/WebsiteHomeViewPresenter.h"
#include "ui/plan/AudioStoryPlanStudioFunctions.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/scripts/ScriptsHost.h"
#include "ui/shell/ContentView.h"
#include "ui/transcript/TranscriptHost.h"
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <algorithm>

namespace tavlin {

ContentViewHosts::ContentViewHosts(ContentView &rootView, ContentViewStageSeams seams)
    : QObject(&rootView), m_rootView(rootView), m_seams(seams)
{
    // The home page's callbacks hold the root view weakly. They do nothing once it is gone, except
    // for the deletion, which has to return a result and reports that the service is unavailable.
    const QPointer<ContentView> root(&rootView);

    // The home page is optional: without a controller m_home stays null and updateHome does
    // nothing.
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

    // A stage coming on screen gets its host before the root view's turn.
    connect(rootView.workspaceRoute(), &AudioWorkspaceRouteController::changed, this,
            [this] { updateShownHosts(); });
    connect(&rootView, &ContentView::changed, this, &ContentViewHosts::rootViewChanged);
    // Called once by hand, since the change signal reports only later changes and the current
    // stage needs its host now. The root view learns of this object last, so its evaluation cannot
    // ask for hosts before the first ones are made.
    rootViewChanged();
    rootView.setHosts(this);
}

ContentViewHosts::~ContentViewHosts()
{
    // The hosts go first, retired ones too: the application's seams may be children of this object.
    delete m_exportStage;
    // Looking through the children also finds hosts that were retired but still wait for their
    // deferred deletion; the member pointers no longer lead to those. Left to QObject, the
    // children would go in its own order, and a seam could go before the host that refers to it.
    qDeleteAll(findChildren<ExportHost *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<ScriptsHost *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<ComposeHost *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<TranscriptHost *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<MaterialsHost *>(Qt::FindDirectChildrenOnly));
}

ExportHost *ContentViewHosts::exportStage() const
{
    return m_exportStage;
}

void ContentViewHosts::setMaterialsArtifactIdentityProvider(MaterialsArtifactIdentityProvider provider)
{
    // The provider is stored before the host evaluates, so that an existing materials host picks
    // up the new identity at once. A host made later reads it anyway.
    m_materialsArtifactIdentity = std::move(provider);
    if (m_materials)
        m_materials->evaluate();
}

AudioWorkspaceSnapshot ContentViewHosts::audioWorkspaceSnapshot() const
{
    // The root view is held by reference and is the QObject parent of this object, which is why
    // the forwarding methods do not test for it.
    return m_rootView.audioWorkspaceSnapshot();
}

void ContentViewHosts::selectWorkspaceStage(AudioWorkspaceStage stage)
{
    m_rootView.selectWorkspaceStage(stage);
}

void ContentViewHosts::retryTranscriptPlayback()
{
    m_rootView.retryTranscriptPlayback();
}

void ContentViewHosts::presentSpeakerIdentity()
{
    m_rootView.setSpeakerIdentityPresented(true);
}

bool ContentViewHosts::canStartTimelineImport() const
{
    return m_rootView.canStartTimelineImport();
}

void ContentViewHosts::presentConnectors()
{
    m_rootView.setConnectorsPresented(true);
}

void ContentViewHosts::presentShortGenerator(bool presented)
{
    m_rootView.setShortGeneratorPresented(presented);
}

// Without a provider the root view's own identity is used, so the materials stage works before one
// has been set.
std::optional<MaterialsAudioArtifactIdentity> ContentViewHosts::materialsArtifactIdentity() const
{
    // The player's identity carries what only the window knows: whether the stage is on screen.
    return m_materialsArtifactIdentity ? m_materialsArtifactIdentity()
                                       : m_rootView.currentMaterialsAudioArtifactIdentity();
}

void ContentViewHosts::rootViewChanged()
{
    // The root view lays its own facts over the model's snapshot, which these hosts read. The root
    // view changes once per turn for the model's changes, after the hosts asked for their turn on
    // the same changes: these requests are covered by theirs. A host made in this change has just
    // read it all.
    const std::array<const QObject *, 5> before =
        std::exchange(m_hostsBeforeMaking, std::nullopt).value_or(currentHosts());
    // Retires the hosts that makeShownHosts left in place. The list of earlier hosts is taken
    // before this call, since afterwards a new host could not be told from one that was there
    // already.
    updateShownHosts();
    // The null test matters because the earlier list holds nulls for absent stages, and a null
    // would match them. Say makeShownHosts adds compose while materials is present: the saved list
    // holds only materials, this update retires it, and compose is not in the list, so neither is
    // asked to evaluate again.
    const auto stayed = [&before](const QObject *host) {
        return host && std::ranges::count(before, host) > 0;
    };
    if (stayed(m_compose)) {
        // The height is handed over before the evaluation is requested, so that the evaluation
        // already works with the new value.
        m_compose->setNextStepBarHeight(m_rootView.workspaceNextStepBarHeight());
        m_compose->requestEvaluation();
    }
    if (stayed(m_transcript))
        m_transcript->requestEvaluation();
    if (stayed(m_materials))
        m_materials->requestEvaluation();
    if (stayed(m_exportStage))
        m_exportStage->requestEvaluation();
    const AudioWorkspaceSnapshot &shown = m_rootView.modelState().workspaceSnapshot;
    // Either stage will do, so moving between scripts and export leaves the first argument true
    // and does not interrupt the following.
    m_storyMemory.follow(showsStage(AudioWorkspaceStage::scripts) || showsStage(AudioWorkspaceStage::export_),
                         shown.selectedProjectID, shown.selectedStoryID);
    updateHome();
}

bool ContentViewHosts::showsStage(AudioWorkspaceStage stage) const
{
    // The selected stage alone is not enough, because the route controller can name a stage while
    // the website route shows home or settings. A project route whose project is not resolved yet
    // shows no stage either.
    return m_rootView.websiteRoute()->route().kind == TavlinWebsiteRoute::Kind::project &&
           m_rootView.isRouteProjectResolved() && m_rootView.workspaceRoute()->selectedStage() == stage;
}

QUuid ContentViewHosts::shownProjectID() const
{
    return m_rootView.websiteRoute()->route().projectID;
}

void ContentViewHosts::makeShownHosts()
{
    // Only the first call since the last root view change saves the list. A second call would
    // otherwise record hosts made by the first as old ones, and they would be evaluated again for
    // nothing.
    if (!m_hostsBeforeMaking)
        m_hostsBeforeMaking = currentHosts();
    // Hosts that left the screen are kept for now, because the shell still shows views over them
    // until it refreshes; rootViewChanged retires them afterwards.
    updateShownHosts(Retiring::keep);
}

std::array<const QObject *, 5> ContentViewHosts::currentHosts() const
{
    return {m_materials, m_transcript, m_compose, m_scripts, m_exportStage};
}

void ContentViewHosts::updateShownHosts(Retiring retiring)
{
    // The stages are handled one by one, so while retiring is put off two hosts can exist side by
    // side: the one that is leaving and the one that has just been made.
    updateMaterials(retiring);
    updateTranscript(retiring);
    updateCompose(retiring);
    updateScripts(retiring);
    updateExportStage(retiring);
}

namespace {

// Makes the host when its stage came on screen, or retires it when the stage left, keeping its view
// state for the next one; true when the host changed. A retired host reads nothing more; it goes on the
// next turn, when no view shows it any more.
template<class Host, class State, class Make>
bool followShown(QPointer<Host> &host, bool shown, bool retires, ContentViewKeptViewState<State> &kept,
                 const QUuid &project, Make make)
{
    // Nothing happens when the host already matches the stage, or when the stage has left but
    // retiring is put off. With a host present and the stage gone, keep returns false here and
    // retire goes on to the lines below.
    if (shown == bool(host) || (!shown && !retires))
        return false;
    if (shown) {
        host = make(kept.takeFor(project));
        return true;
    }
    // The view state is read before the host is retired, while the host still answers for the
    // stage the user saw.
    kept.state = host->viewState();
    host->retire();
    host->deleteLater();
    // The deferred deletion would clear the pointer only on a later turn. Until then the host
    // would seem present, and a quick return to the stage would find the retired one instead of
    // making a new one.
    host = nullptr;
    return true;
}

} // namespace

void ContentViewHosts::updateMaterials(Retiring retiring)
{
    // The signal goes out after the pointer has been changed, so a listener that asks for the host
    // gets the new one, or null after it was retired.
    const bool changed = followShown(
        m_materials, showsStage(AudioWorkspaceStage::files), retiring == Retiring::retire, m_materialsView,
        shownProjectID(), [this](std::optional<MaterialsStageViewState> state) {
            auto *host = new MaterialsHost(
                *m_seams.materials, *m_seams.materialsActions,
                MaterialsStageOwners{m_rootView.presentationSettings(), m_rootView.timelineImportOwner(),
                                     m_rootView.workspaceRoute(), m_rootView.workspacePresentation(),
                                     m_rootView.materialsAudioPlayback(), this},
                this);
            // Restored before the host is handed back, so that no view is bound to it while it
            // still has its default state.
            if (state)
                host->restoreViewState(*state);
            return host;
        });
    if (changed)
        Q_EMIT materialsChanged();
}

void ContentViewHosts::updateTranscript(Retiring retiring)
{
    const bool changed = followShown(
        m_transcript, showsStage(AudioWorkspaceStage::transcript), retiring == Retiring::retire,
        m_transcriptView, shownProjectID(), [this](std::optional<AudioTranscriptStudioViewState> state) {
            auto *host = new TranscriptHost(*m_seams.transcript, *m_seams.transcriptActions,
                                            TranscriptOwners{m_rootView.presentationSettings(),
                                                             m_rootView.transcriptAudioPlayback(),
                                                             m_rootView.updateSafety(), this},
                                            this);
            if (state)
                host->restoreViewState(*state);
            return host;
        });
    if (changed)
        Q_EMIT transcriptChanged();
}

void ContentViewHosts::updateCompose(Retiring retiring)
{
    const bool changed = followShown(
        m_compose, showsStage(AudioWorkspaceStage::compose), retiring == Retiring::retire, m_composeView,
        shownProjectID(), [this](std::optional<ComposeViewState> state) {
            auto *host = new ComposeHost(
                *m_seams.compose, *m_seams.composeActions,
                audioStoryPlanOperations(*m_seams.plan, *m_seams.planActions),
                ComposeOwners{m_rootView.generatorPlan(), m_rootView.workspaceRoute(),
                              m_rootView.workspacePresentation(), m_rootView.presentationSettings(), this},
                this);
            if (state)
                host->restoreViewState(*state);
            // A new host needs the height at once: rootViewChanged passes it on only to hosts that
            // existed before the change.
            host->setNextStepBarHeight(m_rootView.workspaceNextStepBarHeight());
            // On the next turn: the bar reports its height while the compose stage is being
            // built, and the root view's change would re-enter the bindings that are building it.
            const QPointer<ComposeHost> reporting(host);
            connect(
                host, &ComposeHost::actionBarHeightChanged, this,
                [this, reporting] {
                    // A queued report can arrive after its host was retired or replaced, and it is
                    // then dropped because the host is no longer m_compose. The height is read on
                    // arrival: if the bar reports 40 and then 56 within one turn, both deliveries
                    // pass on 56.
                    if (reporting && reporting == m_compose)
                        m_rootView.acceptComposeActionBarHeight(reporting->actionBarHeight());
                },
                Qt::QueuedConnection);
            return host;
        });
    if (changed)
        Q_EMIT composeChanged();
}

void ContentViewHosts::updateScripts(Retiring retiring)
{
    const bool changed = followShown(
        m_scripts, showsStage(AudioWorkspaceStage::scripts), retiring == Retiring::retire, m_scriptsView,
        shownProjectID(), [this](std::optional<ScriptsViewState> state) {
            // Playback is the root view's transcript player, the same one the transcript host
            // gets, so both stages work with a single player.
            auto *host = new ScriptsHost(
                *m_seams.scripts, *m_seams.scriptsActions,
                {.window = this,
                 .playback = m_rootView.transcriptAudioPlayback(),
                 .updateSafety = m_rootView.updateSafety()},
                this);
            if (state)
                host->restoreViewState(*state);
            return host;
        });
    if (changed)
        Q_EMIT scriptsChanged();
}

void ContentViewHosts::updateExportStage(Retiring retiring)
{
    // Follows the same rules as followShown but is written out, because no view state is kept for
    // this stage: each visit starts with a fresh host.
    const bool shown = showsStage(AudioWorkspaceStage::export_);
    if (shown == bool(m_exportStage) || (!shown && retiring == Retiring::keep))
        return;
    if (!shown) {
        m_exportStage->retire();
        m_exportStage->deleteLater();
        // Cleared before the signal, so that listeners drop the retired host instead of fetching
        // it again.
        m_exportStage = nullptr;
        Q_EMIT exportStageChanged();
        return;
    }
    ExportOwners owners;
    owners.state = m_rootView.exportState();
    owners.presentation = m_rootView.workspacePresentation();
    owners.connectors = m_rootView.connectors();
    owners.route = m_rootView.workspaceRoute();
    owners.timelineImport = m_rootView.timelineImportOwner();
    owners.settings = m_rootView.presentationSettings();
    owners.window = this;
    owners.windowLifetime = this;
    m_exportStage = new ExportHost(*m_seams.exportSource, *m_seams.exportActions, std::move(owners), this);
    Q_EMIT exportStageChanged();
}

void ContentViewHosts::updateHome()
{
    if (!m_home)
        return;
    // The values are pushed on each change of the root view. Locale and theme go over as their raw
    // values rather than as the enumerations used here.
    const TavlinPresentationSettings &settings = *m_rootView.presentationSettings();
    m_home->setLocale(rawValue(settings.locale()));
    m_home->setTheme(rawValue(settings.theme()));
    m_home->setCanCreateProject(m_rootView.canCreateProject());
    m_home->setPendingProjectDeletionIDs(m_rootView.modelState().pendingProjectDeletionIDs);
}

} // namespace tavlin
