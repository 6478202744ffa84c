// The home screen's inputs, its own state and the flows it runs: opening, deleting and the alerts.
#include "ui/home/WebsiteHomeViewPresenter.h"

#include "api/operations/ProjectOperations.h"
#include "model/LiveWebsiteHomeController.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

namespace {

// Any locale text other than "ru" selects English. The presenter stores the address of the result,
// so the catalog has to outlive it.
const TavlinHomeCatalog &catalogFor(const QString &locale)
{
    return TavlinPresentationStrings::forLocale(locale == u"ru" ? TavlinPresentationLocale::ru
                                                                : TavlinPresentationLocale::en)
        .home;
}

std::optional<QUuid> uuid(const QString &text)
{
    // QUuid::fromString returns a null id for malformed text, which becomes an empty optional
    // here. The overloads that take ids as text then do nothing, so a bad id from a view never
    // reaches the controller.
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional(id);
}

} // namespace

QString WebsiteHomeDeletionTarget::identity() const
{
    // The prefix keeps a folder and a project apart even if they had the same id. The id follows
    // in upper case without braces.
    return (kind == Kind::folder ? QStringLiteral("folder-") : QStringLiteral("project-")) +
           id.toString(QUuid::WithoutBraces).toUpper();
}

// Members are initialised in the order of their declaration, so m_locale has to be declared before
// m_strings, which is derived from it. The four list models are children of the presenter, and Qt
// deletes them with it.
WebsiteHomeViewPresenter::WebsiteHomeViewPresenter(QObject *parent)
    : QObject(parent), m_strings(&catalogFor(m_locale)), m_clock([] { return QDateTime::currentDateTime(); }),
      m_customFolders(new WebsiteHomeRowListModel(this)), m_projects(new WebsiteHomeRowListModel(this)),
      m_activity(new WebsiteHomeRowListModel(this)), m_attention(new WebsiteHomeRowListModel(this))
{
    rebuildRows();
}

WebsiteHomeViewPresenter::~WebsiteHomeViewPresenter()
{
    // The deletion coroutine may still be waiting at this point. Its QPointer becomes null with
    // the presenter, so when it resumes it returns without touching a member.
    if (m_projectMutationTask)
        m_projectMutationTask->cancel();
}

void WebsiteHomeViewPresenter::setController(LiveWebsiteHomeController *controller)
{
    if (controller == m_controller)
        return;
    // The old connection goes first, otherwise a replaced controller would keep triggering
    // refreshes here. With a null controller nothing is connected again.
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
        m_controllerConnection = connect(controller, &LiveWebsiteHomeController::changed, this,
                                         &WebsiteHomeViewPresenter::refresh);
    // Runs for a null controller too, since most properties then fall back to defaults, such as
    // the "loading" page state or an empty query.
    refresh();
}

void WebsiteHomeViewPresenter::setLocale(const QString &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // The catalog pointer has to follow the locale before the refresh, because the texts are read
    // through it.
    m_strings = &catalogFor(locale);
    refresh();
}

void WebsiteHomeViewPresenter::setTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    refresh();
}

const TavlinThemePalette &WebsiteHomeViewPresenter::palette() const
{
    // A theme name that is not recognised falls back to the light palette.
    return TavlinThemePalette::palette(themeFromRawValue(m_theme).value_or(TavlinTheme::light));
}

void WebsiteHomeViewPresenter::setCanCreateProject(bool canCreate)
{
    if (canCreate == m_canCreateProject)
        return;
    m_canCreateProject = canCreate;
    // Publishes the properties without rebuilding the rows, unlike the setters that call refresh.
    publishChanges();
}

void WebsiteHomeViewPresenter::setActions(WebsiteHomeViewActions actions)
{
    m_actions = std::move(actions);
}

void WebsiteHomeViewPresenter::setPendingProjectDeletionIDs(QSet<QUuid> ids)
{
    // While this set is not empty, isProjectDeletionRunning holds, which blocks opening, starring
    // and further project deletions. An unchanged set skips the rebuild.
    if (ids == m_pendingDeletions)
        return;
    m_pendingDeletions = std::move(ids);
    refresh();
}

void WebsiteHomeViewPresenter::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void WebsiteHomeViewPresenter::refresh()
{
    // The rows come before the signals, so a handler that reads the list models finds them in step
    // with the properties.
    rebuildRows();
    publishChanges();
}

bool WebsiteHomeViewPresenter::isProjectDeletionRunning() const
{
    // A deletion counts whether it was started by runProjectDeletion or announced from outside
    // through setPendingProjectDeletionIDs.
    return m_deletingProjectID.has_value() || !m_pendingDeletions.isEmpty();
}

bool WebsiteHomeViewPresenter::canOpenProject(QUuid id) const
{
    if (isProjectDeletionRunning())
        return false;
    const WebsiteHomeMutation *running =
        m_controller ? m_controller->mutationState().runningMutation() : nullptr;
    // While project A is being resolved, A still counts as openable and B does not. Any other kind
    // of running mutation rules out all projects, as does a running deletion.
    return !running || (running->kind == WebsiteHomeMutation::Kind::resolveProject && running->id == id);
}

// Returns a copy, so the caller's value stays usable after the controller moves to another
// mutation state.
std::optional<WebsiteHomeMutation> WebsiteHomeViewPresenter::runningMutation(QUuid projectID) const
{
    const WebsiteHomeMutation *running =
        m_controller ? m_controller->mutationState().runningMutation() : nullptr;
    if (running && running->projectID() == projectID)
        return *running;
    return std::nullopt;
}

bool WebsiteHomeViewPresenter::isProjectDimmed(QUuid id) const
{
    const WebsiteHomeMutation *running =
        m_controller ? m_controller->mutationState().runningMutation() : nullptr;
    // With a mutation running for project A, every other project is dimmed and A is not. Nothing
    // is dimmed when no mutation runs.
    return running && running->projectID() != id;
}

bool WebsiteHomeViewPresenter::projectControlsEnabled() const
{
    return !isProjectDeletionRunning() &&
           !(m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::running));
}

QString WebsiteHomeViewPresenter::pageState() const
{
    if (!m_controller)
        return QStringLiteral("loading");
    const WebsiteHomeLoadState &state = m_controller->state();
    switch (state.kind) {
    case WebsiteHomeLoadState::Kind::idle:
    case WebsiteHomeLoadState::Kind::loading:
        return QStringLiteral("loading");
    case WebsiteHomeLoadState::Kind::failed:
        return QStringLiteral("failed");
    case WebsiteHomeLoadState::Kind::loaded:
        break;
    }
    // The page counts as empty only when a loaded dashboard reports zero projects. While the
    // dashboard is still loading or has failed, the count is unknown and the page stays "loaded".
    const WebsiteHomeDashboard *dashboard = m_controller->dashboardState().loadedValue();
    return dashboard && dashboard->totalProjects == 0 ? QStringLiteral("noProjects")
                                                      : QStringLiteral("loaded");
}

QString WebsiteHomeViewPresenter::pageFailureText() const
{
    // The failure value is read just in the failed state; in any other state the text is empty.
    if (!m_controller || !m_controller->state().is(WebsiteHomeLoadState::Kind::failed))
        return {};
    return homeFailureViewText(m_controller->state().failure, *m_strings);
}

bool WebsiteHomeViewPresenter::showsGreeting() const
{
    // The greeting waits until the dashboard has either loaded or failed, so it does not first
    // appear without a name and then change. After a failure it is shown anyway, possibly without
    // the name.
    return m_controller && (m_controller->dashboardState().is(WebsiteHomeDashboardState::Kind::loaded) ||
                            m_controller->dashboardState().is(WebsiteHomeDashboardState::Kind::failed));
}

QString WebsiteHomeViewPresenter::greetingText() const
{
    return homeGreetingText(m_clock(), m_controller ? m_controller->state() : WebsiteHomeLoadState::idle(),
                            *m_strings);
}

bool WebsiteHomeViewPresenter::isCreatingFolder() const
{
    return m_folderEditor && m_folderEditor->kind == WebsiteHomeFolderEditor::Kind::create;
}

void WebsiteHomeViewPresenter::setFolderName(const QString &name)
{
    // A view that writes back the name it has just received stops here, so a two-way binding does
    // not loop.
    if (name == m_folderName)
        return;
    m_folderName = name;
    publishChanges();
}

bool WebsiteHomeViewPresenter::canSaveFolderName() const
{
    // Depends on the normalised name alone, whether or not an editor is open.
    return normalizedFolderName(m_folderName).has_value();
}

QString WebsiteHomeViewPresenter::folderEditorIcon() const
{
    return isCreatingFolder() ? QStringLiteral("folderPlus") : QStringLiteral("folder");
}

QString WebsiteHomeViewPresenter::folderEditorSaveTitle() const
{
    return isCreatingFolder() ? m_strings->create : m_strings->rename;
}

QString WebsiteHomeViewPresenter::query() const
{
    return m_controller ? m_controller->query() : QString();
}

void WebsiteHomeViewPresenter::setQuery(const QString &query)
{
    // Nothing is published here. The views see the new query at the next refresh, which the
    // controller's changed signal triggers.
    if (m_controller && query != m_controller->query())
        m_controller->setQuery(query);
}

QString WebsiteHomeViewPresenter::sort() const
{
    return rawValue(m_controller ? m_controller->sort() : WebsiteHomeSort::created);
}

void WebsiteHomeViewPresenter::setSort(const QString &sort)
{
    // Text that names no known sort gives no value and leaves the current sort alone. setLayout
    // treats an unknown layout the same way.
    const auto value = websiteHomeSort(sort);
    if (m_controller && value && *value != m_controller->sort())
        m_controller->setSort(*value);
}

QString WebsiteHomeViewPresenter::layout() const
{
    return rawValue(m_controller ? m_controller->layout() : WebsiteHomeLayout::grid);
}

void WebsiteHomeViewPresenter::setLayout(const QString &layout)
{
    const auto value = websiteHomeLayout(layout);
    if (m_controller && value && *value != m_controller->layout())
        m_controller->setLayout(*value);
}

QString WebsiteHomeViewPresenter::deletionTitle() const
{
    if (!m_deletionTarget)
        return {};
    return m_deletionTarget->kind == WebsiteHomeDeletionTarget::Kind::folder ? m_strings->deleteFolderTitle
                                                                             : m_strings->deleteProjectTitle;
}

QString WebsiteHomeViewPresenter::deletionMessage() const
{
    if (!m_deletionTarget)
        return {};
    // The folder message names no folder, which is why requestFolderDeletion stores an empty
    // title. For a project titled Anna the text is the confirmation wording, then "Anna" in quotes
    // with a question mark, then the message.
    if (m_deletionTarget->kind == WebsiteHomeDeletionTarget::Kind::folder)
        return m_strings->deleteFolderMessage;
    return m_strings->deleteProjectConfirm + QStringLiteral(" \"") + m_deletionTarget->title +
           QStringLiteral("\"? ") + m_strings->deleteProjectMessage;
}

std::optional<WebsiteHomeFailure> WebsiteHomeViewPresenter::presentedFailure() const
{
    // The presenter's own deletion failure comes before the controller's mutation failure, so one
    // alert is presented even when both are set.
    if (m_projectMutationFailure)
        return m_projectMutationFailure;
    if (m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::failed))
        return m_controller->mutationState().failure;
    return std::nullopt;
}

QString WebsiteHomeViewPresenter::failureAlertTitle() const
{
    const auto failure = presentedFailure();
    return failure ? homeFailureAlertTitle(*failure, *m_strings) : QString();
}

bool WebsiteHomeViewPresenter::failureAlertOffersRetry() const
{
    const auto failure = presentedFailure();
    // Leaves retry for the session and unavailable failures.
    return failure && *failure != WebsiteHomeFailure::videoUnavailable &&
           *failure != WebsiteHomeFailure::unsupportedProjectKind;
}

bool WebsiteHomeViewPresenter::hasUnsavedFolderName() const
{
    // The editor has to be open as well, because m_folderName keeps its text after saving or
    // cancelling.
    return m_folderEditor && !m_folderName.trimmed().isEmpty();
}

bool WebsiteHomeViewPresenter::isOperationRunning() const
{
    // A project deletion runs as the presenter's own task and does not show in the controller's
    // mutation state, so both are asked.
    return (m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::running)) ||
           m_projectMutationTask.has_value();
}

WebsiteHomeLayoutMetrics WebsiteHomeViewPresenter::layoutMetrics(qreal measuredWidth) const
{
    // The 30 is taken off before the breakpoints apply: a measured width of 734 gives 704 and four
    // dashboard columns, while 720 gives 690 and two. A width under 30 turns negative and is
    // raised to 0 there.
    return WebsiteHomeLayoutMetrics::of(measuredWidth - 30);
}

TavlinWebsiteProjectCardVisualState WebsiteHomeViewPresenter::restingCardLook() const
{
    return projectCardVisualState(false, palette());
}

TavlinWebsiteProjectCardVisualState WebsiteHomeViewPresenter::hoveredCardLook() const
{
    return projectCardVisualState(true, palette());
}

void WebsiteHomeViewPresenter::appear()
{
    if (!m_controller)
        return;
    // The full load happens on the first appearance, when the controller is still idle. In any
    // other state, failed included, just the dashboard is refreshed; a full reload is then left to
    // retry.
    if (m_controller->state().is(WebsiteHomeLoadState::Kind::idle))
        m_controller->reloadHome(std::nullopt, std::nullopt);
    else
        m_controller->refreshDashboard(); // the counts and feeds of the work done since
}

void WebsiteHomeViewPresenter::disappear()
{
    if (m_controller)
        m_controller->cancelProjectActivation();
    // Without a stored request, a late activation callback fails its comparison in openProject, so
    // no project is selected after the screen has gone.
    m_activationRequest.reset();
    refresh();
}

void WebsiteHomeViewPresenter::retry()
{
    if (m_controller)
        m_controller->reloadHome(std::nullopt, std::nullopt);
}

void WebsiteHomeViewPresenter::createProject()
{
    // Both are needed: the flag says whether creating is allowed, and the callback may not have
    // been set.
    if (m_canCreateProject && m_actions.createProject)
        m_actions.createProject();
}

void WebsiteHomeViewPresenter::chooseType(const QString &key)
{
    if (m_controller)
        m_controller->setSelectedType(audioProjectType(key));
}

void WebsiteHomeViewPresenter::chooseFolder(const QString &key)
{
    if (!m_controller)
        return;
    if (key == u"all")
        m_controller->setFolderSelection(WebsiteHomeFolderSelection::all());
    else if (key == u"starred")
        m_controller->setFolderSelection(WebsiteHomeFolderSelection::starred());
    else if (key == u"archive")
        m_controller->setFolderSelection(WebsiteHomeFolderSelection::archive());
    else if (const auto id = uuid(key))
        m_controller->setFolderSelection(WebsiteHomeFolderSelection::folder(*id));
}

void WebsiteHomeViewPresenter::startCreatingFolder()
{
    // The name still holds the text of the last edit, so it is cleared before the editor opens.
    m_folderName.clear();
    m_folderEditor = WebsiteHomeFolderEditor{WebsiteHomeFolderEditor::Kind::create, {}};
    refresh();
}

void WebsiteHomeViewPresenter::startRenamingFolder(QUuid folderID)
{
    // The current name comes from the loaded snapshot. Before that is loaded, or when the folder
    // is no longer in it, no editor opens.
    const WebsiteHomeSnapshot *snapshot = m_controller ? m_controller->state().loadedSnapshot() : nullptr;
    if (!snapshot)
        return;
    for (const auto &folder : snapshot->folders) {
        if (folder.id != folderID)
            continue;
        m_folderName = folder.name;
        m_folderEditor = WebsiteHomeFolderEditor{WebsiteHomeFolderEditor::Kind::rename, folderID};
        refresh();
        return;
    }
}

void WebsiteHomeViewPresenter::startRenamingFolder(const QString &folderID)
{
    if (const auto id = uuid(folderID))
        startRenamingFolder(*id);
}

void WebsiteHomeViewPresenter::requestFolderDeletion(QUuid folderID)
{
    m_deletionTarget = WebsiteHomeDeletionTarget{WebsiteHomeDeletionTarget::Kind::folder, folderID, {}};
    refresh();
}

void WebsiteHomeViewPresenter::requestFolderDeletion(const QString &folderID)
{
    if (const auto id = uuid(folderID))
        requestFolderDeletion(*id);
}

void WebsiteHomeViewPresenter::requestProjectDeletion(const GeneratedAPI::ProjectResponse &project)
{
    // The target keeps its own title, so the confirmation reads the same if the project list
    // changes while it is open.
    m_deletionTarget =
        WebsiteHomeDeletionTarget{WebsiteHomeDeletionTarget::Kind::project, project.id, project.title};
    refresh();
}

void WebsiteHomeViewPresenter::saveFolderName()
{
    if (!m_folderEditor)
        return;
    // The editor is copied and closed before the controller is called. If the controller emits
    // changed during that call, the refresh already finds the editor closed.
    const WebsiteHomeFolderEditor editor = *m_folderEditor;
    m_folderEditor.reset();
    if (m_controller) {
        if (editor.kind == WebsiteHomeFolderEditor::Kind::create)
            m_controller->createFolder(m_folderName);
        else
            m_controller->renameFolder(editor.folderID, m_folderName);
    }
    refresh();
}

void WebsiteHomeViewPresenter::cancelFolderEditing()
{
    m_folderEditor.reset();
    refresh();
}

void WebsiteHomeViewPresenter::openProject(const QString &projectID, const QString &origin)
{
    // Any origin text other than "dashboardFeed" counts as a card.
    if (const auto id = uuid(projectID))
        openProject(*id, origin == u"dashboardFeed" ? WebsiteHomeProjectActivationOrigin::dashboardFeed
                                                    : WebsiteHomeProjectActivationOrigin::card);
}

void WebsiteHomeViewPresenter::openProject(QUuid id, WebsiteHomeProjectActivationOrigin origin)
{
    // One project activation at a time: a running mutation of any kind or a deletion makes this
    // call do nothing.
    if (!m_controller || isProjectDeletionRunning() ||
        m_controller->mutationState().is(WebsiteHomeMutationState::Kind::running))
        return;
    const WebsiteHomeProjectActivationRequest request{id, origin};
    // The request is stored before the controller is called, because the callback compares against
    // it and could run during that call. It stays set until the callback, a cancellation or a
    // dismissal clears it, so retryFailureAlert can repeat the opening.
    m_activationRequest = request;
    m_controller->activateProject(id, origin, [self = QPointer(this), request](QUuid resolved) {
        // Drops the answer when the presenter is gone, or when the request was cleared or replaced
        // in the meantime. If A was requested and then B, the answer for A selects nothing.
        if (!self || self->m_activationRequest != request)
            return;
        self->m_activationRequest.reset();
        self->refresh();
        // The outside callback runs last, when the request is already cleared and the new state
        // published.
        if (self->m_actions.selectProject)
            self->m_actions.selectProject(resolved);
    });
    refresh();
}

void WebsiteHomeViewPresenter::toggleProjectStar(const QString &projectID)
{
    // The star is subject to the same lock as the other project controls: no deletion and no
    // mutation may be running.
    if (const auto id = uuid(projectID); id && m_controller && projectControlsEnabled())
        m_controller->toggleProjectStar(*id);
}

bool WebsiteHomeViewPresenter::performMenuAction(const QString &menuIdentifier, const QString &itemID)
{
    const auto menu = m_menus.constFind(menuIdentifier);
    if (menu == m_menus.constEnd())
        return false;
    const WebsiteHomeMenuActions actions = *menu; // an action rebuilds the menus
    return actions.perform(itemID);
}

void WebsiteHomeViewPresenter::confirmDeletion()
{
    if (!m_deletionTarget)
        return;
    // The copy outlives the reset, which closes the confirmation. A folder is then deleted by the
    // controller, while a project goes through the presenter's own task.
    const WebsiteHomeDeletionTarget target = *m_deletionTarget;
    m_deletionTarget.reset();
    if (target.kind == WebsiteHomeDeletionTarget::Kind::folder) {
        if (m_controller)
            m_controller->deleteFolder(target.id);
        refresh();
        return;
    }
    runProjectDeletion(target.id);
}

void WebsiteHomeViewPresenter::dismissDeletion()
{
    // After confirmDeletion the target is already empty, so a dismissal that follows when the
    // dialog closes has no effect.
    if (!m_deletionTarget)
        return;
    m_deletionTarget.reset();
    refresh();
}

void WebsiteHomeViewPresenter::runProjectDeletion(QUuid id)
{
    // A second deletion is dropped, not queued. The refresh is still needed, because
    // confirmDeletion has cleared the target without publishing it.
    if (isProjectDeletionRunning()) {
        refresh();
        return;
    }
    // Set before the task starts, so isProjectDeletionRunning already holds for whatever runs from
    // here on.
    m_deletingProjectID = id;
    if (m_controller)
        m_controller->cancelProjectActivation();
    // Forgetting the activation keeps a project that was just being resolved from opening during
    // the deletion. The previous failure is cleared too, so the alert speaks of this attempt
    // alone.
    m_activationRequest.reset();
    m_projectMutationFailure.reset();
    m_projectMutationTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self = QPointer(this), remove = m_actions.deleteProject, id](std::stop_token stop) {
                           return deleteProjectTask(self, remove, id, stop);
                       });
    refresh();
}

// Takes its values as parameters, which the coroutine frame keeps across the wait. Captures of the
// starting lambda would be lost if that lambda were destroyed while the coroutine is suspended.
QCoro::Task<void>
WebsiteHomeViewPresenter::deleteProjectTask(QPointer<WebsiteHomeViewPresenter> self,
                                            decltype(WebsiteHomeViewActions::deleteProject) remove, QUuid id,
                                            std::stop_token stop)
{
    // Starts as a failure, so a missing delete callback ends in the unavailable alert instead of
    // looking like a success.
    std::expected<QUuid, WebsiteHomeFailure> result = std::unexpected(WebsiteHomeFailure::unavailable);
    if (remove)
        result = co_await remove(id);
    // The presenter may have been destroyed during the wait, so this check has to come before any
    // member is used.
    if (!self)
        co_return;
    // A stopped task reports no failure, but the lines below still clear the running state.
    // Otherwise isProjectDeletionRunning would stay true and block later openings and deletions.
    if (!stop.stop_requested() && !result)
        self->m_projectMutationFailure = result.error();
    self->m_deletingProjectID.reset();
    self->m_projectMutationTask.reset();
    self->refresh();
}

void WebsiteHomeViewPresenter::cancelFailureAlert()
{
    if (m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::failed))
        m_controller->publishMutationState(WebsiteHomeMutationState::idle());
    m_projectMutationFailure.reset();
    // The request is dropped without conditions here, while dismissFailureAlert keeps it for a
    // project that is still being resolved.
    m_activationRequest.reset();
    dismissFailureAlert();
}

void WebsiteHomeViewPresenter::retryFailureAlert()
{
    // What can be repeated is the opening of a project. Without a stored request, for instance
    // after a deletion, which clears it, the alert just closes.
    if (!m_activationRequest) {
        cancelFailureAlert();
        return;
    }
    const WebsiteHomeProjectActivationRequest request = *m_activationRequest;
    // The old failure is cleared before the new attempt, so it is not presented again while the
    // project is being resolved.
    if (m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::failed))
        m_controller->publishMutationState(WebsiteHomeMutationState::idle());
    openProject(request.id, request.origin);
    dismissFailureAlert();
}

void WebsiteHomeViewPresenter::dismissFailureAlert()
{
    if (m_controller && m_controller->mutationState().is(WebsiteHomeMutationState::Kind::failed))
        m_controller->publishMutationState(WebsiteHomeMutationState::idle());
    m_projectMutationFailure.reset();
    const WebsiteHomeMutation *running =
        m_controller ? m_controller->mutationState().runningMutation() : nullptr;
    // A running resolveProject still needs the request, since its callback compares against it.
    // This matters when retryFailureAlert has just restarted the opening and then dismisses the
    // alert; clearing the request would discard the result.
    if (!running || running->kind != WebsiteHomeMutation::Kind::resolveProject)
        m_activationRequest.reset();
    refresh();
}

// Compares each property with the value last published and emits its signal just when update
// reports a change. Typing a first valid letter into an open folder editor changes folderName,
// canSaveFolderName and hasUnsavedFolderName together. State changes must therefore end here,
// directly or through refresh, and a new property needs its own pair in this list or its views
// will not update.
void WebsiteHomeViewPresenter::publishChanges()
{
    if (m_published.locale.update(locale()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(theme()))
        Q_EMIT themeChanged();
    if (m_published.canCreateProject.update(canCreateProject()))
        Q_EMIT canCreateProjectChanged();
    if (m_published.hasController.update(hasController()))
        Q_EMIT hasControllerChanged();
    if (m_published.pageState.update(pageState()))
        Q_EMIT pageStateChanged();
    if (m_published.pageFailureText.update(pageFailureText()))
        Q_EMIT pageFailureTextChanged();
    if (m_published.texts.update(texts()))
        Q_EMIT textsChanged();
    if (m_published.warningBackground.update(warningBackground()))
        Q_EMIT warningBackgroundChanged();
    if (m_published.showsGreeting.update(showsGreeting()))
        Q_EMIT showsGreetingChanged();
    if (m_published.greetingText.update(greetingText()))
        Q_EMIT greetingTextChanged();
    if (m_published.chipsState.update(chipsState()))
        Q_EMIT chipsStateChanged();
    if (m_published.chips.update(chips()))
        Q_EMIT chipsChanged();
    if (m_published.railState.update(railState()))
        Q_EMIT railStateChanged();
    if (m_published.railFailureText.update(railFailureText()))
        Q_EMIT railFailureTextChanged();
    if (m_published.fixedFolders.update(fixedFolders()))
        Q_EMIT fixedFoldersChanged();
    if (m_published.isCreatingFolder.update(isCreatingFolder()))
        Q_EMIT isCreatingFolderChanged();
    if (m_published.folderName.update(folderName()))
        Q_EMIT folderNameChanged();
    if (m_published.canSaveFolderName.update(canSaveFolderName()))
        Q_EMIT canSaveFolderNameChanged();
    if (m_published.folderEditorIcon.update(folderEditorIcon()))
        Q_EMIT folderEditorIconChanged();
    if (m_published.folderEditorSaveTitle.update(folderEditorSaveTitle()))
        Q_EMIT folderEditorSaveTitleChanged();
    if (m_published.panelState.update(panelState()))
        Q_EMIT panelStateChanged();
    if (m_published.panelFailureText.update(panelFailureText()))
        Q_EMIT panelFailureTextChanged();
    if (m_published.staleIdentifier.update(staleIdentifier()))
        Q_EMIT staleIdentifierChanged();
    if (m_published.hasVisibleProjects.update(hasVisibleProjects()))
        Q_EMIT hasVisibleProjectsChanged();
    if (m_published.showsEmptyMessage.update(showsEmptyMessage()))
        Q_EMIT showsEmptyMessageChanged();
    if (m_published.emptyTitle.update(emptyTitle()))
        Q_EMIT emptyTitleChanged();
    if (m_published.emptySubtitle.update(emptySubtitle()))
        Q_EMIT emptySubtitleChanged();
    if (m_published.query.update(query()))
        Q_EMIT queryChanged();
    if (m_published.sort.update(sort()))
        Q_EMIT sortChanged();
    if (m_published.layout.update(layout()))
        Q_EMIT layoutChanged();
    if (m_published.dashboardSectionState.update(dashboardSectionState()))
        Q_EMIT dashboardSectionStateChanged();
    if (m_published.dashboardFailureText.update(dashboardFailureText()))
        Q_EMIT dashboardFailureTextChanged();
    if (m_published.showsWorkflow.update(showsWorkflow()))
        Q_EMIT showsWorkflowChanged();
    if (m_published.workflowTiles.update(workflowTiles()))
        Q_EMIT workflowTilesChanged();
    if (m_published.showsFeedPanels.update(showsFeedPanels()))
        Q_EMIT showsFeedPanelsChanged();
    if (m_published.showsDeletionConfirmation.update(showsDeletionConfirmation()))
        Q_EMIT showsDeletionConfirmationChanged();
    if (m_published.deletionTitle.update(deletionTitle()))
        Q_EMIT deletionTitleChanged();
    if (m_published.deletionMessage.update(deletionMessage()))
        Q_EMIT deletionMessageChanged();
    if (m_published.showsFailureAlert.update(showsFailureAlert()))
        Q_EMIT showsFailureAlertChanged();
    if (m_published.failureAlertTitle.update(failureAlertTitle()))
        Q_EMIT failureAlertTitleChanged();
    if (m_published.failureAlertOffersRetry.update(failureAlertOffersRetry()))
        Q_EMIT failureAlertOffersRetryChanged();
    if (m_published.hasUnsavedFolderName.update(hasUnsavedFolderName()))
        Q_EMIT hasUnsavedFolderNameChanged();
    if (m_published.isOperationRunning.update(isOperationRunning()))
        Q_EMIT isOperationRunningChanged();
    if (m_published.restingCardLook.update(restingCardLook()))
        Q_EMIT restingCardLookChanged();
    if (m_published.hoveredCardLook.update(hoveredCardLook()))
        Q_EMIT hoveredCardLookChanged();
    // Sent on every call, even when no property differs. Queries that take a project id, such as
    // canOpenProject and isProjectDimmed, have no signal in the list above, so this is the one
    // that tells listeners to ask again.
    Q_EMIT changed();
}

} // namespace tavlin
