// Renaming and deleting a project of the session's list.
#include "model/AppModelFlowStates.h"

#include "api/LostWriteReply.h"
#include "api/TokenStore.h"
#include "api/operations/ProjectOperations.h"
#include "model/WebsiteHomeController.h"

namespace tavlin {

// Both writes take the same path: they capture the session generation, read the token, call the
// service, and change the session's list and the website home once the reply has passed its
// checks. They guard against overlap differently: a deletion owns an operation ID for its project,
// while a rename holds the value of a mutation counter that later renames and deletions both
// raise. The work sits in an inner coroutine, so the outer method can undo its pending marks on
// whatever path the work ends, provided the model still exists.
QCoro::Task<std::expected<QString, WebsiteHomeFailure>> AppModel::readTokenForProjectWrite(Generation g)
{
    QPointer<AppModel> self(this);
    const auto tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    // The token is wrapped twice. A failed read ends here as unavailable and leaves the session
    // alone, while a read that succeeds without a usable token is handled below as an expired
    // session.
    if (!self || !token)
        co_return std::unexpected(WebsiteHomeFailure::unavailable);
    if (!token->has_value() || (*token)->isEmpty()) {
        // The session may have changed while the token was read. An older write must not clear the
        // newer session, so it gives up before the unauthorized handling.
        if (!isCurrentSession(g))
            co_return std::unexpected(WebsiteHomeFailure::unavailable);
        // A missing token is an expired session: it is cleared, and the write reports it.
        co_await handleUnauthorizedResponse(g);
        co_return std::unexpected(WebsiteHomeFailure::session);
    }
    co_return **token;
}

std::optional<GeneratedAPI::ProjectResponse> AppModel::sessionProject(QUuid id) const
{
    if (const auto *listed = m_session.state.as<SessionState::Projects>()) {
        for (const auto &project : listed->projects) {
            if (project.id == id)
                return project;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>
AppModel::deleteProject(QUuid projectID, std::function<void(QUuid)> deleted)
{
    using Result = std::expected<QUuid, WebsiteHomeFailure>;
    const auto unavailable = std::unexpected(WebsiteHomeFailure::unavailable);
    const auto homeAPI = m_websiteHomeAPI;
    // The refusals come before any bookkeeping, so this return has nothing to undo. The last one
    // stops a second deletion of a project whose first deletion is still running.
    if (!homeAPI || !sessionProject(projectID) || m_projects.deletionOperationIDs.contains(projectID))
        co_return unavailable;

    QPointer<AppModel> self(this);
    // Raising the counter also invalidates a rename in flight. If that rename captured 5 and the
    // deletion makes it 6, its reply no longer matches and cannot write the project back into the
    // list.
    ++m_projects.mutationGeneration;
    const QUuid operationID = QUuid::createUuid();
    const Generation g = m_session.generation;
    m_projects.deletionOperationIDs.insert(projectID, operationID);
    QSet<QUuid> pending = m_projects.pendingDeletionIDs;
    pending.insert(projectID);
    publish(m_projects.pendingDeletionIDs, std::move(pending));

    // The pointer is tested first because the other conditions read members. Once the entry is
    // removed, value() returns a null ID, which cannot equal the created one, so a finished or
    // replaced operation no longer owns the deletion.
    auto ownsDeletion = [&] {
        return self && isCurrentSession(g) && m_projects.deletionOperationIDs.value(projectID) == operationID;
    };
    // The closure and the locals it refers to live in the outer coroutine's frame. This holds
    // because the outer coroutine awaits it to the end; it must not be started and left running.
    auto run = [&]() -> QCoro::Task<Result> {
        const auto token = co_await readTokenForProjectWrite(g);
        if (!self || !token)
            co_return std::unexpected(self ? token.error() : WebsiteHomeFailure::unavailable);
        if (!ownsDeletion())
            co_return unavailable;

        // The task fills this through a reference, so it is read after the wait below. It stays
        // empty if the task ends before its assignment, and that counts as a failure without an
        // API error.
        std::optional<APICallOutcome<void>> reply;
        const TaskHandle task = launchTask(
            nullptr, [homeAPI, projectID, token = *token, &reply](std::stop_token stop) -> QCoro::Task<void> {
                reply = co_await homeAPI->deleteProject(projectID, token, stop);
            });
        m_projects.deletionTasks.insert(projectID, task);
        co_await task.waitForFinished();
        if (!self)
            co_return unavailable;
        if (!reply || !*reply) {
            const APIError *error = reply ? reply->error().apiError() : nullptr;
            if (error && *error == APIError::unauthorized && isCurrentSession(g)) {
                co_await handleUnauthorizedResponse(g);
                co_return std::unexpected(WebsiteHomeFailure::session);
            }
            // A project the service no longer has is gone, as asked: an earlier attempt whose
            // reply was lost may have deleted it, and so may this one.
            bool gone = error && *error == APIError::httpStatus(404);
            // After a lost reply the project is fetched to learn what happened. A 404 on that read
            // means the deletion took effect; a project that is still there, or a read that fails
            // in another way, leaves the result unavailable.
            if (!gone && reply && isLostWriteReply(reply->error())) {
                const auto read = co_await homeAPI->fetchProject(projectID, *token, {});
                if (!self)
                    co_return unavailable;
                const APIError *readError = read ? nullptr : read.error().apiError();
                gone = readError && *readError == APIError::httpStatus(404);
            }
            if (!gone)
                co_return unavailable;
        }
        // Ownership is checked again because the request and the follow-up read both suspend.
        // Without this an old session's deletion could edit the list of a newer one.
        if (!ownsDeletion())
            co_return unavailable;

        // The list is taken from the session as it stands now, so changes made during the request
        // survive. An empty session gives an empty list, and any other state without projects ends
        // the write.
        QList<GeneratedAPI::ProjectResponse> remaining;
        if (const auto *listed = m_session.state.as<SessionState::Projects>())
            remaining = listed->projects;
        else if (!m_session.state.is<SessionState::Empty>())
            co_return unavailable;
        remaining.removeIf([&](const auto &p) { return p.id == projectID; });
        // The deleted project is closed while it is still listed, before the new session state is
        // set. If it was the sole project, the remaining list is empty and the session becomes
        // empty instead of an empty list of projects.
        if (m_projects.selectedProjectID == projectID)
            openProject(std::nullopt);
        setSessionState(remaining.isEmpty() ? SessionState::empty() : SessionState::projects(remaining));
        if (m_websiteHome)
            m_websiteHome->removeProject(projectID);
        if (deleted)
            deleted(projectID);
        co_return projectID;
    };
    const Result result = co_await run();
    if (self)
        finishProjectDeletion(projectID, operationID);
    co_return result;
}

void AppModel::finishProjectDeletion(QUuid projectID, QUuid operationID)
{
    // Cleanup belongs to the operation that still holds the entry. If the entry is gone or carries
    // a newer ID, the pending mark and the task are someone else's and stay.
    if (m_projects.deletionOperationIDs.value(projectID) != operationID)
        return;
    m_projects.deletionOperationIDs.remove(projectID);
    m_projects.deletionTasks.remove(projectID);
    QSet<QUuid> pending = m_projects.pendingDeletionIDs;
    pending.remove(projectID);
    publish(m_projects.pendingDeletionIDs, std::move(pending));
}

QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
AppModel::renameProject(QUuid projectID, QString title)
{
    using Result = std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>;
    const auto unavailable = std::unexpected(WebsiteHomeFailure::unavailable);
    const std::optional<QString> normalized = normalizedProjectTitle(title);
    const auto homeAPI = m_websiteHomeAPI;
    const auto current = sessionProject(projectID);
    // A title that cannot be normalized and a title equal to the current one are both refused
    // before the service is called, so an unchanged name comes back as unavailable and not as
    // success.
    if (!normalized || !homeAPI || !current || current->title == *normalized)
        co_return unavailable;

    QPointer<AppModel> self(this);
    // This is a count, so renames may overlap: two running together raise it to 2, and the first
    // to end leaves it at 1. The matching decrement follows the inner coroutine below.
    publish(m_projects.updaterProjectWrites, m_projects.updaterProjectWrites + 1);
    const Generation mutation = ++m_projects.mutationGeneration;
    const Generation g = m_session.generation;

    auto run = [&]() -> QCoro::Task<Result> {
        const auto token = co_await readTokenForProjectWrite(g);
        if (!self || !token)
            co_return std::unexpected(self ? token.error() : WebsiteHomeFailure::unavailable);
        GeneratedAPI::ProjectUpdate update;
        update.title = GeneratedAPI::PatchField<QString>::value(*normalized);
        auto reply = co_await homeAPI->updateProject(projectID, update, *token, {});
        if (!self)
            co_return unavailable;
        // A lost reply is settled by the project as the service now holds it: renamed, or not.
        if (!reply && isLostWriteReply(reply.error())) {
            auto read = co_await homeAPI->fetchProject(projectID, *token, {});
            if (!self)
                co_return unavailable;
            // The fetched project replaces the lost reply if it carries the new title. Otherwise
            // the original error stays in place and is reported through the normal failure path.
            if (read && read->title == *normalized)
                reply = std::move(read);
        }
        // A reply about a different project is turned into an error here, so it takes the same
        // route as a failed call and cannot overwrite this project's entry.
        if (reply && reply->id != projectID)
            reply = std::unexpected(APICallError{APIError::invalidResponse});
        if (!reply) {
            const APIError *error = reply.error().apiError();
            if (error && *error == APIError::unauthorized && isCurrentSession(g)) {
                co_await handleUnauthorizedResponse(g);
                co_return std::unexpected(WebsiteHomeFailure::session);
            }
            co_return unavailable;
        }
        const GeneratedAPI::ProjectResponse &project = *reply;
        // The service may have accepted the rename even when this returns unavailable. The check
        // protects the local list: a later rename or deletion, a new session or an unexpected
        // title or kind means this reply must not be written into it.
        if (m_projects.mutationGeneration != mutation || !isCurrentSession(g) ||
            project.title != *normalized || project.projectKind != QLatin1String("audio"))
            co_return unavailable;
        const auto *listed = m_session.state.as<SessionState::Projects>();
        if (!listed)
            co_return unavailable;
        QList<GeneratedAPI::ProjectResponse> projects = listed->projects;
        auto existing =
            std::find_if(projects.begin(), projects.end(), [&](const auto &p) { return p.id == projectID; });
        // The project may have left the list while the request ran. It is replaced in place and
        // not added again, which also keeps the order of the list.
        if (existing == projects.end())
            co_return unavailable;
        *existing = project;
        setSessionState(SessionState::projects(std::move(projects)));
        if (m_websiteHome)
            m_websiteHome->applyUpdatedProject(project);
        co_return project;
    };
    const Result result = co_await run();
    if (self)
        publish(m_projects.updaterProjectWrites, m_projects.updaterProjectWrites - 1);
    co_return result;
}

} // namespace tavlin
