// The home controller's published state, its reloads and project loads.
#include "model/LiveWebsiteHomeController.h"

#include "api/operations/ProjectOperations.h"
#include "core/LinkedStopSource.h"

namespace tavlin {

namespace {

// Keeps the record's position in the list; a record whose ID is not listed is ignored, not
// appended.
template<class Record> void replaceFirst(QList<Record> &list, const Record &record)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Record &r) { return r.id == record.id; });
    if (found != list.end())
        *found = record;
}

// Takes out every record with the ID and tells whether there was one.
template<class Record> bool removeAll(QList<Record> &list, const QUuid &id)
{
    return list.removeIf([&](const Record &r) { return r.id == id; }) > 0;
}

} // namespace

LiveWebsiteHomeController::LiveWebsiteHomeController(std::shared_ptr<WebsiteHomeAPI> api,
                                                     std::shared_ptr<TokenStore> tokenStore, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_tokenStore(std::move(tokenStore))
{
}

LiveWebsiteHomeController::~LiveWebsiteHomeController() = default;

LiveWebsiteHomeController *LiveWebsiteHomeController::observable(WebsiteHomeController *controller)
{
    return dynamic_cast<LiveWebsiteHomeController *>(controller);
}

// The field is written before the signal, so a directly connected slot already reads the new
// value. There is no comparison with the old value: writing an equal one emits changed() too.
template<class T> void LiveWebsiteHomeController::publish(T &field, T value)
{
    field = std::move(value);
    Q_EMIT changed();
}

void LiveWebsiteHomeController::sessionFailed()
{
    // Calls a copy, because the callback may itself call setSessionExpired, and replacing the
    // member would destroy the function while it runs.
    if (const auto callback = m_sessionExpired)
        callback();
}

void LiveWebsiteHomeController::setState(WebsiteHomeLoadState state)
{
    // Worked out before the state is moved from in the next step.
    const bool expired =
        state.is(WebsiteHomeLoadState::Kind::failed) && state.failure == WebsiteHomeFailure::session;
    publish(m_state, std::move(state));
    // Called after publishing, so the callback finds the failed state in place.
    if (expired)
        sessionFailed();
}

void LiveWebsiteHomeController::setDashboardState(WebsiteHomeDashboardState state)
{
    publish(m_dashboardState, std::move(state));
}

void LiveWebsiteHomeController::setFoldersState(WebsiteHomeFoldersState state)
{
    publish(m_foldersState, std::move(state));
}

void LiveWebsiteHomeController::setProjectsState(WebsiteHomeProjectsState state)
{
    publish(m_projectsState, std::move(state));
}

void LiveWebsiteHomeController::setFolderSelection(WebsiteHomeFolderSelection selection)
{
    // Compared before publish overwrites the old selection. Choosing the same folder again emits
    // changed() but starts no request, and before the first reload a new selection is only
    // remembered, to be picked up by runReload.
    const bool differs = !(selection == m_folderSelection);
    publish(m_folderSelection, selection);
    if (differs && m_hasStartedInitialLoad)
        loadProjectsForSelection();
}

void LiveWebsiteHomeController::setSelectedType(std::optional<AudioProjectType> type)
{
    publish(m_selectedType, type);
}

void LiveWebsiteHomeController::setQuery(QString query)
{
    publish(m_query, std::move(query));
}

void LiveWebsiteHomeController::setSort(WebsiteHomeSort sort)
{
    publish(m_sort, sort);
}

void LiveWebsiteHomeController::setLayout(WebsiteHomeLayout layout)
{
    publish(m_layout, layout);
}

void LiveWebsiteHomeController::publishMutationState(WebsiteHomeMutationState state)
{
    // Follows the same order as setState: judge the state, publish it, then call the session
    // callback.
    const bool expired =
        state.is(WebsiteHomeMutationState::Kind::failed) && state.failure == WebsiteHomeFailure::session;
    publish(m_mutationState, std::move(state));
    if (expired)
        sessionFailed();
}

void LiveWebsiteHomeController::setSessionExpired(std::function<void()> callback)
{
    m_sessionExpired = std::move(callback);
}

void LiveWebsiteHomeController::reloadHome(QString token,
                                           std::optional<QList<GeneratedAPI::ProjectResponse>> projects)
{
    // The explicit optional selects the other overload; a plain QString would call this one again.
    // An empty token stays a present token, so it ends as a session failure and the token store is
    // not read.
    reloadHome(std::optional<QString>(std::move(token)), std::move(projects));
}

void LiveWebsiteHomeController::reloadHome(
    std::optional<QString> token, std::optional<QList<GeneratedAPI::ProjectResponse>> initialProjects)
{
    // Copied now, because loadedSnapshot() points into m_state, which is overwritten with loading
    // further down.
    std::optional<WebsiteHomeSnapshot> previous;
    if (const WebsiteHomeSnapshot *snapshot = m_state.loadedSnapshot())
        previous = *snapshot;
    // Loaded projects win over the ones passed in: with three loaded and five given, the seed
    // holds the three. An absent list gives an empty seed.
    QList<GeneratedAPI::ProjectResponse> seed =
        previous ? previous->projects : initialProjects.value_or(QList<GeneratedAPI::ProjectResponse>{});
    // A list passed in from outside counts as the unfiltered one, so
    // projectsSnapshotMatchesSelection() holds for it only while all projects are selected.
    if (!previous && initialProjects)
        m_projectsSnapshotSelection = WebsiteHomeFolderSelection::all();
    if (m_loadTask)
        m_loadTask->cancel();
    if (m_projectLoadTask)
        m_projectLoadTask->cancel();
    // Cancelling only requests a stop, so a task that already has its reply could still deliver
    // it. Raising both counters makes the generation checks of the older reload and project load
    // fail.
    const Generation generation = ++m_generation;
    ++m_projectGeneration;
    m_hasStartedInitialLoad = true;
    setState(WebsiteHomeLoadState::loading());
    setDashboardState(WebsiteHomeDashboardState::loading());
    setFoldersState(WebsiteHomeFoldersState::loading());
    setProjectsState(WebsiteHomeProjectsState::loading());
    // The task holds a QPointer, not this, because it may outlive the controller.
    m_loadTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self = QPointer(this), token, generation, previous, seed](std::stop_token stop) {
                           return runReload(self, token, generation, previous, seed, stop);
                       });
}

// A static coroutine, so it does not depend on this: self can turn null during any co_await and is
// tested again before each use that follows one.
QCoro::Task<void> LiveWebsiteHomeController::runReload(QPointer<LiveWebsiteHomeController> self,
                                                       std::optional<QString> token, Generation generation,
                                                       std::optional<WebsiteHomeSnapshot> previous,
                                                       QList<GeneratedAPI::ProjectResponse> seed,
                                                       std::stop_token stop)
{
    if (!self)
        co_return;
    if (!token) {
        // The local shared pointer keeps the store alive during the read, even if the controller
        // is destroyed meanwhile.
        const std::shared_ptr<TokenStore> tokenStore = self->m_tokenStore;
        const auto read = co_await tokenStore->read();
        if (!self || stop.stop_requested())
            co_return;
        if (!read) {
            // Only the current reload may clear m_loadTask; a superseded one would drop the handle
            // of the reload that replaced it.
            if (self->m_generation == generation) {
                self->m_loadTask.reset();
                self->setState(WebsiteHomeLoadState::failed(WebsiteHomeFailure::unavailable));
            }
            co_return;
        }
        // A successful read without a token becomes an empty string and so reaches the session
        // failure below, whereas a failed read has ended as unavailable above.
        token = read->value_or(QString());
    }
    if (token->isEmpty()) {
        if (self->m_generation == generation) {
            self->m_loadTask.reset();
            self->setState(WebsiteHomeLoadState::failed(WebsiteHomeFailure::session));
        }
        co_return;
    }
    const WebsiteHomeFolderSelection selection = self->m_folderSelection;
    if (self->m_generation != generation)
        co_return;
    // Published before any request is answered, since applyLoadEvent merges replies only into a
    // loaded snapshot. A first reload seeded with two projects shows those two, no folders and an
    // empty dashboard; a later reload shows the previous snapshot.
    self->setState(WebsiteHomeLoadState::loaded(
        previous.value_or(WebsiteHomeSnapshot{seed, {}, WebsiteHomeDashboard::empty()})));
    // The project list runs as its own task with its own generation, so changing the folder can
    // replace it without disturbing the summary and folder requests.
    self->startProjectLoad(selection, *token);

    // The summary and the folders load side by side; each result is applied as it arrives while this
    // reload is current, and a superseded reload stops the request still running.
    const std::shared_ptr<WebsiteHomeAPI> api = self->m_api;
    LinkedStopSource children(stop);
    // Shared, because each child works on its own copy of deliver; a plain bool would be set in
    // one copy and stay false in the other.
    auto stopped = std::make_shared<bool>(false);
    auto deliver = [self, generation, stop, stopped,
                    source = std::stop_source(children)](const LoadEvent &event) mutable {
        if (*stopped)
            return;
        if (!self || stop.stop_requested() || self->m_generation != generation) {
            *stopped = true;
            // Reaches both children, so the first reply found to be outdated also asks the
            // sibling's request to stop.
            source.request_stop();
            return;
        }
        self->applyLoadEvent(event);
    };
    // One child: its request, then the event it delivers, its reply stored by `keep`.
    auto child = [&](const char *name, LoadEvent::Section section, auto request, auto keep) {
        return launchTask(
            name,
            [deliver, section, request, keep](std::stop_token childStop) mutable -> QCoro::Task<void> {
                auto reply = co_await request(childStop);
                LoadEvent event;
                event.section = section;
                if (reply)
                    keep(event, std::move(*reply));
                else
                    event.failure = homeFailure(reply.error()).value_or(WebsiteHomeFailure::unavailable);
                // An error that homeFailure maps to nothing is delivered as unavailable; with
                // failure left empty, the event would count as loaded and publish an empty
                // section.
                deliver(event);
            },
            children);
    };
    const TaskHandle dashboard = child(
        "home dashboard summary", LoadEvent::Section::dashboard,
        [api, token = *token](std::stop_token s) { return api->dashboardSummary(token, s); },
        [](LoadEvent &event, JSONObjectReply summary) { event.summary = std::move(summary); });
    const TaskHandle folders = child(
        "home folders", LoadEvent::Section::folders,
        [api, token = *token](std::stop_token s) { return api->listFolders(token, s); },
        [](LoadEvent &event, QList<GeneratedAPI::FolderResponse> list) { event.folders = std::move(list); });
    // Both children are awaited before the handle is cleared, so refreshDashboard keeps returning
    // early until the summary and the folders have both ended.
    co_await dashboard.waitForFinished();
    co_await folders.waitForFinished();
    // Checked anew, because a reload started during the waits has stored its own handle here.
    if (self && self->m_generation == generation)
        self->m_loadTask.reset();
}

void LiveWebsiteHomeController::refreshDashboard()
{
    if (!m_state.loadedSnapshot() || m_loadTask)
        return;
    // It runs as the reload does, so a reload or a reset supersedes it.
    const Generation generation = ++m_generation;
    m_loadTask =
        startNamedTask(std::nullopt, std::nullopt, [self = QPointer(this), generation](std::stop_token stop) {
            return runDashboardRefresh(self, generation, stop);
        });
}

QCoro::Task<void> LiveWebsiteHomeController::runDashboardRefresh(QPointer<LiveWebsiteHomeController> self,
                                                                 Generation generation, std::stop_token stop)
{
    if (!self)
        co_return;
    // Captures by reference the coroutine's own parameters, which live as long as its frame. It is
    // asked after each co_await, before self is used again.
    auto isCurrent = [&] { return self && !stop.stop_requested() && self->m_generation == generation; };
    const std::shared_ptr<TokenStore> tokenStore = self->m_tokenStore;
    const auto read = co_await tokenStore->read();
    if (!isCurrent())
        co_return;
    // The order matters: the read must have succeeded before its optional is tested, and the
    // optional must hold a token before that is tested for being empty. Each of these cases ends
    // the refresh with the shown summary untouched.
    if (!read || !*read || (*read)->isEmpty()) {
        self->m_loadTask.reset();
        co_return;
    }
    const std::shared_ptr<WebsiteHomeAPI> api = self->m_api;
    auto reply = co_await api->dashboardSummary(**read, stop);
    if (!isCurrent())
        co_return;
    // Cleared before the event is applied, so a listener of changed() that asks for another
    // refresh is not turned away by this finished one.
    self->m_loadTask.reset();
    LoadEvent event;
    event.section = LoadEvent::Section::dashboard;
    if (reply) {
        event.summary = std::move(*reply);
        self->applyLoadEvent(event);
    } else if (homeFailure(reply.error()) == WebsiteHomeFailure::session) {
        event.failure = WebsiteHomeFailure::session;
        self->applyLoadEvent(event);
    }
}

void LiveWebsiteHomeController::applyLoadEvent(const LoadEvent &event)
{
    // An expired session concerns the whole home, whichever section reported it. The project load
    // is cancelled and its generation raised first, so that its late reply cannot put a loaded
    // list over the failed state.
    if (event.failure == WebsiteHomeFailure::session) {
        if (m_projectLoadTask) {
            m_projectLoadTask->cancel();
            m_projectLoadTask.reset();
        }
        ++m_projectGeneration;
        setState(WebsiteHomeLoadState::failed(WebsiteHomeFailure::session));
        setDashboardState(WebsiteHomeDashboardState::failed(WebsiteHomeFailure::session));
        setFoldersState(WebsiteHomeFoldersState::failed(WebsiteHomeFailure::session));
        setProjectsState(WebsiteHomeProjectsState::failed(WebsiteHomeFailure::session));
        return;
    }
    // After a session failure the other section's reply can still arrive under the same
    // generation. No snapshot is loaded by then, so a success or an ordinary failure is dropped
    // here.
    const WebsiteHomeSnapshot *loaded = m_state.loadedSnapshot();
    if (!loaded)
        return;
    // Works on a copy so that the parts this event does not carry are kept: if the folders arrive
    // first and the summary second, the final snapshot holds both.
    WebsiteHomeSnapshot snapshot = *loaded;
    if (event.section == LoadEvent::Section::folders) {
        // Only the section's own state turns to failed; the snapshot keeps the folders it had. The
        // summary below is treated alike.
        if (event.failure) {
            setFoldersState(WebsiteHomeFoldersState::failed(*event.failure));
            return;
        }
        setFoldersState(WebsiteHomeFoldersState::loaded(event.folders));
        snapshot.folders = event.folders;
    } else {
        if (event.failure) {
            setDashboardState(WebsiteHomeDashboardState::failed(*event.failure));
            return;
        }
        const WebsiteHomeDashboard dashboard = makeHomeDashboard(event.summary);
        setDashboardState(WebsiteHomeDashboardState::loaded(dashboard));
        snapshot.dashboard = dashboard;
    }
    setState(WebsiteHomeLoadState::loaded(std::move(snapshot)));
}

// Used by a reload, which already holds a token; loadProjectsForSelection differs in passing none,
// so its task reads the token store first.
void LiveWebsiteHomeController::startProjectLoad(WebsiteHomeFolderSelection selection, QString token)
{
    if (m_projectLoadTask)
        m_projectLoadTask->cancel();
    const Generation generation = ++m_projectGeneration;
    setProjectsState(WebsiteHomeProjectsState::loading());
    m_projectLoadTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self = QPointer(this), selection, token, generation](std::stop_token stop) {
                           return runProjectLoad(self, selection, token, generation, stop);
                       });
}

void LiveWebsiteHomeController::loadProjectsForSelection()
{
    if (m_projectLoadTask)
        m_projectLoadTask->cancel();
    const Generation generation = ++m_projectGeneration;
    // The task gets the selection as it is now and later compares it with the current one.
    const WebsiteHomeFolderSelection selection = m_folderSelection;
    setProjectsState(WebsiteHomeProjectsState::loading());
    m_projectLoadTask = startNamedTask(
        std::nullopt, std::nullopt, [self = QPointer(this), selection, generation](std::stop_token stop) {
            return runProjectLoad(self, selection, std::nullopt, generation, stop);
        });
}

// Drops the running project load without starting another. The published projects state is left as
// it is, so a caller that interrupts a load has to publish what follows.
void LiveWebsiteHomeController::supersedeProjectLoad()
{
    if (m_projectLoadTask) {
        m_projectLoadTask->cancel();
        m_projectLoadTask.reset();
    }
    ++m_projectGeneration;
}

QCoro::Task<void> LiveWebsiteHomeController::runProjectLoad(QPointer<LiveWebsiteHomeController> self,
                                                            WebsiteHomeFolderSelection selection,
                                                            std::optional<QString> token,
                                                            Generation generation, std::stop_token stop)
{
    // Tests the selection as well as the generation, so a list requested for folder A is not shown
    // under folder B. Stop requests are not part of it and are tested separately.
    auto isCurrent = [&] {
        return self && self->m_projectGeneration == generation && self->m_folderSelection == selection;
    };
    if (!self)
        co_return;
    std::optional<APICallError> failure;
    if (!token) {
        const std::shared_ptr<TokenStore> tokenStore = self->m_tokenStore;
        const auto read = co_await tokenStore->read();
        if (!self || stop.stop_requested())
            co_return;
        if (!read) {
            // Turned into a transport error so that it takes the same path as a failed request
            // below, while a missing or empty token is a session failure at once.
            failure = APICallError(APIError::transport);
        } else if (!*read || (*read)->isEmpty()) {
            if (isCurrent()) {
                self->m_projectLoadTask.reset();
                self->setProjectsState(WebsiteHomeProjectsState::failed(WebsiteHomeFailure::session));
                self->setState(WebsiteHomeLoadState::failed(WebsiteHomeFailure::session));
            }
            co_return;
        } else {
            token = **read;
        }
    }
    if (!failure) {
        const std::shared_ptr<WebsiteHomeAPI> api = self->m_api;
        auto projects = co_await api->listProjects(selection.folderQueryValue(), *token, stop);
        if (projects) {
            if (stop.stop_requested() || !isCurrent())
                co_return;
            self->m_projectLoadTask.reset();
            // Recorded before the states are published, so a listener that calls
            // projectsSnapshotMatchesSelection() during changed() gets the answer for the new
            // list.
            self->m_projectsSnapshotSelection = selection;
            self->setProjectsState(WebsiteHomeProjectsState::loaded(*projects));
            // The list is copied into the section above and moved into the snapshot here, in that
            // order, since a moved-from list would publish nothing. Without a loaded snapshot only
            // the section receives it.
            if (const WebsiteHomeSnapshot *loaded = self->m_state.loadedSnapshot()) {
                WebsiteHomeSnapshot snapshot = *loaded;
                snapshot.projects = std::move(*projects);
                self->setState(WebsiteHomeLoadState::loaded(std::move(snapshot)));
            }
            co_return;
        }
        failure = std::move(projects.error());
    }
    const std::optional<WebsiteHomeFailure> mapped = homeFailure(*failure);
    // An error that maps to no failure ends the load silently, and so does the error of a
    // superseded load.
    if (!mapped || !isCurrent())
        co_return;
    self->m_projectLoadTask.reset();
    // An expired session fails the whole home; another failure marks only the projects section, so
    // the snapshot with its dashboard and folders stays loaded.
    if (*mapped == WebsiteHomeFailure::session) {
        self->setProjectsState(WebsiteHomeProjectsState::failed(WebsiteHomeFailure::session));
        self->setState(WebsiteHomeLoadState::failed(WebsiteHomeFailure::session));
    } else {
        self->setProjectsState(WebsiteHomeProjectsState::failed(WebsiteHomeFailure::unavailable));
    }
}

void LiveWebsiteHomeController::cancelAllTasks()
{
    // Iterates over pointers to the members, so reset() empties the members themselves and not
    // copies.
    for (std::optional<TaskHandle> *task : {&m_loadTask, &m_projectLoadTask, &m_mutationTask}) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    // Raised after cancelling, because a task that no longer looks at its stop request must still
    // find itself outdated.
    ++m_generation;
    ++m_projectGeneration;
    ++m_mutationGeneration;
    // Only a section left loading goes back to idle, as its result will no longer come; loaded and
    // failed sections keep what they show.
    if (m_state.is(WebsiteHomeLoadState::Kind::loading))
        setState(WebsiteHomeLoadState::idle());
    if (m_dashboardState.is(WebsiteHomeDashboardState::Kind::loading))
        setDashboardState(WebsiteHomeDashboardState::idle());
    if (m_foldersState.is(WebsiteHomeFoldersState::Kind::loading))
        setFoldersState(WebsiteHomeFoldersState::idle());
    if (m_projectsState.is(WebsiteHomeProjectsState::Kind::loading))
        setProjectsState(WebsiteHomeProjectsState::idle());
    publishMutationState(WebsiteHomeMutationState::idle());
}

void LiveWebsiteHomeController::resetHome()
{
    // Comes first, so that no running task can write into the state being cleared.
    cancelAllTasks();
    // Must precede setFolderSelection below: going from a chosen folder back to all is a change of
    // selection, and with the flag still true it would start a project load in the middle of the
    // reset.
    m_hasStartedInitialLoad = false;
    m_unsettledFolderCreation.reset();
    m_unsettledFolderDeletion.reset();
    m_projectsSnapshotSelection.reset();
    setState(WebsiteHomeLoadState::idle());
    setDashboardState(WebsiteHomeDashboardState::idle());
    setFoldersState(WebsiteHomeFoldersState::idle());
    setProjectsState(WebsiteHomeProjectsState::idle());
    setFolderSelection(WebsiteHomeFolderSelection::all());
    setSelectedType(std::nullopt);
    // The sort order and the layout are not reset and carry over to the next load.
    setQuery(QString());
}

void LiveWebsiteHomeController::editLoadedProjects(
    const std::function<void(QList<GeneratedAPI::ProjectResponse> &)> &edit)
{
    // The section and the snapshot hold separate lists, so edit runs once for each that is loaded,
    // up to twice in all. It therefore has to give the same result on either list and must not
    // count its calls. Each list is edited as a copy and published through its setter, which emits
    // changed().
    if (const auto *projects = m_projectsState.loadedValue()) {
        QList<GeneratedAPI::ProjectResponse> edited = *projects;
        edit(edited);
        setProjectsState(WebsiteHomeProjectsState::loaded(std::move(edited)));
    }
    if (const WebsiteHomeSnapshot *loaded = m_state.loadedSnapshot()) {
        WebsiteHomeSnapshot snapshot = *loaded;
        edit(snapshot.projects);
        setState(WebsiteHomeLoadState::loaded(std::move(snapshot)));
    }
}

void LiveWebsiteHomeController::replaceLoadedProject(const GeneratedAPI::ProjectResponse &project)
{
    // A project that is not in the loaded lists is not added, although both loaded states are
    // published again.
    editLoadedProjects([&](auto &projects) { replaceFirst(projects, project); });
}

void LiveWebsiteHomeController::removeLoadedProject(QUuid id)
{
    editLoadedProjects([&](auto &projects) { removeAll(projects, id); });
}

std::optional<GeneratedAPI::ProjectResponse> LiveWebsiteHomeController::loadedProject(QUuid id) const
{
    // Searches the snapshot only, not the projects section, so it finds nothing while the home is
    // loading or failed. The project is returned by value and stays valid when the snapshot is
    // replaced.
    if (const WebsiteHomeSnapshot *snapshot = m_state.loadedSnapshot())
        for (const auto &project : snapshot->projects)
            if (project.id == id)
                return project;
    return std::nullopt;
}

bool LiveWebsiteHomeController::loadedFolderExists(QUuid id) const
{
    const WebsiteHomeSnapshot *snapshot = m_state.loadedSnapshot();
    // False also when no snapshot is loaded, so false alone does not prove that the folder is
    // gone.
    return snapshot && std::any_of(snapshot->folders.begin(), snapshot->folders.end(),
                                   [&](const auto &folder) { return folder.id == id; });
}

bool LiveWebsiteHomeController::projectsSnapshotMatchesSelection() const
{
    // False until a list has been seeded or loaded, and again after a folder change until the list
    // for the new folder arrives.
    return m_projectsSnapshotSelection && *m_projectsSnapshotSelection == m_folderSelection;
}

std::optional<WebsiteHomeVisibleProjects> LiveWebsiteHomeController::visibleProjects() const
{
    // Computed anew on each call from the published state and the four panel choices; nothing is
    // cached, so there is nothing to invalidate when one of them changes.
    return visibleHomeProjects(m_state, {m_folderSelection, m_selectedType, m_query, m_sort});
}

} // namespace tavlin
