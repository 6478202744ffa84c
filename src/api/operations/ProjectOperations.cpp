/*
 * Builds the requests for projects, folders and the dashboard, sends them through performRequest
 * and checks replies before handing them on. Each free function starts from the APIRequestSpec
 * made by authenticated and adds its path, query or body. Shared senders then unwrap the reply or
 * pass its error through, while listFolders and dashboardSummary send for themselves because they
 * examine the whole body. A refused folder value or a failed encoding returns before a request is
 * sent. LiveWebsiteHomeAPI forwards to the free functions with its stored client and keeps no
 * other state.
 */
#include "api/operations/ProjectOperations.h"

#include "api/APIRequestFrame.h"
#include "api/TextPredicates.h"
#include "api/operations/DashboardSummary.h"

#include <QSet>

#include <algorithm>

namespace tavlin {

namespace {

const QString projectIDName = QStringLiteral("project_id");
const QString folderIDName = QStringLiteral("folder_id");

// Sets only the operation and the token; callers add path parameters, query or body to the
// returned spec before sending it.
APIRequestSpec authenticated(APIOperation operation, QString token)
{
    APIRequestSpec spec;
    spec.operation = operation;
    spec.token = std::move(token);
    return spec;
}

// The client and spec are taken by value, so they live in the coroutine's frame across the await.
// That lets a caller return this task directly without keeping its own arguments alive.
QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
sendProjectList(APIClient client, APIRequestSpec spec, std::stop_token stop)
{
    auto reply = co_await performRequest<QList<GeneratedAPI::ProjectResponse>>(client, std::move(spec),
                                                                               std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return std::move(reply->body);
}

// Sends a request whose reply is a single record. Record needs an id member comparable with QUuid,
// because the identity check below reads it.
template<class Record>
QCoro::Task<APICallOutcome<Record>> sendForRecord(APIClient client, APIRequestSpec spec,
                                                  std::optional<QUuid> expectedID, std::stop_token stop)
{
    auto reply = co_await performRequest<Record>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Stops a well-formed reply about another record from being taken for the requested one.
    // Creation passes nullopt, since the new ID is not known beforehand, and so skips the check.
    if (expectedID && reply->body.id != *expectedID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<void>> sendWithoutReply(APIClient client, APIRequestSpec spec,
                                                   std::stop_token stop)
{
    // Must happen before the spec is moved into performRequest. With no reply body to read, the
    // request names no accepted type.
    spec.accept.reset();
    auto reply = co_await performRequest<NoReplyBody>(client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return {};
}

bool foldersAreAcceptable(const QList<GeneratedAPI::FolderResponse> &folders)
{
    QSet<QUuid> seen;
    for (const auto &folder : folders) {
        // The normalized name is only tested for existence and then dropped, so " Work " passes
        // and keeps its spaces. The set finds a repeated ID wherever it stands in the list, not
        // just next to its twin.
        if (seen.contains(folder.id) || !normalizedFolderName(folder.name))
            return false;
        seen.insert(folder.id);
    }
    return true;
}

} // namespace

bool isValidFolderQueryValue(QStringView value)
{
    if (value == u"all" || value == u"starred" || value == u"archive")
        return true;
    // Parsing tolerates upper-case letters and braces, so the parsed value is written back and
    // compared with the input. An upper-case UUID parses, but its canonical text differs and it is
    // refused.
    const QUuid uuid = QUuid::fromString(value);
    // A text that is not a UUID parses as the nil UUID, whose canonical text then differs.
    return pathUUID(uuid) == value;
}

std::optional<QString> normalizedFolderName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    // Trimming comes first, so outer spaces do not count towards the limit and a trailing line
    // break is dropped rather than refused: "Work\n" becomes "Work", while "Wo\nrk" gives none.
    // The limit counts Unicode scalars, not UTF-16 units, so 120 emoji of two units each still
    // fit.
    if (trimmed.isEmpty() || unicodeScalarCount(trimmed) > 120 || containsControlCharacter(trimmed))
        return std::nullopt;
    // Copies out of the view, so the result does not depend on the caller's buffer.
    return trimmed.toString();
}

void sortInFolderOrder(QList<GeneratedAPI::FolderResponse> &folders)
{
    // Folders (2, "a"), (1, "z") and (1, "b") come out as (1, "b"), (1, "z"), (2, "a"). A stable
    // sort is needed because two folders may agree in both keys and must then stay as received.
    std::stable_sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.createdAt < b.createdAt;
    });
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
listProjects(APIClient client, QString token, std::stop_token stop)
{
    // No coroutine is needed here: there is nothing to check beforehand, so the sender's task is
    // returned as it is.
    return sendProjectList(client, authenticated(APIOperation::listProjects, std::move(token)),
                           std::move(stop));
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
listProjects(APIClient client, QString folder, QString token, std::stop_token stop)
{
    // The refusal arrives through the task, in the same form as a failed call, so callers handle
    // both in one place.
    if (!isValidFolderQueryValue(folder))
        co_return std::unexpected(APICallError(APIError::validation));
    APIRequestSpec spec = authenticated(APIOperation::listProjects, std::move(token));
    spec.query = {{QStringLiteral("folder"), std::move(folder)}};
    co_return co_await sendProjectList(client, std::move(spec), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> createProject(APIClient client, QString title,
                                                                         QStringList keyPeople,
                                                                         AudioProjectType type, QString token,
                                                                         std::stop_token stop)
{
    GeneratedAPI::ProjectCreate create;
    create.title = std::move(title);
    if (!keyPeople.isEmpty())
        create.keyPeople = std::move(keyPeople);
    create.projectType = rawValue(type);
    // The type follows the caller, but the kind is fixed, so this function creates audio projects
    // only.
    create.projectKind = QStringLiteral("audio");
    auto body = encodeRequestBody(create);
    // An encoding error is a bare APIError and is wrapped to fit the call's outcome type.
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    APIRequestSpec spec = authenticated(APIOperation::createProject, std::move(token));
    spec.jsonBody = std::move(*body);
    co_return co_await sendForRecord<GeneratedAPI::ProjectResponse>(client, std::move(spec), std::nullopt,
                                                                    std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> fetchProject(APIClient client, QUuid projectID,
                                                                        QString token, std::stop_token stop)
{
    APIRequestSpec spec = authenticated(APIOperation::project, std::move(token));
    spec.pathParameters = {{projectIDName, pathUUID(projectID)}};
    // The ID serves twice: it addresses the project in the path and is the value the reply's id
    // must match.
    return sendForRecord<GeneratedAPI::ProjectResponse>(client, std::move(spec), projectID, std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>> updateProject(APIClient client, QUuid projectID,
                                                                         GeneratedAPI::ProjectUpdate update,
                                                                         QString token, std::stop_token stop)
{
    // Encoding comes before the spec is built, so a change that cannot be encoded never reaches
    // the sender.
    auto body = encodeRequestBody(update);
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    APIRequestSpec spec = authenticated(APIOperation::updateProject, std::move(token));
    spec.pathParameters = {{projectIDName, pathUUID(projectID)}};
    spec.jsonBody = std::move(*body);
    co_return co_await sendForRecord<GeneratedAPI::ProjectResponse>(client, std::move(spec), projectID,
                                                                    std::move(stop));
}

QCoro::Task<APICallOutcome<void>> deleteProject(APIClient client, QUuid projectID, QString token,
                                                std::stop_token stop)
{
    APIRequestSpec spec = authenticated(APIOperation::deleteProject, std::move(token));
    spec.pathParameters = {{projectIDName, pathUUID(projectID)}};
    // With no record in the reply there is no ID to compare; success means only that
    // performRequest reported no error.
    return sendWithoutReply(client, std::move(spec), std::move(stop));
}

QCoro::Task<APICallOutcome<JSONObjectReply>> dashboardSummary(APIClient client, QString token,
                                                              std::stop_token stop)
{
    auto reply = co_await performRequest<JSONObjectReply>(
        client, authenticated(APIOperation::dashboardSummary, std::move(token)), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The body is moved into the validator, so from here on only the accepted result may be used,
    // not reply->body.
    auto accepted = validateDashboardSummary(std::move(reply->body));
    if (!accepted)
        co_return std::unexpected(APICallError(accepted.error()));
    co_return std::move(*accepted);
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>> listFolders(APIClient client, QString token,
                                                                             std::stop_token stop)
{
    auto reply = co_await performRequest<QList<GeneratedAPI::FolderResponse>>(
        client, authenticated(APIOperation::listFolders, std::move(token)), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // The check runs before the sort, so a refused list is never reordered or partly returned.
    if (!foldersAreAcceptable(reply->body))
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    sortInFolderOrder(reply->body);
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
createFolder(APIClient client, QString name, qint64 sortOrder, QString token, std::stop_token stop)
{
    // The fields are filled by position, so this line depends on name coming before sort order in
    // FolderCreate. The name is not normalized here.
    auto body = encodeRequestBody(GeneratedAPI::FolderCreate{std::move(name), sortOrder});
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    APIRequestSpec spec = authenticated(APIOperation::createFolder, std::move(token));
    spec.jsonBody = std::move(*body);
    co_return co_await sendForRecord<GeneratedAPI::FolderResponse>(client, std::move(spec), std::nullopt,
                                                                   std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>> updateFolder(APIClient client, QUuid folderID,
                                                                       GeneratedAPI::FolderUpdate update,
                                                                       QString token, std::stop_token stop)
{
    auto body = encodeRequestBody(update);
    if (!body)
        co_return std::unexpected(APICallError(body.error()));
    APIRequestSpec spec = authenticated(APIOperation::updateFolder, std::move(token));
    spec.pathParameters = {{folderIDName, pathUUID(folderID)}};
    spec.jsonBody = std::move(*body);
    // Passing folderID makes a reply about another folder fail with invalidResponse, even when the
    // request itself succeeded.
    co_return co_await sendForRecord<GeneratedAPI::FolderResponse>(client, std::move(spec), folderID,
                                                                   std::move(stop));
}

QCoro::Task<APICallOutcome<void>> deleteFolder(APIClient client, QUuid folderID, QString token,
                                               std::stop_token stop)
{
    APIRequestSpec spec = authenticated(APIOperation::deleteFolder, std::move(token));
    spec.pathParameters = {{folderIDName, pathUUID(folderID)}};
    // As with deleteProject, nothing in the reply confirms which folder was removed.
    return sendWithoutReply(client, std::move(spec), std::move(stop));
}

QCoro::Task<APICallOutcome<JSONObjectReply>> LiveWebsiteHomeAPI::dashboardSummary(QString token,
                                                                                  std::stop_token stop)
{
    // The tavlin:: prefix is required in these forwarders: without it the name finds the member
    // function, which hides the free one. The client is passed by value, so the pending task works
    // from its own copy and not from this object's member.
    return tavlin::dashboardSummary(client_, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::ProjectResponse>>>
LiveWebsiteHomeAPI::listProjects(QString folder, QString token, std::stop_token stop)
{
    // Picks the overload with a folder, so its value check applies; the list without a query is
    // not reachable through this class.
    return tavlin::listProjects(client_, std::move(folder), std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
LiveWebsiteHomeAPI::fetchProject(QUuid projectID, QString token, std::stop_token stop)
{
    return tavlin::fetchProject(client_, projectID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::ProjectResponse>>
LiveWebsiteHomeAPI::updateProject(QUuid projectID, GeneratedAPI::ProjectUpdate update, QString token,
                                  std::stop_token stop)
{
    return tavlin::updateProject(client_, projectID, std::move(update), std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<void>> LiveWebsiteHomeAPI::deleteProject(QUuid projectID, QString token,
                                                                    std::stop_token stop)
{
    return tavlin::deleteProject(client_, projectID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<QList<GeneratedAPI::FolderResponse>>>
LiveWebsiteHomeAPI::listFolders(QString token, std::stop_token stop)
{
    return tavlin::listFolders(client_, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
LiveWebsiteHomeAPI::createFolder(QString name, qint64 sortOrder, QString token, std::stop_token stop)
{
    // The name is forwarded unchecked, so the caller must already have run it through
    // normalizedFolderName.
    return tavlin::createFolder(client_, std::move(name), sortOrder, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<GeneratedAPI::FolderResponse>>
LiveWebsiteHomeAPI::updateFolder(QUuid folderID, GeneratedAPI::FolderUpdate update, QString token,
                                 std::stop_token stop)
{
    return tavlin::updateFolder(client_, folderID, std::move(update), std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<void>> LiveWebsiteHomeAPI::deleteFolder(QUuid folderID, QString token,
                                                                   std::stop_token stop)
{
    return tavlin::deleteFolder(client_, folderID, std::move(token), std::move(stop));
}

} // namespace tavlin
