// The home controller's folder and project actions and the opening of a project.
#include "model/LiveWebsiteHomeController.h"

#include "api/LostWriteReply.h"
#include "api/operations/ProjectOperations.h"

#include <algorithm>
#include <limits>

namespace tavlin {

namespace {

// These spellings are compared with a project's status and also sent as its new one, so they must
// match the service's text exactly.
const QString archivedStatus = QStringLiteral("archived");
const QString activeStatus = QStringLiteral("active");

} // namespace

// Only the call-error alternative can carry a cancellation. The video and project-kind refusals
// always count as real failures.
bool LiveWebsiteHomeController::MutationError::isCancelled() const
{
    const auto *call = std::get_if<APICallError>(&value);
    return call && call->isCancelled();
}

// Maps whichever alternative the error holds to the one failure the user sees. A call error
// without a home failure of its own, like an alternative not tested here, becomes unavailable.
WebsiteHomeFailure LiveWebsiteHomeController::MutationError::failure() const
{
    if (std::holds_alternative<WebsiteHomeVideoUnavailableError>(value))
        return WebsiteHomeFailure::videoUnavailable;
    if (std::holds_alternative<WebsiteHomeUnsupportedProjectKindError>(value))
        return WebsiteHomeFailure::unsupportedProjectKind;
    if (const auto *call = std::get_if<APICallError>(&value))
        return homeFailure(*call).value_or(WebsiteHomeFailure::unavailable);
    return WebsiteHomeFailure::unavailable;
}

// Reports a request turned down before anything is sent. While a mutation runs it does nothing,
// since replacing the running state and raising the generation would make that mutation's own
// result be ignored.
void LiveWebsiteHomeController::refuseMutation()
{
    if (m_mutationState.is(WebsiteHomeMutationState::Kind::running))
        return;
    ++m_mutationGeneration;
    publishMutationState(WebsiteHomeMutationState::failed(WebsiteHomeFailure::unavailable));
}

// Entry point for the folder and project actions: one mutation at a time, and a request made
// during another is dropped without a failure. The operation gets a token and returns an outcome;
// runMutationTask fetches the token, applies the outcome and publishes the end state.
void LiveWebsiteHomeController::runMutation(WebsiteHomeMutation mutation, MutationOperation operation,
                                            ResolvedProjectHandler resolved)
{
    if (m_mutationState.is(WebsiteHomeMutationState::Kind::running))
        return;
    // Opening a project changes nothing on the service, so a project list being loaded stays
    // valid. The other kinds may make that list stale, so its load is superseded first.
    if (mutation.kind != WebsiteHomeMutation::Kind::resolveProject)
        supersedeProjectLoad();
    // The task keeps the number it started with and compares it before touching state. If it
    // starts as 5 and cancelProjectActivation raises the counter to 6, a reply that still arrives
    // for 5 is ignored.
    const Generation generation = ++m_mutationGeneration;
    publishMutationState(WebsiteHomeMutationState::running(mutation));
    m_mutationTask = startNamedTask(std::nullopt, std::nullopt,
                                    [self = QPointer(this), generation, operation = std::move(operation),
                                     resolved = std::move(resolved)](std::stop_token stop) {
                                        return runMutationTask(self, generation, operation, resolved, stop);
                                    });
}

// Parameters are taken by value so that they live in the coroutine frame. That matters most for
// the operation: it is a coroutine lambda whose captures stay in the closure object, which must
// outlive its suspensions. The controller can be destroyed during an await, so self is tested
// again after each one.
QCoro::Task<void> LiveWebsiteHomeController::runMutationTask(QPointer<LiveWebsiteHomeController> self,
                                                             Generation generation,
                                                             MutationOperation operation,
                                                             ResolvedProjectHandler resolved,
                                                             std::stop_token stop)
{
    if (!self)
        co_return;
    // The local shared pointer keeps the store alive through the read even if the controller goes
    // away meanwhile.
    const std::shared_ptr<TokenStore> tokenStore = self->m_tokenStore;
    const auto read = co_await tokenStore->read();
    if (!self)
        co_return;
    std::optional<MutationOutcome> outcome;
    // A failed read joins the common failure path below. A missing or empty token ends here as a
    // session failure without calling the operation. Only a non-empty token reaches the service.
    if (!read) {
        outcome = std::unexpected(MutationError{read.error()});
    } else if (!*read || (*read)->isEmpty()) {
        // Without this test an outdated attempt could replace the state of a newer one with a
        // session failure.
        if (generation == self->m_mutationGeneration) {
            self->m_mutationTask.reset();
            self->publishMutationState(WebsiteHomeMutationState::failed(WebsiteHomeFailure::session));
        }
        co_return;
    } else {
        outcome = co_await operation(**read, stop);
        if (!self)
            co_return;
    }

    // Both branches that get here have filled the optional, so one dereference gives the expected
    // value and a second gives the result itself.
    if (*outcome) {
        if (stop.stop_requested() || generation != self->m_mutationGeneration)
            co_return;
        const WebsiteHomeMutationResult result = **outcome;
        self->applyMutationResult(result);
        self->publishMutationState(WebsiteHomeMutationState::idle());
        self->m_mutationTask.reset();
        // The handler runs last, when the state is already idle, so an action it starts is not
        // dropped as a second running mutation.
        if (const auto *opened = std::get_if<WebsiteHomeResolvedProject>(&result); opened && resolved)
            resolved(opened->id);
        co_return;
    }
    // A cancelled or outdated failure publishes nothing: cancelProjectActivation, for example, has
    // already published idle and raised the generation.
    if (outcome->error().isCancelled() || generation != self->m_mutationGeneration)
        co_return;
    // The running mutation is looked up before the failed state is published, because the pointer
    // refers to the state being replaced. Opening a project only reads, so a lost reply there
    // cannot hide a change.
    const WebsiteHomeMutation *running = self->m_mutationState.runningMutation();
    const auto *call = std::get_if<APICallError>(&outcome->error().value);
    const bool mayHaveApplied = running && running->kind != WebsiteHomeMutation::Kind::resolveProject &&
                                call && isLostWriteReply(*call);
    self->m_mutationTask.reset();
    self->publishMutationState(WebsiteHomeMutationState::failed(outcome->error().failure()));
    // The service may have applied the change before its reply was lost: the home is read again,
    // so the user sees what it holds instead of sending the change a second time.
    if (self && mayHaveApplied && self->m_state.loadedSnapshot() && !self->m_loadTask) {
        self->reloadHome(std::nullopt, std::nullopt);
        co_return;
    }
    // An action supersedes the project load under way; once it has failed that load would never end,
    // so the projects of the current selection are asked for again.
    if (self && self->m_hasStartedInitialLoad && !self->m_projectLoadTask &&
        self->m_projectsState.is(WebsiteHomeProjectsState::Kind::loading) &&
        self->m_state.is(WebsiteHomeLoadState::Kind::loaded))
        self->loadProjectsForSelection();
}

// Folds a confirmed change into the loaded home without another request. With no snapshot loaded
// there is nothing to fold it into, and the result is dropped.
void LiveWebsiteHomeController::applyMutationResult(const WebsiteHomeMutationResult &result)
{
    const WebsiteHomeSnapshot *loaded = m_state.loadedSnapshot();
    if (!loaded)
        return;
    // The work is done on a copy, since the loaded pointer refers into the state that setState
    // replaces further down.
    WebsiteHomeSnapshot snapshot = *loaded;
    std::optional<QUuid> deletedFolder;
    if (const auto *upsert = std::get_if<WebsiteHomeUpsertFolder>(&result)) {
        // Removing by id before appending lets the same branch serve creation and renaming: a new
        // id removes nothing, a known id is replaced rather than listed twice. The sort then puts
        // the folder in its place.
        snapshot.folders.removeIf([&](const auto &folder) { return folder.id == upsert->folder.id; });
        snapshot.folders.append(upsert->folder);
        sortInFolderOrder(snapshot.folders);
    } else if (const auto *deleted = std::get_if<WebsiteHomeDeletedFolder>(&result)) {
        snapshot.folders.removeIf([&](const auto &folder) { return folder.id == deleted->id; });
        // Deleting a folder keeps its projects. They only lose the link, so none points to a
        // folder that is no longer listed.
        for (auto &project : snapshot.projects)
            if (project.folderId == deleted->id)
                project.folderId.reset();
        deletedFolder = deleted->id;
    } else if (const auto *project = std::get_if<WebsiteHomeUpsertProject>(&result)) {
        snapshot.projects.removeIf([&](const auto &p) { return p.id == project->project.id; });
        snapshot.projects.append(project->project);
    }
    // A selection naming the deleted folder would match nothing, so it falls back to all projects.
    if (deletedFolder && m_folderSelection == WebsiteHomeFolderSelection::folder(*deletedFolder))
        setFolderSelection(WebsiteHomeFolderSelection::all());
    // Both lists are copied before the snapshot is moved from. The three states are then set from
    // the same data, so the home, its projects and its folders agree.
    const QList<GeneratedAPI::ProjectResponse> projects = snapshot.projects;
    const QList<GeneratedAPI::FolderResponse> folders = snapshot.folders;
    setState(WebsiteHomeLoadState::loaded(std::move(snapshot)));
    setProjectsState(WebsiteHomeProjectsState::loaded(projects));
    setFoldersState(WebsiteHomeFoldersState::loaded(folders));
}

// Creates a folder placed after the existing ones. Creation is the one action here that could
// leave a duplicate when repeated, so an attempt with an unknown outcome is remembered and looked
// for before the same name is sent again.
void LiveWebsiteHomeController::createFolder(const QString &name)
{
    // Before the home is loaded there are no sort orders to build on, so the request is ignored
    // without publishing a failure.
    const WebsiteHomeSnapshot *snapshot = m_state.loadedSnapshot();
    if (!snapshot)
        return;
    const std::optional<QString> normalized = normalizedFolderName(name);
    qint64 sortOrder = 0;
    bool roomLeft = true;
    // The new folder goes one past the largest sort order: 0, 3 and 7 give 8, and an empty list
    // gives 0. If the largest is already the top of the qint64 range, adding one would overflow,
    // so the creation is refused.
    if (!snapshot->folders.isEmpty()) {
        const qint64 largest =
            std::max_element(snapshot->folders.begin(), snapshot->folders.end(),
                             [](const auto &a, const auto &b) { return a.sortOrder < b.sortOrder; })
                ->sortOrder;
        roomLeft = largest < std::numeric_limits<qint64>::max();
        sortOrder = roomLeft ? largest + 1 : 0;
    }
    if (!normalized || !roomLeft) {
        refuseMutation();
        return;
    }
    // The ids known before sending tell a folder made by this attempt from an older one that has
    // the same name and sort order.
    QSet<QUuid> known;
    for (const auto &folder : snapshot->folders)
        known.insert(folder.id);
    const UnsettledFolderCreation creation{*normalized, sortOrder, std::move(known)};
    // The same name asked again after a lost reply: the home may have been read again since, so
    // the sort order it would send now is no longer the one the service may hold.
    std::optional<UnsettledFolderCreation> earlier;
    if (m_unsettledFolderCreation && m_unsettledFolderCreation->name == *normalized)
        earlier = m_unsettledFolderCreation;
    runMutation(WebsiteHomeMutation::createFolder(),
                [self = QPointer(this), api = m_api, creation,
                 earlier](QString token, std::stop_token stop) -> QCoro::Task<MutationOutcome> {
                    const std::optional<QString> sent = normalizedFolderName(creation.name);
                    if (!sent)
                        co_return std::unexpected(MutationError{APICallError(APIError::validation)});
                    // Only a creation of the same name settles the one whose outcome is unknown.
                    const auto settle = [&self, &creation] {
                        if (self && self->m_unsettledFolderCreation &&
                            self->m_unsettledFolderCreation->name == creation.name)
                            self->m_unsettledFolderCreation.reset();
                    };
                    // Say "Demos" was sent with order 5 and the reply was lost. After a reload the
                    // next order would be 6, so the search uses the earlier record with its 5 and
                    // its older set of ids. A match is adopted and nothing is sent. If the listing
                    // fails, the attempt stops before creating and the record stays for the next
                    // try.
                    if (earlier) {
                        auto found = co_await findCreatedFolder(api, *earlier, token, stop);
                        if (!found)
                            co_return std::unexpected(MutationError{found.error()});
                        if (*found) {
                            settle();
                            co_return WebsiteHomeUpsertFolder{**found};
                        }
                    }
                    auto created = co_await api->createFolder(*sent, creation.sortOrder, token, stop);
                    if (!created && isLostWriteReply(created.error()) && !stop.stop_requested()) {
                        // The service may have made it before its reply was lost: its folders say.
                        auto found = co_await findCreatedFolder(api, creation, token, stop);
                        // A match proves that the creation went through, so the lost reply is
                        // turned into a normal success.
                        if (found && *found) {
                            settle();
                            co_return WebsiteHomeUpsertFolder{**found};
                        }
                        // Either the listing failed or it did not show the folder, so the outcome
                        // stays open and is recorded. The creation's own error is returned, not
                        // the listing's, because runMutationTask recognises the lost reply by it
                        // and reads the home again.
                        if (self)
                            self->m_unsettledFolderCreation = creation;
                        co_return std::unexpected(MutationError{created.error()});
                    }
                    // A success or a definite error closes an earlier record of this name. A
                    // cancelled call proves neither outcome, so the record is kept.
                    if (created || !created.error().isCancelled())
                        settle();
                    if (!created)
                        co_return std::unexpected(MutationError{created.error()});
                    // A reply with an unusable name or another sort order than the one sent is not
                    // put into the home, but reported as an invalid response.
                    if (!normalizedFolderName(created->name) || created->sortOrder != creation.sortOrder)
                        co_return std::unexpected(MutationError{APICallError(APIError::invalidResponse)});
                    co_return WebsiteHomeUpsertFolder{*created};
                });
}

// Keeps three answers apart: an error when the folders could not be read, an empty optional when
// they were read and none matches, and otherwise the first match. Callers rely on the difference,
// since only a successful read proves absence.
QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::FolderResponse>>>
LiveWebsiteHomeController::findListedFolder(std::shared_ptr<WebsiteHomeAPI> api,
                                            std::function<bool(const GeneratedAPI::FolderResponse &)> matches,
                                            QString token, std::stop_token stop)
{
    auto listed = co_await api->listFolders(std::move(token), std::move(stop));
    if (!listed)
        co_return std::unexpected(listed.error());
    const auto found = std::ranges::find_if(*listed, matches);
    if (found == listed->end())
        co_return std::nullopt;
    co_return *found;
}

// Looks for the folder that a given attempt would have made. Name, sort order and a previously
// unknown id must all fit; a listed name that cannot be normalized never equals the stored one. It
// is no coroutine itself and hands the inner task to its caller.
QCoro::Task<APICallOutcome<std::optional<GeneratedAPI::FolderResponse>>>
LiveWebsiteHomeController::findCreatedFolder(std::shared_ptr<WebsiteHomeAPI> api,
                                             UnsettledFolderCreation creation, QString token,
                                             std::stop_token stop)
{
    return findListedFolder(
        std::move(api),
        [creation = std::move(creation)](const GeneratedAPI::FolderResponse &folder) {
            return normalizedFolderName(folder.name) == creation.name &&
                   folder.sortOrder == creation.sortOrder && !creation.knownIDs.contains(folder.id);
        },
        std::move(token), std::move(stop));
}

// Needs a folder in the loaded home and a usable name. Sending the same rename twice ends in the
// same name, so unlike creation it keeps no record of an unknown outcome.
void LiveWebsiteHomeController::renameFolder(QUuid id, const QString &name)
{
    const std::optional<QString> normalized = normalizedFolderName(name);
    if (!loadedFolderExists(id) || !normalized) {
        refuseMutation();
        return;
    }
    runMutation(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::renameFolder, id),
                [api = m_api, id, name = *normalized](QString token,
                                                      std::stop_token stop) -> QCoro::Task<MutationOutcome> {
                    const std::optional<QString> sent = normalizedFolderName(name);
                    if (!sent)
                        co_return std::unexpected(MutationError{APICallError(APIError::validation)});
                    GeneratedAPI::FolderUpdate update;
                    update.name = GeneratedAPI::PatchField<QString>::value(*sent);
                    auto renamed = co_await api->updateFolder(id, update, token, stop);
                    if (!renamed && isLostWriteReply(renamed.error()) && !stop.stop_requested()) {
                        // The service may have renamed it before its reply was lost: its folders say.
                        const std::function<bool(const GeneratedAPI::FolderResponse &)> renamedFolder =
                            [&](const GeneratedAPI::FolderResponse &folder) {
                                return folder.id == id && normalizedFolderName(folder.name) == *sent;
                            };
                        // The predicate refers to locals of this coroutine, which stay valid
                        // because the search is awaited here. If the search fails or does not show
                        // the new name, the rename's own error is reported below.
                        auto found = co_await findListedFolder(api, renamedFolder, token, stop);
                        if (found && *found)
                            co_return WebsiteHomeUpsertFolder{**found};
                    }
                    if (!renamed)
                        co_return std::unexpected(MutationError{renamed.error()});
                    // The id must be the one asked for; otherwise the result would replace a
                    // different folder in the snapshot.
                    if (renamed->id != id || !normalizedFolderName(renamed->name))
                        co_return std::unexpected(MutationError{APICallError(APIError::invalidResponse)});
                    co_return WebsiteHomeUpsertFolder{*renamed};
                });
}

void LiveWebsiteHomeController::deleteFolder(QUuid id)
{
    // A deletion whose outcome is unknown may be asked again after a reload no longer lists the
    // folder; the service's answer settles it.
    if (!loadedFolderExists(id) && m_unsettledFolderDeletion != id) {
        refuseMutation();
        return;
    }
    runMutation(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::deleteFolder, id),
                [self = QPointer(this), api = m_api,
                 id](QString token, std::stop_token stop) -> QCoro::Task<MutationOutcome> {
                    // Clears the record only if it is for this folder, leaving the open deletion
                    // of another one alone.
                    const auto settle = [&self, id] {
                        if (self && self->m_unsettledFolderDeletion == id)
                            self->m_unsettledFolderDeletion.reset();
                    };
                    auto deleted = co_await api->deleteFolder(id, token, stop);
                    if (!deleted && isLostWriteReply(deleted.error()) && !stop.stop_requested()) {
                        // The service may have removed it before its reply was lost: its folders say.
                        const std::function<bool(const GeneratedAPI::FolderResponse &)> deletedFolder =
                            [id](const GeneratedAPI::FolderResponse &folder) { return folder.id == id; };
                        auto found = co_await findListedFolder(api, deletedFolder, token, stop);
                        // Here the search succeeds by finding nothing: a listing without the id
                        // confirms the deletion. A failed listing does not count as absence.
                        if (found && !*found) {
                            settle();
                            co_return WebsiteHomeDeletedFolder{id};
                        }
                        // The folder is still listed or the listing failed. Remembering the id
                        // lets the check at the top accept another attempt even when a reload has
                        // dropped the folder from the home.
                        if (self)
                            self->m_unsettledFolderDeletion = id;
                        co_return std::unexpected(MutationError{deleted.error()});
                    }
                    // A folder the service no longer has is gone, as asked: an earlier attempt
                    // whose reply was lost may have removed it.
                    const APIError *error = deleted ? nullptr : deleted.error().apiError();
                    // The error pointer is null for a failure that is not an API error, so only a
                    // genuine 404 counts as done. Other failures return before settling and leave
                    // an open record in place.
                    if (!deleted && !(error && *error == APIError::httpStatus(404)))
                        co_return std::unexpected(MutationError{deleted.error()});
                    settle();
                    co_return WebsiteHomeDeletedFolder{id};
                });
}

// Shared path of the project changes. The shows predicate says whether a project carries the
// requested value, and it judges both the direct reply and the project read back after a lost
// reply. Each caller must therefore test exactly the field it puts in the update.
void LiveWebsiteHomeController::runProjectUpdate(
    WebsiteHomeMutation mutation, QUuid id, GeneratedAPI::ProjectUpdate update,
    std::function<bool(const GeneratedAPI::ProjectResponse &)> shows)
{
    runMutation(mutation,
                [api = m_api, id, update, shows](QString token,
                                                 std::stop_token stop) -> QCoro::Task<MutationOutcome> {
                    auto updated = co_await api->updateProject(id, update, token, stop);
                    if (!updated && isLostWriteReply(updated.error()) && !stop.stop_requested()) {
                        // The service may have changed it before its reply was lost: the project says.
                        auto read = co_await api->fetchProject(id, token, stop);
                        // A read that fails or still shows the old value proves nothing, so the
                        // update's own error is returned.
                        if (read && read->id == id && shows(*read))
                            co_return WebsiteHomeUpsertProject{*read};
                    }
                    if (!updated)
                        co_return std::unexpected(MutationError{updated.error()});
                    // An answer for another project, or one without the requested value, is an
                    // invalid response and never enters the snapshot.
                    if (updated->id != id || !shows(*updated))
                        co_return std::unexpected(MutationError{APICallError(APIError::invalidResponse)});
                    co_return WebsiteHomeUpsertProject{*updated};
                });
}

void LiveWebsiteHomeController::toggleProjectStar(QUuid id)
{
    const auto project = loadedProject(id);
    if (!project) {
        refuseMutation();
        return;
    }
    // The target is fixed from the loaded project when the action is asked for. An unstarred
    // project sends true, and a reply that still says false is rejected.
    const bool starred = !project->isStarred;
    GeneratedAPI::ProjectUpdate update;
    update.isStarred = GeneratedAPI::PatchField<bool>::value(starred);
    runProjectUpdate(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::starProject, id), id, update,
                     [starred](const auto &reply) { return reply.isStarred == starred; });
}

void LiveWebsiteHomeController::moveProjectToFolder(QUuid id, QUuid folderID)
{
    // Both the project and the target folder must be in the loaded home; otherwise nothing is
    // sent.
    if (!loadedProject(id) || !loadedFolderExists(folderID)) {
        refuseMutation();
        return;
    }
    GeneratedAPI::ProjectUpdate update;
    update.folderId = GeneratedAPI::PatchField<QUuid>::value(folderID);
    runProjectUpdate(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::moveProject, id), id, update,
                     [folderID](const auto &reply) { return reply.folderId == folderID; });
}

// Runs as the same mutation kind as a move. A project already outside any folder is refused, as
// there is no link to clear.
void LiveWebsiteHomeController::removeProjectFromFolder(QUuid id)
{
    const auto project = loadedProject(id);
    if (!project || !project->folderId) {
        refuseMutation();
        return;
    }
    GeneratedAPI::ProjectUpdate update;
    // The explicit null asks for the folder link to be cleared, and the reply must then carry no
    // folder at all.
    update.folderId = GeneratedAPI::PatchField<QUuid>::null();
    runProjectUpdate(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::moveProject, id), id, update,
                     [](const auto &reply) { return !reply.folderId.has_value(); });
}

void LiveWebsiteHomeController::changeProjectType(QUuid id, AudioProjectType type)
{
    if (!loadedProject(id)) {
        refuseMutation();
        return;
    }
    // The raw text is both sent and compared with the reply, so the two cannot differ in form.
    // Choosing the type the project already has still sends a request.
    const QString raw = rawValue(type);
    GeneratedAPI::ProjectUpdate update;
    update.projectType = GeneratedAPI::PatchField<QString>::value(raw);
    runProjectUpdate(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::changeProjectType, id), id, update,
                     [raw](const auto &reply) { return reply.projectType == raw; });
}

void LiveWebsiteHomeController::toggleProjectArchive(QUuid id)
{
    const auto project = loadedProject(id);
    if (!project) {
        refuseMutation();
        return;
    }
    // Only the archived status leads back to active. A project with any other status, not just
    // active, becomes archived.
    const QString status = project->status == archivedStatus ? activeStatus : archivedStatus;
    GeneratedAPI::ProjectUpdate update;
    update.status = GeneratedAPI::PatchField<QString>::value(status);
    runProjectUpdate(WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::archiveProject, id), id, update,
                     [status](const auto &reply) { return reply.status == status; });
}

// Opens a project only if the list it was chosen from still names it. The origin picks that list:
// the dashboard's activity and attention items, or else the loaded projects. If that list is not
// loaded, the id counts as unknown and is refused.
void LiveWebsiteHomeController::activateProject(QUuid id, WebsiteHomeProjectActivationOrigin origin,
                                                ResolvedProjectHandler resolved)
{
    bool known = false;
    if (origin == WebsiteHomeProjectActivationOrigin::dashboardFeed) {
        if (const WebsiteHomeDashboard *dashboard = m_dashboardState.loadedValue()) {
            auto names = [&](const WebsiteHomeFeedItem &item) { return item.projectID == id; };
            known = std::any_of(dashboard->activity.begin(), dashboard->activity.end(), names) ||
                    std::any_of(dashboard->attention.begin(), dashboard->attention.end(), names);
        }
    } else if (const auto *projects = m_projectsState.loadedValue()) {
        known = std::any_of(projects->begin(), projects->end(), [&](const auto &p) { return p.id == id; });
    }
    if (!known) {
        refuseMutation();
        return;
    }
    runMutation(
        WebsiteHomeMutation::of(WebsiteHomeMutation::Kind::resolveProject, id),
        [api = m_api, id](QString token, std::stop_token stop) -> QCoro::Task<MutationOutcome> {
            // The project is fetched again because its kind decides the result: "audio" resolves
            // and leads to the handler, "video" gives the video failure, and anything else the
            // unsupported-kind one.
            auto project = co_await api->fetchProject(id, token, stop);
            if (!project)
                co_return std::unexpected(MutationError{project.error()});
            if (project->id != id)
                co_return std::unexpected(MutationError{APICallError(APIError::invalidResponse)});
            if (project->projectKind == u"audio")
                co_return WebsiteHomeResolvedProject{id};
            if (project->projectKind == u"video")
                co_return std::unexpected(MutationError{WebsiteHomeVideoUnavailableError{}});
            co_return std::unexpected(MutationError{WebsiteHomeUnsupportedProjectKindError{}});
        },
        std::move(resolved));
}

// Stops only the opening of a project. A running change to a folder or project is left to finish,
// since the service may already have applied it.
void LiveWebsiteHomeController::cancelProjectActivation()
{
    const WebsiteHomeMutation *running = m_mutationState.runningMutation();
    if (!running || running->kind != WebsiteHomeMutation::Kind::resolveProject)
        return;
    if (m_mutationTask) {
        m_mutationTask->cancel();
        m_mutationTask.reset();
    }
    // Cancelling is only a request, and a reply may already be on its way. Raising the generation
    // makes the old task drop it, so no project opens after idle is published.
    ++m_mutationGeneration;
    publishMutationState(WebsiteHomeMutationState::idle());
}

} // namespace tavlin
