/*
 * Turns changes of state into the root view's reactions by comparing a snapshot of watched values
 * with the previous one. The evaluation repeats that comparison until the handlers cause no
 * further change, then brings sheets, stage hosts and the workspace shell up to date and
 * publishes. Handlers may themselves change watched state; that change is picked up by a further
 * pass rather than by a nested run. Appearing starts the background tasks and disappearing cancels
 * them, while session end, project creation and timeline import are flows that share the dialog
 * drafts, a waiting connector request and the picker owner. The model's actions are optional
 * callbacks, tested before use.
 */
#include "ui/shell/ContentView.h"

#include "ui/shell/ContentViewHosts.h"
#include "ui/shell/ContentViewTexts.h"

#include "connectors/ConnectorWakeupURL.h"
#include "connectors/LocalConnectorWorkspace.h"
#include "content/AudioShortGenerationStore.h"
#include "content/AudioWorkspacePresentationLifecycleIdentity.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "engine/ExactLocalAudioWaveformCache.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/home/DesktopEmailVerificationBanner.h"
#include "ui/home/ProjectCreationOverlayPresenter.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/AudioWorkspaceShellPresenter.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TimelineImportOwner.h"

#include <QGuiApplication>

namespace tavlin {

namespace {

// The export settings could not be written for the open project.
QString exportSettingsNotSavedText(TavlinPresentationLocale locale)
{
    return ContentViewTexts::of(locale).exportSettingsWereNotSaved;
}

// Denied access and a rejected session count as an end just like signing out:
// handleSessionStateChange runs the full workspace reset for these three states and no reset for
// the others.
bool hasSessionEnded(const SessionState &state)
{
    return state.is<SessionState::SignedOut>() || state.is<SessionState::Unauthorized>() ||
           state.is<SessionState::AccessDenied>();
}

// Phases in which no submitted timeline is being worked on any more. A failure counts too;
// otherwise the pending flag would stay up and the next chosen timeline would be turned away.
bool endsTimelineSubmission(TimelineImportPhase phase)
{
    return phase == TimelineImportPhase::idle || phase == TimelineImportPhase::ready ||
           phase == TimelineImportPhase::failed;
}

} // namespace

// Collects the values in one go, so that a pass of handlers works from a single picture. They come
// from the model, from the route controllers and from this view's own derived answers. A value
// added here has an effect only once runChangeHandlers compares it.
ContentView::Watched ContentView::watch() const
{
    Watched w;
    w.sessionTaskKey = sessionTaskKey();
    w.sessionGeneration = m_model.sessionGeneration;
    w.locale = locale();
    w.speakerIdentityContext = m_model.speakerIdentityContext;
    w.shortGenerationOwner = m_model.shortGenerationOwner;
    w.canPresentConnectorSheet = canPresentConnectorSheet();
    w.materialsTaskKey = currentMaterialsAudioArtifactIdentity();
    w.transcriptTaskKey = transcriptPlaybackTaskIdentity();
    w.isTranscriptPlaybackPresented = currentTranscriptAudioArtifactIdentity().isPlaybackPresented;
    w.isSelectedProjectShown = isSelectedProjectShown();
    w.selectedStoryID = m_model.workspaceSnapshot.selectedStoryID;
    w.route = m_websiteRoute->route();
    w.showsNextStepBar = showsNextStepBar();
    w.showsComposeActionBar = showsComposeActionBar();
    w.lifecycleIdentity = AudioWorkspacePresentationLifecycleIdentity::of(m_model.workspaceSnapshot);
    w.timelineImportPhase = m_model.timelineImportPhase;
    w.projectCreationState = m_model.projectCreationState;
    w.isProjectCreationPresented = m_isProjectCreationPresented;
    w.exportSettingsWriteFailureProjectID = m_model.exportSettingsWriteFailureProjectID;
    w.sessionState = sessionState();
    w.selectedStage = m_workspaceRoute->selectedStage();
    w.selectedProjectID = m_model.selectedProjectID;
    w.generatorPlanOwner = generatorPlanOwner();
    w.hasUnsavedProjectCreationDraft = hasUnsavedProjectCreationDraft();
    return w;
}

void ContentView::evaluate()
{
    // A handler, or a setter it calls, can end up here again while a pass is running. The inner
    // call only leaves a request for another pass, so handlers are never nested and each pass
    // completes with its own pair of snapshots.
    if (m_isEvaluating) {
        m_evaluateAgain = true;
        return;
    }
    m_isEvaluating = true;
    // Counts the passes that asked for another one. With a limit of 4, for example, the fourth
    // pass is the last, and a request still standing after it leads to the warning below.
    int passes = 0;
    do {
        // Cleared before the handlers run, so that a request raised by one of them is still
        // standing when the loop condition reads it.
        m_evaluateAgain = false;
        runChangeHandlers();
    } while (m_evaluateAgain && ++passes < maximumChangeHandlerPasses);
    m_isEvaluating = false;
    if (m_evaluateAgain) {
        // A cascade that keeps changing what it watches is a fault of the handlers; the views keep
        // the state of the last evaluation that settled rather than show one taken halfway.
        m_evaluateAgain = false;
        qCWarning(lcUI) << "The root view's change handlers did not settle after" << passes
                        << "passes; the window keeps its last settled state";
        return;
    }
    // Reached only when the last pass asked for nothing more, so sheets, hosts and shell are built
    // from state that the handlers have finished with.
    refreshSheets();
    // The list is rebuilt on each settled evaluation, but the signal goes out only when its
    // content differs, which spares the bound views needless updates.
    if (QVariantList projects = makeHomeFallbackProjects(); projects != m_homeFallbackProjects) {
        m_homeFallbackProjects = std::move(projects);
        Q_EMIT homeFallbackProjectsChanged();
    }
    if (m_emailVerificationBanner) {
        m_emailVerificationBanner->setAccountUser(m_model.desktopAccountUser);
        m_emailVerificationBanner->setRequest(m_model.emailVerificationRequest);
    }
    // A stage that comes on screen gets its host before the workspace builds the stage's view over it.
    if (m_hosts)
        m_hosts->makeShownHosts();
    if (m_workspaceShell)
        m_workspaceShell->refresh();
    // Comes last, so that whoever reacts to the published change finds the hosts made and the
    // shell refreshed.
    publishChanges();
}

void ContentView::runChangeHandlers()
{
    // The handlers below run in a fixed order against this one snapshot. A value changed by an
    // early handler is not seen in `now` by the later ones; it shows up as a difference in the
    // next pass.
    const Watched now = watch();
    if (!m_watched) {
        // Change handlers never run for the first value.
        m_watched = now;
        return;
    }
    const Watched before = *m_watched;
    // What is kept is the snapshot taken before the handlers, not a fresh one after them. If a
    // handler moves the route from a project to home, the next pass therefore compares project
    // with home and runs the route handler; a snapshot taken afterwards would swallow that change.
    m_watched = now;

    // The scope was attached with a callback that reads the draft state, so it has to be told when
    // the answer of that callback has changed.
    if (now.hasUnsavedProjectCreationDraft != before.hasUnsavedProjectCreationDraft &&
        m_projectCreationDraftScope)
        m_projectCreationDraftScope->blocksChanged();
    // While the view is hidden the task is not restarted. Nothing is lost by that, because
    // appear() starts it anew with whatever session is then current.
    if (now.sessionTaskKey != before.sessionTaskKey && m_isShown)
        restartSessionTask();
    if (now.sessionGeneration != before.sessionGeneration)
        rebindGeneratorPlan();
    if (now.locale != before.locale && m_updater && m_updater->setLocale)
        m_updater->setLocale(now.locale);
    if (now.speakerIdentityContext != before.speakerIdentityContext)
        setSpeakerIdentityPresented(false);
    // The store is requested only when the model says there is one, and the callback may still
    // return null.
    if (now.shortGenerationOwner != before.shortGenerationOwner && m_model.hasShortGenerationStore &&
        m_actions.shortGenerationStore) {
        if (AudioShortGenerationStore *store = m_actions.shortGenerationStore())
            store->reconcile(now.shortGenerationOwner);
    }
    if (now.canPresentConnectorSheet != before.canPresentConnectorSheet)
        presentConnectorsIfNeeded();
    if (now.locale != before.locale)
        m_connectors->setLocale(toLocale(now.locale));
    if (now.materialsTaskKey != before.materialsTaskKey && m_isShown)
        restartMaterialsPlaybackTask();
    if (now.transcriptTaskKey != before.transcriptTaskKey && m_isShown)
        restartTranscriptPlaybackTask();
    if (now.isTranscriptPlaybackPresented != before.isTranscriptPlaybackPresented)
        transcriptPlaybackPresentedChanged(now.isTranscriptPlaybackPresented);
    if (now.isSelectedProjectShown != before.isSelectedProjectShown)
        selectedProjectShownChanged(now.isSelectedProjectShown);
    if (now.selectedStoryID != before.selectedStoryID)
        m_workspacePresentation->clearDeliveryStatus();
    // A failure message of a website handoff lasts only while its own page is shown. Going from
    // settings to help clears the settings failure and keeps the help one; going home clears both.
    if (!(now.route == before.route)) {
        if (now.route.kind != TavlinWebsiteRoute::Kind::settings)
            m_settingsWebsiteHandoff->clearFailure();
        if (now.route.kind != TavlinWebsiteRoute::Kind::help)
            m_helpWebsiteHandoff->clearFailure();
    }
    // The height depends on both the new visibility and the last known height, so it is recomputed
    // only at the moment the bar appears or goes.
    if (now.showsNextStepBar != before.showsNextStepBar)
        m_workspaceNextStepBarHeight =
            barHeightAfterVisibilityChange(now.showsNextStepBar, m_workspaceNextStepBarHeight);
    if (now.showsComposeActionBar != before.showsComposeActionBar)
        m_scenarioComposeActionBarHeight =
            barHeightAfterVisibilityChange(now.showsComposeActionBar, m_scenarioComposeActionBarHeight);
    if (now.lifecycleIdentity != before.lifecycleIdentity)
        m_workspacePresentation->reconcile(m_model.workspaceSnapshot, *m_workspaceRoute);
    // Lowers the flag that handleTimelineImporterResult raises. It takes a change of phase:
    // entering ready from a working phase lowers it, while staying in ready across passes does
    // nothing.
    if (now.timelineImportPhase != before.timelineImportPhase &&
        endsTimelineSubmission(now.timelineImportPhase))
        m_timelineImportOwner->setSubmissionPending(false);
    if (!(now.projectCreationState == before.projectCreationState))
        projectCreationStateChanged(now.projectCreationState);
    // The message appears only when the failure is new and belongs to the selected project. A
    // failure recorded for project A while B is selected stays silent, and selecting A later does
    // not bring it up, since the failure ID itself has not changed by then.
    if (now.exportSettingsWriteFailureProjectID != before.exportSettingsWriteFailureProjectID &&
        now.exportSettingsWriteFailureProjectID &&
        now.exportSettingsWriteFailureProjectID == m_model.selectedProjectID)
        m_workspacePresentation->showDeliveryMessage(exportSettingsNotSavedText(now.locale));
    if (!(now.sessionState == before.sessionState))
        handleSessionStateChange();
    // The timeline picker belongs to the files stage, so moving to that stage leaves it open and
    // moving to a different one closes it.
    if (now.selectedStage != before.selectedStage && now.selectedStage != AudioWorkspaceStage::files)
        dismissTimelineChoicePicker();
    // The plan follows the selected project as well as the session generation, and a picker opened
    // for the previous project must not deliver its timeline to the new one.
    if (now.selectedProjectID != before.selectedProjectID) {
        rebindGeneratorPlan();
        dismissTimelineChoicePicker();
    }
    if (!(now.generatorPlanOwner == before.generatorPlanOwner)) {
        followGeneratorPlanOwner();
    }
    // What the handlers changed reaches a further pass through the owners' change signals.
}

void ContentView::setUpdater(std::optional<ContentViewUpdater> updater)
{
    // The old scope is withdrawn before its updater is replaced, so that it does not go on
    // reporting drafts to an updater this view no longer uses.
    if (m_projectCreationDraftScope) {
        m_projectCreationDraftScope->removed();
        m_projectCreationDraftScope.reset();
    }
    m_updater = std::move(updater);
    // The callback holds the view weakly and answers false once the view is gone, so a scope that
    // outlives the window reports no unsaved edits.
    if (m_updater && m_updater->safety)
        m_projectCreationDraftScope =
            m_updater->safety->attach(QStringLiteral("unsavedEdits"), [self = QPointer(this)] {
                return self && self->hasUnsavedProjectCreationDraft();
            });
    // An updater set while the window is already on screen has missed appear(), so its scope is
    // marked as shown here. Before that, appear() does it.
    if (m_isShown && m_projectCreationDraftScope)
        m_projectCreationDraftScope->shown();
    publishChanges();
}

// Does by hand what the change handlers would otherwise do. The first evaluation only records a
// snapshot and runs no handlers, so the updater's language, the workspace presentation and the
// tasks would stay untouched if appear() relied on evaluate() alone.
void ContentView::appear()
{
    // Set first, because the handlers that restart tasks check it.
    m_isShown = true;
    if (m_updater && m_updater->setLocale)
        m_updater->setLocale(locale());
    registerUpdateBlockers();
    if (m_projectCreationDraftScope)
        m_projectCreationDraftScope->shown();
    // The action is copied into the callback, which therefore does not reach back into this view
    // when the picker is dismissed.
    m_timelineImportOwner->onTimelinePickerDismissed = [finish = m_actions.finishTimelinePicker] {
        if (finish)
            finish();
    };
    m_workspacePresentation->reconcile(m_model.workspaceSnapshot, *m_workspaceRoute);
    restartSessionTask();
    startConnectorPolling();
    restartMaterialsPlaybackTask();
    restartTranscriptPlaybackTask();
    evaluate();
}

void ContentView::disappear()
{
    m_isShown = false;
    m_sessionTask.cancel();
    m_connectorPolling.cancel();
    m_materialsPlaybackTask.cancel();
    m_transcriptPlaybackTask.cancel();
    // The scope is withdrawn but kept, so that a later appear() can mark the same one as shown
    // again.
    if (m_projectCreationDraftScope)
        m_projectCreationDraftScope->removed();
}

// Registers three kinds of work that should hold back an update: an open picker or pending
// timeline submission, a busy connector workspace and a delivery in progress. The callbacks hold
// their owners weakly, and an owner that has been destroyed counts as idle.
void ContentView::registerUpdateBlockers()
{
    if (!m_updater || !m_updater->registerBlocker)
        return;
    const QString operation = QStringLiteral("operation");
    QPointer<TimelineImportOwner> importOwner(m_timelineImportOwner);
    m_updater->registerBlocker(m_timelineImportOwner, operation, [importOwner] {
        return importOwner && (importOwner->isPickerPresented() || importOwner->isSubmissionPending());
    });
    QPointer<LocalConnectorWorkspace> connectors(m_connectors);
    m_updater->registerBlocker(m_connectors, operation,
                               [connectors] { return connectors && connectors->busy(); });
    QPointer<AudioWorkspacePresentationLifecycleOwner> presentation(m_workspacePresentation);
    m_updater->registerBlocker(m_workspacePresentation, operation, [presentation] {
        return presentation && presentation->activeDeliveryIdentity().has_value();
    });
}

void ContentView::restartSessionTask()
{
    // Cancelled before the sign-in check, so that a change to a signed-out session stops the
    // running refresh even though no new one follows.
    m_sessionTask.cancel();
    if (!isSignedIn() || !m_actions.refreshDesktopAccount)
        return;
    m_sessionTask = startNamedTask(std::nullopt, TaskPriority::userInitiated, TaskIsolation::mainThread,
                                   [refresh = m_actions.refreshDesktopAccount](std::stop_token stop) {
                                       return refresh(std::move(stop));
                                   });
}

// Refreshes the account when the application comes back to the front. This runs beside the session
// task: m_sessionTask is neither cancelled nor replaced.
void ContentView::handleApplicationDidBecomeActive()
{
    if (!isSignedIn() || !m_actions.refreshDesktopAccount)
        return;
    startNamedTask(std::nullopt, std::nullopt, TaskIsolation::mainThread,
                   [refresh = m_actions.refreshDesktopAccount](std::stop_token stop) {
                       return refresh(std::move(stop));
                   });
}

void ContentView::handleSessionStateChange()
{
    // Read once at the top, because the playback step and the reset below must act on the same
    // answer.
    const bool ended = hasSessionEnded(sessionState());
    LocalAudioPlaybackPresentationIdentity materials =
        materialsPresentation(currentMaterialsAudioArtifactIdentity());
    LocalAudioPlaybackPresentationIdentity transcript =
        transcriptPresentation(currentTranscriptAudioArtifactIdentity());
    // The artifact identities can still describe playable audio at this point, since the workspace
    // is reset only afterwards. The flag is therefore forced off for both players, and they are
    // reconciled with it before the reset.
    if (ended) {
        materials.hasAuthoritativeLocalPlayback = false;
        transcript.hasAuthoritativeLocalPlayback = false;
    }
    m_materialsAudioPlayback->reconcilePresentation(materials);
    m_transcriptAudioPlayback->reconcilePresentation(transcript);
    if (ended)
        sessionEndedReset();
    else
        m_sessionArea.authWebsiteHandoff().clearFailure();
}

void ContentView::sessionEndedReset()
{
    // Both connector fields are emptied before the sheet closes, so that nothing running on its
    // closing finds a project creation to carry on with.
    m_createProjectAfterConnectorClose = false;
    m_connectorProjectCreationRequest.reset();
    setConnectorsPresented(false);
    m_waveformCache->retainOnly(std::nullopt, std::nullopt);
    setProjectCreationPresented(false);
    setShortGeneratorPresented(false);
    setSpeakerIdentityPresented(false);
    // Ends in evaluate(). During a session change that call is nested, so it only requests another
    // pass, and the remaining steps here still run first.
    clearProjectCreationDrafts();
    m_websiteRoute->setRoute(TavlinWebsiteRoute::home());
    m_workspacePresentation->resetWorkspace(m_model.workspaceSnapshot, *m_workspaceRoute);
}

// The new-project dialog.

bool ContentView::hasUnsavedProjectCreationDraft() const
{
    // An open dialog with untouched fields has nothing to lose. Spaces alone do not count as text:
    // a title of three blanks trims to empty, but picking a project type is enough by itself. A
    // closed dialog answers false whatever the fields hold.
    return m_isProjectCreationPresented &&
           (!m_projectTitleDraft.trimmed().isEmpty() || !m_projectKeyPeopleDraft.trimmed().isEmpty() ||
            m_selectedProjectType.has_value());
}

QString ContentView::projectCreationStateKind() const
{
    return rawValue(m_model.projectCreationState.kind);
}

QString ContentView::projectCreationFailure() const
{
    const ProjectCreationState &state = m_model.projectCreationState;
    return state.kind == ProjectCreationState::Kind::failed ? rawValue(state.failure) : QString();
}

void ContentView::setProjectCreationFocusHooks(std::function<void()> capture, std::function<void()> restore)
{
    m_captureProjectCreationFocus = std::move(capture);
    m_restoreProjectCreationFocus = std::move(restore);
}

void ContentView::setProjectCreationPresented(bool presented)
{
    setViewState(m_isProjectCreationPresented, presented);
}

void ContentView::clearProjectCreationDrafts()
{
    // The fields are cleared directly and evaluated once at the end, so that handlers do not see a
    // half-cleared draft.
    m_projectTitleDraft.clear();
    m_projectKeyPeopleDraft.clear();
    m_selectedProjectType.reset();
    evaluate();
}

void ContentView::setProjectTitleDraft(const QString &title)
{
    setViewState(m_projectTitleDraft, title);
}

void ContentView::setProjectKeyPeopleDraft(const QString &keyPeople)
{
    setViewState(m_projectKeyPeopleDraft, keyPeople);
}

void ContentView::setSelectedProjectType(std::optional<AudioProjectType> type)
{
    setViewState(m_selectedProjectType, type);
}

QString ContentView::selectedProjectTypeRawValue() const
{
    return m_selectedProjectType ? rawValue(*m_selectedProjectType) : QString();
}

void ContentView::setSelectedProjectTypeRawValue(const QString &type)
{
    setSelectedProjectType(audioProjectType(type));
}

void ContentView::presentProjectCreation()
{
    // The check for an open dialog comes before the focus is captured. A repeated request would
    // otherwise replace the remembered focus with one inside the dialog, and cancelling would
    // restore the wrong place.
    if (!m_model.canStartProjectCreation || m_isProjectCreationPresented)
        return;
    if (m_captureProjectCreationFocus)
        m_captureProjectCreationFocus();
    setProjectCreationPresented(true);
}

void ContentView::cancelProjectCreation()
{
    // A running creation cannot be abandoned from the dialog.
    if (m_model.projectCreationState.kind == ProjectCreationState::Kind::creating)
        return;
    // A connector request waiting for this project is dropped too; otherwise the next project
    // created for another reason would receive it.
    m_connectorProjectCreationRequest.reset();
    if (m_actions.cancelProjectCreation)
        m_actions.cancelProjectCreation();
    setProjectCreationPresented(false);
    clearProjectCreationDrafts();
    if (m_restoreProjectCreationFocus)
        m_restoreProjectCreationFocus();
}

void ContentView::submitProjectCreation()
{
    // The normalized title serves only as a gate here; the action gets the title as it was typed.
    // The dialog stays open, and projectCreationStateChanged closes it once the project exists.
    if (!normalizedProjectTitle(m_projectTitleDraft) || !m_selectedProjectType)
        return;
    if (m_actions.createProject)
        m_actions.createProject(m_projectTitleDraft, m_projectKeyPeopleDraft, *m_selectedProjectType);
}

// Finishes a successful creation: the dialog closes, the new project opens on its files stage, and
// a waiting connector request is handed over. Other states change nothing here, so after a failure
// the dialog and its drafts remain for another try.
void ContentView::projectCreationStateChanged(const ProjectCreationState &state)
{
    if (state.kind != ProjectCreationState::Kind::created)
        return;
    const QUuid projectID = state.projectID;
    setProjectCreationPresented(false);
    // The origin and the stage are set before the route moves to the project, so the project comes
    // up on the files stage as an explicit choice.
    m_workspaceRoute->setSelectionOrigin(AudioWorkspaceRouteController::SelectionOrigin::explicit_);
    m_workspaceRoute->setSelectedStage(AudioWorkspaceStage::files);
    m_websiteRoute->setRoute(TavlinWebsiteRoute::project(projectID));
    clearProjectCreationDrafts();
    if (m_actions.acknowledgeProjectCreated)
        m_actions.acknowledgeProjectCreated();
    // The exchange takes the request out before it is accepted, so it is handed over at most once
    // even if accepting it leads back into these handlers.
    if (std::optional<LocalConnectorRequest> waiting =
            std::exchange(m_connectorProjectCreationRequest, std::nullopt))
        acceptConnectorRequest(*waiting, projectID);
}

// Timelines and media from the pickers.

void ContentView::dismissTimelineChoicePicker()
{
    if (!m_timelineImportOwner->isPickerPresented())
        return;
    // Only a picker for a timeline is closed. One opened to relink media or choose a media folder
    // stays, although the same owner presents it.
    const auto &intent = m_timelineImportOwner->activeImporterIntent();
    if (intent && intent->kind == TimelineImporterIntent::Kind::timeline)
        m_timelineImportOwner->cancelPicker();
}

void ContentView::handleTimelineImporterResult(const TimelineImporterResult &result)
{
    using Kind = TimelineImporterIntent::Kind;
    // The error is read only when there is no result, as reading it from a successful one is not
    // allowed.
    const bool cancelled = !result.result && isUserCancellation(result.result.error());
    // A failed result and a successful but empty one both give an empty list, which lets the media
    // cases treat them alike once a cancellation has been ruled out.
    const QList<QUrl> urls = result.result ? *result.result : QList<QUrl>();
    const auto mediaFolderFailed = [this] {
        if (m_actions.failLocalMediaSearch)
            m_actions.failLocalMediaSearch(
                QStringLiteral("Tavlin could not open the selected media folder. Try again."));
    };
    switch (result.intent.kind) {
    case Kind::relink:
        if (cancelled)
            return;
        if (urls.isEmpty()) {
            if (m_actions.failLocalMediaRelink)
                m_actions.failLocalMediaRelink(
                    result.intent.assetID,
                    QStringLiteral("Tavlin could not open the selected media file. Try again."));
        } else if (m_actions.relinkLocalMedia) {
            m_actions.relinkLocalMedia(result.intent.assetID, urls.first());
        }
        return;
    case Kind::replaceMediaRoot:
        if (cancelled)
            return;
        if (urls.isEmpty())
            mediaFolderFailed();
        else if (m_actions.replaceMediaRoot)
            m_actions.replaceMediaRoot(result.intent.rootID, urls.first());
        return;
    case Kind::addMediaRoot:
        if (cancelled)
            return;
        if (urls.isEmpty())
            mediaFolderFailed();
        else if (m_actions.addMediaRoot)
            m_actions.addMediaRoot(urls.first());
        return;
    case Kind::timeline:
        break;
    }

    // Timeline picks that end early must still tell the model that the picker is finished, also
    // after a cancellation, where no failure is reported.
    const auto finishPicker = [this] {
        if (m_actions.finishTimelinePicker)
            m_actions.finishTimelinePicker();
    };
    // Read before the picker session is ended below, so the answer reflects the state in which the
    // user made the choice.
    const bool allowed = canAcceptTimeline();
    if (!result.result) {
        if (!cancelled && m_actions.failTimelineImport)
            m_actions.failTimelineImport(QStringLiteral("Tavlin could not open this timeline."));
        finishPicker();
        return;
    }
    // A second timeline is not taken while one is still pending; the pick is dropped without a
    // failure message.
    if (!allowed || m_timelineImportOwner->isSubmissionPending()) {
        finishPicker();
        return;
    }
    // Ending the session runs the dismissal step, the model's end of the picker, once.
    m_timelineImportOwner->cancelPicker();
    const TimelineDropValidation validation = m_timelineImportOwner->validator().validate(urls);
    if (validation.kind == TimelineDropValidation::Kind::accepted) {
        // Raised before the timeline is attached. If attaching moved the import phase at once, a
        // flag raised afterwards would miss the handler that lowers it and stay up.
        m_timelineImportOwner->setSubmissionPending(true);
        // The project's deliveries are saved beside the timeline chosen for it.
        if (validation.url.isLocalFile())
            FileDialogFolders::rememberTimeline(validation.url.toLocalFile(), m_model.selectedProjectID);
        if (m_actions.attachTimeline)
            m_actions.attachTimeline(validation.url);
        return;
    }
    if (m_actions.failTimelineImport)
        m_actions.failTimelineImport(text(validation.rejection, locale()));
    finishPicker();
}

} // namespace tavlin
