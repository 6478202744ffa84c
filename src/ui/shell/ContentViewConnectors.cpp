/*
 * Decides when the connector, speaker identity and Short generator sheets of the view exist, and
 * what follows when they close. A poll loop and a wakeup URL both lead to m_connectorGate, which
 * judges from the incoming job IDs whether the connector sheet should open. Each sheet pairs a
 * presented flag with a presenter pointer; its setter changes the flag, builds or drops the
 * presenter and then calls evaluate(). Accepting a connector request starts a task that imports
 * its timeline and, on success, routes to the project. Coroutines hold the view through QPointer
 * and test it again after a suspension, because the view can be destroyed meanwhile.
 */
#include "ui/shell/ContentView.h"

#include "connectors/ConnectorReceivingProject.h"
#include "connectors/ConnectorWakeupURL.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "core/Sleep.h"
#include "ui/compose/AudioShortGenerationHostPresenter.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresenter.h"
#include "ui/transcript/AudioSpeakerIdentitySheetPresenter.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <chrono>

using namespace std::chrono_literals;

namespace tavlin {

namespace {

// Requests that share a jobID collapse into one entry, so the gate compares jobs and not list
// positions.
QSet<QString> incomingJobIDs(const LocalConnectorWorkspace &connectors)
{
    QSet<QString> ids;
    for (const LocalConnectorRequest &request : connectors.incoming())
        ids.insert(request.jobID);
    return ids;
}

} // namespace

// Project creation blocks the sheet both while it is on screen and while it is queued behind a
// closing connector sheet.
bool ContentView::canPresentConnectorSheet() const
{
    if (!isSignedIn())
        return false;
    // The settled flag counts only when there is a website home; without one it is ignored.
    if (m_model.hasWebsiteHome && !m_model.isWebsiteHomeSettled)
        return false;
    return !m_isProjectCreationPresented && !m_createProjectAfterConnectorClose;
}

void ContentView::presentConnectorsIfNeeded()
{
    // A blocked sheet does not skip the gate: the blocked state is passed in as the second
    // argument.
    if (m_connectorGate.takePresentation(incomingJobIDs(*m_connectors), canPresentConnectorSheet()))
        setConnectorsPresented(true);
}

// Payloads that are not a QUrl, or not a connector wakeup URL, are dropped. No refresh happens
// here, so the gate is asked with the incoming list as it already stands.
void ContentView::handleConnectorWakeup(const QVariant &object)
{
    if (object.typeId() != QMetaType::QUrl)
        return;
    if (!isConnectorWakeupURL(object.toUrl()))
        return;
    // Must come before presentConnectorsIfNeeded(), so that the gate knows of the wakeup when it
    // is asked.
    m_connectorGate.noteWakeup();
    presentConnectorsIfNeeded();
}

QCoro::Task<void> ContentView::pollConnectorPresenceOnce(std::stop_token stop)
{
    const QPointer<ContentView> self(this);
    co_await m_connectors->refresh(true, stop);
    // The refresh may outlive the view or the polling task, so both are tested before any member
    // is touched.
    if (!self || stop.stop_requested())
        co_return;
    m_connectorGate.observeIncoming(incomingJobIDs(*m_connectors));
    presentConnectorsIfNeeded();
}

void ContentView::startConnectorPolling()
{
    // Cancelling first makes a repeated call replace the earlier loop instead of running a second
    // one beside it.
    m_connectorPolling.cancel();
    m_connectorPolling = startNamedTask(std::nullopt, TaskPriority::userInitiated, TaskIsolation::mainThread,
                                        [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
                                            if (!self)
                                                co_return;
                                            // Set once when the loop starts, not on each poll.
                                            self->m_connectors->setLocale(toLocale(self->locale()));
                                            while (self && !stop.stop_requested()) {
                                                // The pause begins after the poll has finished, so
                                                // polls of one loop do not overlap. With a refresh
                                                // of 2 s, polls start about 5 s apart.
                                                co_await self->pollConnectorPresenceOnce(stop);
                                                if (!co_await sleepFor(3000ms, stop))
                                                    co_return;
                                            }
                                        });
}

// Returns an empty list when the session state holds no projects.
QList<ConnectorReceivingProject> ContentView::connectorReceivingProjects() const
{
    QList<ConnectorReceivingProject> receiving;
    const auto *projects = sessionState().as<SessionState::Projects>();
    if (!projects)
        return receiving;
    for (const GeneratedAPI::ProjectResponse &project : projects->projects) {
        // A project whose deletion is pending is left out, so it is not offered as a destination.
        if (project.projectKind == u"audio" && !m_model.pendingProjectDeletionIDs.contains(project.id))
            receiving.append(ConnectorReceivingProject{project.id, project.title});
    }
    return receiving;
}

void ContentView::setConnectorsPresented(bool presented)
{
    // A repeated true only publishes changes and keeps the sheet; a repeated false does nothing,
    // so the dismissal step runs once per real close.
    if (presented == m_isConnectorsPresented) {
        if (presented)
            publishChanges();
        return;
    }
    m_isConnectorsPresented = presented;
    if (presented) {
        rebuildConnectorSheet();
    } else if (m_connectorSheet) {
        // Deletion is deferred because the close can come from a callback of the sheet itself,
        // which must be able to return first.
        m_connectorSheet->deleteLater();
        m_connectorSheet = nullptr;
    }
    evaluate();
    // Runs last, when the flag is false and the presenter is dropped, so project creation does not
    // open over the connector sheet.
    if (!presented)
        connectorSheetDidDismiss();
}

// Creates the sheet on the first call and updates it in place afterwards. The select, accept and
// close callbacks are handed over only at creation, while createProject is set again on each
// update because its availability depends on the model.
void ContentView::rebuildConnectorSheet()
{
    const QPointer<ContentView> self(this);
    // Stays empty while project creation cannot start or is already presented.
    std::optional<LocalConnectorWorkspaceViewPresenter::CreateProject> createProject;
    if (m_model.canStartProjectCreation && !m_isProjectCreationPresented)
        createProject = [self](LocalConnectorRequest request) {
            if (self)
                self->requestProjectCreationFromConnector(request);
        };
    std::optional<QString> projectName;
    if (m_model.selectedProjectID)
        if (const auto project = websiteProject(*m_model.selectedProjectID))
            projectName = project->title;

    if (m_connectorSheet) {
        m_connectorSheet->setProjectName(projectName);
        m_connectorSheet->setProjects(connectorReceivingProjects());
        m_connectorSheet->setSelectedProject(m_model.selectedProjectID);
        m_connectorSheet->setCanReceive(canAcceptTimeline());
        m_connectorSheet->setCreateProject(createProject);
        m_connectorSheet->setTheme(presentationSettings()->theme());
        m_connectorSheet->setLocale(locale());
        return;
    }
    LocalConnectorWorkspaceViewPresenter::Inputs inputs;
    inputs.locale = locale();
    inputs.projectName = projectName;
    inputs.projects = connectorReceivingProjects();
    inputs.selectedProject = m_model.selectedProjectID;
    inputs.selectProject = [self](QUuid projectID) {
        if (self)
            self->openWebsiteProject(projectID);
    };
    inputs.createProject = createProject;
    inputs.canReceive = canAcceptTimeline();
    inputs.accept = [self](LocalConnectorRequest request, QUuid projectID) {
        if (self)
            self->acceptConnectorRequest(request, projectID);
    };
    inputs.close = [self] {
        if (self)
            self->setConnectorsPresented(false);
    };
    m_connectorSheet = new LocalConnectorWorkspaceViewPresenter(m_connectors, std::move(inputs), this);
    m_connectorSheet->setTheme(presentationSettings()->theme());
}

void ContentView::acceptConnectorRequest(const LocalConnectorRequest &request, QUuid projectID)
{
    // The choice in the sheet may be stale, so the project must still be the selected one and able
    // to take a timeline.
    if (m_model.selectedProjectID != projectID || !canAcceptTimeline())
        return;
    // Captured now so the task can detect a session change. If it is 4 here and the model has
    // moved to 5 when the import ends, the result is not shown.
    const std::uint64_t generation = m_model.sessionGeneration;
    startNamedTask(
        std::nullopt, std::nullopt, TaskIsolation::mainThread,
        [self = QPointer(this), request, projectID, generation](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->runConnectorJobInProject(request, projectID, generation);
        });
}

void ContentView::requestProjectCreationFromConnector(const LocalConnectorRequest &request)
{
    // The flag must be set before the close, because setConnectorsPresented(false) calls
    // connectorSheetDidDismiss() before it returns. This relies on the sheet being presented;
    // otherwise the setter returns early.
    m_createProjectAfterConnectorClose = true;
    m_connectorProjectCreationRequest = request;
    setConnectorsPresented(false);
}

void ContentView::connectorSheetDidDismiss()
{
    if (!m_createProjectAfterConnectorClose)
        return;
    // Cleared before presenting, so a nested dismissal cannot start project creation twice.
    m_createProjectAfterConnectorClose = false;
    presentProjectCreation();
    evaluate();
}

// The request is taken by value because the coroutine uses it after suspending, when the caller's
// copy may be gone.
QCoro::Task<void> ContentView::runConnectorJobInProject(LocalConnectorRequest request, QUuid projectID,
                                                        std::uint64_t generation)
{
    const QPointer<ContentView> self(this);
    // Gives the import the live selection, or nothing once the view is gone or the session has
    // changed, so a project of a newer session is not mistaken for the target.
    const auto currentProject = [self, generation]() -> std::optional<QUuid> {
        if (!self || self->m_model.sessionGeneration != generation)
            return std::nullopt;
        return self->m_model.selectedProjectID;
    };
    // Reconnects the timeline from the given URL, then reports success only if the prepared input
    // digest equals the payload digest of the request. A missing digest counts as failure. Without
    // a reconnect action, the digest already in the model is compared.
    const auto adopt = [self, projectID, generation, request](QUrl url) -> QCoro::Task<bool> {
        if (!self || self->m_model.selectedProjectID != projectID ||
            self->m_model.sessionGeneration != generation)
            co_return false;
        if (self->m_actions.reconnectTimelineFromEvidence)
            co_await self->m_actions.reconnectTimelineFromEvidence(url);
        if (!self)
            co_return false;
        // Read after the await, since reconnecting can change the model.
        const std::optional<QString> &digest = self->m_model.preparedProjectXMLInputSHA256;
        co_return digest &&*digest == request.payloadSHA256;
    };
    const QPointer<LocalConnectorWorkspace> connectors(m_connectors);
    co_await m_connectors->importIncomingTimeline(request, projectID, currentProject, adopt);
    // If the user has moved to another project or session during the import, the screen is left as
    // it is.
    if (!self || !connectors || self->m_model.sessionGeneration != generation ||
        self->m_model.selectedProjectID != projectID)
        co_return;
    // A request still in the incoming list is treated as not completed, so the sheet is shown
    // again instead of leaving for the project.
    if (connectors->incoming().contains(request)) {
        self->setConnectorsPresented(true);
        co_return;
    }
    self->setConnectorsPresented(false);
    self->m_workspaceRoute->setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    self->m_workspaceRoute->setSelectedStage(AudioWorkspaceStage::files);
    self->m_websiteRoute->setRoute(TavlinWebsiteRoute::project(projectID));
}

// The speaker identity and Short sheets.

void ContentView::refreshSheets()
{
    // The connector sheet is updated only if it exists, while the other two rebuild functions
    // decide themselves whether a sheet should exist.
    if (m_connectorSheet)
        rebuildConnectorSheet();
    rebuildSpeakerIdentitySheet();
    rebuildShortGeneratorSheet();
}

void ContentView::setSpeakerIdentityPresented(bool presented)
{
    if (presented == m_isSpeakerIdentityPresented)
        return;
    m_isSpeakerIdentityPresented = presented;
    rebuildSpeakerIdentitySheet();
    evaluate();
}

// The sheet needs both the flag and a context. If the context disappears, the sheet is dropped but
// the flag stays true, so a later refresh with a context brings it back.
void ContentView::rebuildSpeakerIdentitySheet()
{
    const bool shows = m_isSpeakerIdentityPresented && m_model.speakerIdentityContext;
    if (!shows) {
        if (m_speakerIdentitySheet) {
            m_speakerIdentitySheet->deleteLater();
            m_speakerIdentitySheet = nullptr;
        }
        return;
    }
    // An open sheet receives only the locale; its context and actions are those given at creation.
    if (m_speakerIdentitySheet) {
        m_speakerIdentitySheet->setLocale(locale());
        return;
    }
    AudioSpeakerIdentityActions actions;
    if (m_actions.speakerIdentityActions)
        actions = m_actions.speakerIdentityActions();
    m_speakerIdentitySheet = new AudioSpeakerIdentitySheetPresenter(
        *m_model.speakerIdentityContext, std::move(actions), locale(), updateSafety(), this);
    connect(m_speakerIdentitySheet, &AudioSpeakerIdentitySheetPresenter::closeRequested, this,
            [this] { setSpeakerIdentityPresented(false); });
}

void ContentView::setShortGeneratorPresented(bool presented)
{
    if (presented == m_isShortGeneratorPresented)
        return;
    m_isShortGeneratorPresented = presented;
    rebuildShortGeneratorSheet();
    evaluate();
}

void ContentView::rebuildShortGeneratorSheet()
{
    // The store is looked up on each rebuild, and losing it closes an open sheet in the same way
    // as clearing the flag.
    AudioShortGenerationStore *store = m_model.hasShortGenerationStore && m_actions.shortGenerationStore
                                           ? m_actions.shortGenerationStore()
                                           : nullptr;
    if (!m_isShortGeneratorPresented || !store) {
        if (m_shortGeneratorSheet) {
            // Deferred because closeRequested and created are emitted by this presenter and lead
            // here while it is still emitting.
            m_shortGeneratorSheet->deleteLater();
            m_shortGeneratorSheet = nullptr;
        }
        return;
    }
    if (m_shortGeneratorSheet) {
        m_shortGeneratorSheet->setLocale(locale());
        // Names can change while the sheet is open, so each refresh passes them on.
        m_shortGeneratorSheet->setSpeakerNames(m_model.speakerNames);
        return;
    }
    m_shortGeneratorSheet = new AudioShortGenerationHostPresenter(store, locale(), updateSafety(), this);
    m_shortGeneratorSheet->setSpeakerNames(m_model.speakerNames);
    // The action is copied at connection time, so replacing m_actions.generateShort later does not
    // affect an open sheet. An unset action makes the request do nothing.
    connect(m_shortGeneratorSheet, &AudioShortGenerationHostPresenter::generateRequested, this,
            [generate = m_actions.generateShort] {
                if (generate)
                    generate();
            });
    connect(m_shortGeneratorSheet, &AudioShortGenerationHostPresenter::closeRequested, this,
            [this] { setShortGeneratorPresented(false); });
    connect(m_shortGeneratorSheet, &AudioShortGenerationHostPresenter::created, this,
            &ContentView::shortGenerationCreated);
}

void ContentView::shortGenerationCreated()
{
    // Closes the sheet before the workspace moves to the scripts stage.
    setShortGeneratorPresented(false);
    m_workspaceRoute->setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    m_workspaceRoute->setSelectedStage(AudioWorkspaceStage::scripts);
}

} // namespace tavlin
