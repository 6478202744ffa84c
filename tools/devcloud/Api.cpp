/*
 * Answers the HTTP requests of the service, from the fault check to the JSON reply. A request
 * enters at handle(), which may replace, delay or spoil the answer by an injected fault, and
 * serve() then sends it to the control paths, the signed transfers or the route table. route()
 * checks the token and the ids, takes stateMutex_, loads the project and the file into a Call and
 * runs the handler with it. Handlers validate the whole input before they write to store_
 * (accounts, projects) or documents_ (folders, files, project state). Transfer addresses carry
 * their own signature and expiry instead of a token.
 */
#include "Api.h"

#include "Crypto.h"
#include "Documents.h"
#include "Faults.h"

#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ranges>

namespace tavlin::devcloud {

// One row of the dispatch table. route() compares pattern and method with the request and calls
// handler through the member pointer with a filled Call.
struct Api::Route
{
    // HEAD needs no rows of its own, because route() looks it up as GET.
    const char *method;
    const char *pattern; // "{name}" segments are UUIDs
    Api::Handler handler;
    // A row has to opt out explicitly. A pattern with {project_id} must keep this true, since
    // route() reads call.account to find the project.
    bool authenticated = true;
};

// The one dispatch table of the service.
const Api::Route Api::routes_[] = {
    {"POST", "/api/auth/login", &Api::login, false},
    {"GET", "/api/auth/me", &Api::me},
    {"POST", "/api/auth/resend-verification", &Api::resendVerification, false},
    {"GET", "/api/projects", &Api::listProjects},
    {"POST", "/api/projects", &Api::createProject},
    {"GET", "/api/projects/{project_id}", &Api::getProject},
    {"PATCH", "/api/projects/{project_id}", &Api::updateProject},
    {"DELETE", "/api/projects/{project_id}", &Api::deleteProject},
    {"GET", "/api/dashboard/summary", &Api::dashboard},
    {"GET", "/api/folders", &Api::listFolders},
    {"POST", "/api/folders", &Api::createFolder},
    {"PATCH", "/api/folders/{folder_id}", &Api::updateFolder},
    {"DELETE", "/api/folders/{folder_id}", &Api::deleteFolder},

    {"POST", "/api/projects/{project_id}/files/upload", &Api::reserveUpload},
    {"POST", "/api/projects/{project_id}/files/{file_id}/confirm", &Api::confirmUpload},
    {"GET", "/api/projects/{project_id}/files", &Api::listFiles},
    {"GET", "/api/projects/{project_id}/files/{file_id}/audio-url", &Api::audioUrl},
    {"GET", "/api/projects/{project_id}/files/{file_id}/jobs/latest", &Api::latestJob},
    {"GET", "/api/projects/{project_id}/current-materials", &Api::currentMaterials},
    {"GET", "/api/projects/{project_id}/workspace/summary", &Api::workspaceSummary},
    {"POST", "/api/xml/parse-preview", &Api::parsePreview},
    {"GET", "/api/projects/{project_id}/xml/{ctx_id}", &Api::xmlContext},
    {"GET", "/api/projects/{project_id}/files/{file_id}/xml-url", &Api::portableXmlUrl},
    {"GET", "/api/projects/{project_id}/legacy-audio-generator-inputs/preflight", &Api::legacyPreflight},
    {"POST", "/api/projects/{project_id}/legacy-audio-generator-inputs/approve", &Api::legacyApprove},

    {"GET", "/api/projects/{project_id}/files/{file_id}/transcript", &Api::transcript},
    {"PATCH", "/api/projects/{project_id}/files/{file_id}/transcript/reassign", &Api::reassignSpeaker},
    {"PATCH", "/api/projects/{project_id}/files/{file_id}/transcript/segments/{segment_id}/text",
     &Api::editSegmentText},
    {"GET", "/api/projects/{project_id}/files/{file_id}/speaker-identities", &Api::speakerIdentities},
    {"PATCH", "/api/projects/{project_id}/files/{file_id}/speaker-identities", &Api::saveSpeakerIdentities},
    {"POST", "/api/projects/{project_id}/files/{file_id}/speakers/identify", &Api::identifySpeakers},
    {"GET", "/api/projects/{project_id}/files/{file_id}/story-summary", &Api::storySummary},
    {"POST", "/api/projects/{project_id}/files/{file_id}/story-summary", &Api::requestStorySummary},
    {"GET", "/api/projects/{project_id}/files/{file_id}/story-summary/requests/{request_id}",
     &Api::storySummaryRequest},
    {"GET", "/api/projects/{project_id}/files/{file_id}/quotes", &Api::quotes},

    {"GET", "/api/projects/{project_id}/files/{file_id}/stories", &Api::listStories},
    {"GET", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}", &Api::storyDetail},
    {"PATCH", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}", &Api::renameStory},
    {"DELETE", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}", &Api::deleteStory},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/analyze", &Api::analyzeStory},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/beats", &Api::insertBeat},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/from-segment",
     &Api::insertBeatFromSegment},
    {"PUT", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}",
     &Api::replaceBeat},
    {"DELETE", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}",
     &Api::deleteBeat},
    {"PATCH", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/reorder", &Api::reorderBeats},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/beats/{beat_id}/find-alternative",
     &Api::findAlternative},
    {"GET", "/api/projects/{project_id}/files/{file_id}/story-plan-preview", &Api::planPreview},
    {"POST", "/api/projects/{project_id}/files/{file_id}/story-plan-preview", &Api::planPreview},
    {"PUT", "/api/projects/{project_id}/files/{file_id}/story-plan-prefs", &Api::savePlanPrefs},
    {"GET", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/story-plan", &Api::storyPlan},
    {"GET", "/api/projects/{project_id}/files/{file_id}/stories/{story_id}/pre-llm-drops", &Api::preLlmDrops},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/generate-stream", &Api::generateStoryStream},
    {"POST", "/api/projects/{project_id}/files/{file_id}/stories/generate-short-stream",
     &Api::generateShortStream},
    {"POST", "/api/projects/{project_id}/files/{file_id}/include-overrides", &Api::setIncludeOverride},
    {"DELETE", "/api/projects/{project_id}/files/{file_id}/include-overrides/{segment_id}",
     &Api::clearIncludeOverride},

    {"GET", "/api/projects/{project_id}/export-settings", &Api::exportSettings},
    {"PUT", "/api/projects/{project_id}/export-settings", &Api::writeExportSettings},
    {"GET", "/api/projects/{project_id}/files/{file_id}/export/narrative-xml", &Api::narrativeXml},
    {"GET", "/api/projects/{project_id}/files/{file_id}/export/narrative-fcpxml", &Api::narrativeFcpxml},
    {"GET", "/api/projects/{project_id}/files/{file_id}/export/markers", &Api::markers},
    {"GET", "/api/projects/{project_id}/files/{file_id}/export/annotated-xml", &Api::annotatedXml},
};

namespace {

// Null when the path does not fit; else the placeholder values, unchecked.
std::optional<QList<std::pair<QByteArray, QByteArray>>> matchPattern(QByteArrayView pattern,
                                                                     QByteArrayView path)
{
    // Both sides are split at '/' and compared part by part. "/api/folders/{folder_id}" gives four
    // parts, the first one empty, so "/api/folders/abc" fits and yields ("folder_id", "abc"),
    // while "/api/folders" with three parts does not fit.
    const auto want = pattern.toByteArray().split('/');
    const auto have = QByteArray(path.data(), path.size()).split('/');
    if (want.size() != have.size())
        return std::nullopt;
    QList<std::pair<QByteArray, QByteArray>> values;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith('{')) {
            // "/api/folders/" also splits into four parts, the last one empty. Without this check
            // it would match the {folder_id} rows and end as an invalid id instead of an unknown
            // path.
            if (have[i].isEmpty())
                return std::nullopt;
            // Cuts off the braces: "{file_id}" has 9 characters, and mid(1, 7) leaves "file_id",
            // the key under which handlers look up the id.
            values.append(std::pair(want[i].mid(1, want[i].size() - 2), have[i]));
        } else if (want[i] != have[i]) {
            return std::nullopt;
        }
    }
    return values;
}

// HTTP wants a 401 to name the scheme that the client should use, hence the extra header. route()
// sends this for a missing, malformed or unknown token alike.
HttpReply notAuthenticated()
{
    auto reply = detail(401, QStringLiteral("Not authenticated"));
    reply.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Bearer"));
    return reply;
}

// Takes the token out of an Authorization value, or gives null when there is none. The scheme is
// compared without regard to case and extra spaces are dropped: "BEARER   abc " gives "abc". A
// value without a space makes indexOf return -1 and is refused by the same test as a wrong scheme.
std::optional<QByteArray> bearerToken(const QByteArray &authorization)
{
    const auto value = authorization.trimmed();
    const auto space = value.indexOf(' ');
    if (space <= 0 || value.left(space).toLower() != "bearer")
        return std::nullopt;
    auto token = value.mid(space + 1).trimmed();
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

// The user object that both login() and me() send. The id, email, name and creation time come from
// the account; the other fields are constants, so they read the same for each account.
QJsonObject userResponse(const Account &account)
{
    return {
        {QStringLiteral("id"), account.id},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("name"), account.name},
        {QStringLiteral("avatar_url"), QJsonValue()},
        {QStringLiteral("created_at"), account.createdAt},
        {QStringLiteral("is_admin"), false},
        {QStringLiteral("plan"), QStringLiteral("free")},
        {QStringLiteral("email_verified"), true},
        {QStringLiteral("notify_email"), true},
        {QStringLiteral("notify_project_updates"), true},
        {QStringLiteral("notify_marketing"), false},
    };
}

// The document collection that holds folders. updateProject() reads it too, to check the folder
// that a project is moved to.
const QString folders = QStringLiteral("folders");

// What goes out in its place only when the connection cannot be found to close.
HttpReply silentlyClosed()
{
    HttpReply reply = detail(500, QStringLiteral("the connection could not be closed"));
    reply.closeSilently = true;
    return reply;
}

} // namespace

// transferKey_ is drawn afresh for each Api, so an address signed by one instance fails the
// signature check of the next. analyses_ is built from settings_ and not from the parameter, so
// settings_ has to be declared before it in the class.
Api::Api(Store &store, Documents &documents, FaultTable &faults, ApiSettings settings)
    : store_(store), documents_(documents), faults_(faults), settings_(settings),
      transferKey_(randomBytes(32)), analyses_(std::make_unique<AudioAnalyses>(settings_.mediaTools))
{
}

// Defined here and not in the class because a unique_ptr member needs its complete type where it
// is destroyed.
Api::~Api() = default;

// Keeps just the body of the usual error reply, so an error produced outside a handler can have
// the same JSON shape, with the standard reason phrase as its text.
QByteArray Api::errorBody(int status)
{
    return detail(status, QString::fromLatin1(reasonPhrase(status))).body;
}

// transferUrl() builds prefix, file id, '/' and kind, so an address of the kind "upload" is
// recognised here. Only the two ends of the path are looked at; the id between them, the method
// and the signature are not checked.
bool Api::isUploadPath(QByteArrayView path)
{
    return path.startsWith(transferPrefix) && path.endsWith("/upload");
}

// Wakes the delayed requests first, then stops the analyses and the story generations. The flag is
// set under mutex_ so that a thread between testing it and going to sleep cannot miss the
// notification.
void Api::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
    }
    wake_.notify_all();
    analyses_->shutdown();
    stopStoryGenerations();
}

// True when the full time has passed, false as soon as shutdown has begun. wait_for returns the
// value of the predicate, so a spurious wake-up does not end the wait early, and a call made after
// shutdown returns false at once.
bool Api::sleepUnlessShutDown(int ms)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return shutDown_; });
}

// Has three outcomes. A returned reply replaces the request, which is then not served at all. A
// null result with afterwards set means that handle() must serve the request and then finish the
// fault. A null result with afterwards empty is the normal case.
std::optional<HttpReply> Api::injectedFault(const HttpRequest &request,
                                            std::optional<FaultAction> &afterwards)
{
    // Control requests are left out so that a rule whose pattern fits every path cannot block the
    // request that lists or clears the rules.
    if (request.path.startsWith(controlPrefix))
        return std::nullopt;
    const auto fault = faults_.take(request.method, request.path);
    if (!fault)
        return std::nullopt;
    switch (fault->kind) {
    case FaultAction::Kind::appliedDrop:
    case FaultAction::Kind::appliedCut:
    case FaultAction::Kind::appliedSilentDrop:
        // Taken from the table now but carried out by handle(), because the request has to be
        // served before its answer can be spoiled.
        afterwards = fault;
        break;
    case FaultAction::Kind::silentDrop:
        return silentlyClosed();
    case FaultAction::Kind::status:
        return detail(fault->value, QStringLiteral("injected fault"));
    case FaultAction::Kind::drop:
        // The fourth and fifth fields are the reverse of those in an ordinary reply such as the
        // 204 of deleteProject(). handle() builds the same value for appliedDrop, so the two
        // should change together.
        return HttpReply{200, {}, {}, false, true, {}};
    case FaultAction::Kind::reply: {
        QByteArray body = fault->canned.body;
        // Fills up with spaces and never shortens: the body "{}" with padTo 10 gets 8 spaces,
        // while a body that is already longer stays as it is. Trailing spaces are plain whitespace
        // to a JSON parser, so a padded JSON body still parses.
        if (body.size() < fault->canned.padTo)
            body.append(QByteArray(fault->canned.padTo - body.size(), ' '));
        return HttpReply{fault->value, std::move(body), fault->canned.headers, true, false, {}};
    }
    case FaultAction::Kind::delay:
        // The table counts the request late until whoever serves it says it is answered.
        afterwards = fault;
        // The wait comes before route() takes stateMutex_, so a delayed request does not hold up
        // the others. Each way out of a delay has to call lateAnswered() once: here when shutdown
        // cuts the wait short, otherwise in handle() after serving.
        if (!sleepUnlessShutDown(fault->value)) {
            faults_.lateAnswered();
            return detail(503, QStringLiteral("shutting down"));
        }
        break;
    case FaultAction::Kind::streamDrop:
    case FaultAction::Kind::streamConflict:
    case FaultAction::Kind::streamError:
        break; // taken by the generation stream route, never here
    }
    return std::nullopt;
}

// The entry point for a request. A fault that replaces the answer returns before serve(), so
// nothing is written for it; the applied kinds return after serve(), when the writes have been
// made.
HttpReply Api::handle(const HttpRequest &request)
{
    std::optional<FaultAction> afterwards;
    if (auto fault = injectedFault(request, afterwards))
        return std::move(*fault);
    HttpReply reply = serve(request);
    if (!afterwards)
        return reply;
    // The waiting itself is already over at this point. Only the count of late requests is left to
    // settle, and the reply goes out unchanged.
    if (afterwards->kind == FaultAction::Kind::delay) {
        faults_.lateAnswered();
        return reply;
    }
    // The request was served (a write is applied, a generation started and running on); what
    // reaches the client is broken.
    if (reply.stream)
        reply.stream->keepWorkingWithoutClient();
    // The stream was told to go on before this line because the ways out below all give up the
    // reply that holds it.
    if (afterwards->kind == FaultAction::Kind::appliedDrop)
        return HttpReply{200, {}, {}, false, true, {}};
    if (afterwards->kind == FaultAction::Kind::appliedSilentDrop)
        return silentlyClosed();
    // Only appliedCut gets here. The stream and the file path are cleared so that the halved body
    // is all the content the reply has left. The division rounds down: 101 bytes become 50, and an
    // empty body stays empty.
    reply.stream.reset();
    reply.filePath.clear();
    reply.body.truncate(reply.body.size() / 2);
    return reply;
}

// Separates three families of paths. The control paths are compared exactly and the transfers by
// prefix, and both branch off before route(), so its token check and its lock do not apply to
// them. Whatever else begins with the control prefix falls through to route().
HttpReply Api::serve(const HttpRequest &request)
{
    if (request.path == "/_control/faults") {
        // The methods tested here and the Allow text below state the same list and have to be
        // changed together. controlFaults() relies on the test, as it treats whatever is not GET
        // or DELETE as a POST.
        if (request.method != "GET" && request.method != "POST" && request.method != "DELETE") {
            auto reply = detail(405, QStringLiteral("Method Not Allowed"));
            reply.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, POST, DELETE"));
            return reply;
        }
        return controlFaults(request.method, request.body);
    }
    if (request.path == "/_control/late-requests") {
        if (request.method != "GET") {
            auto reply = detail(405, QStringLiteral("Method Not Allowed"));
            reply.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET"));
            return reply;
        }
        return json(200, QJsonObject{{QStringLiteral("late"), faults_.late()}});
    }
    if (request.path == "/_control/generations") {
        if (request.method != "GET") {
            auto reply = detail(405, QStringLiteral("Method Not Allowed"));
            reply.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET"));
            return reply;
        }
        return controlGenerations();
    }
    // Transfer addresses hold a signature in their query, which checkTransfer() verifies, so they
    // work without an Authorization header.
    if (request.path.startsWith(transferPrefix)) {
        if (request.method == "GET" || request.method == "HEAD")
            return download(request);
        return detail(405, QStringLiteral("Method Not Allowed"));
    }
    return route(request);
}

HttpReply Api::route(const HttpRequest &request)
{
    // Only the lookup sees GET; the handler still finds HEAD in call.request.method.
    const auto method = request.method == "HEAD" ? QByteArray("GET") : request.method;
    const Route *found = nullptr;
    std::optional<QList<std::pair<QByteArray, QByteArray>>> values;
    QList<QByteArray> allowed;
    // Runs through the whole table even after a hit, because allowed must collect each method that
    // the path supports. PUT on "/api/folders" finds no row of its own but gathers "GET, POST" for
    // the 405 reply.
    for (const auto &candidate : routes_) {
        auto match = matchPattern(candidate.pattern, request.path);
        if (!match)
            continue;
        allowed.append(candidate.method);
        // The first row with both path and method wins, so order counts where a literal competes
        // with a placeholder. "stories/generate-stream" also fits "stories/{story_id}", whose rows
        // are GET, PATCH and DELETE; a POST row for {story_id} placed above it would take its
        // requests and then reject "generate-stream" as an id.
        if (!found && method == candidate.method) {
            found = &candidate;
            values = std::move(match);
        }
    }
    // No row fits the path at all, which makes it a 404. A path that fits under another method
    // gets the 405 below. Both are answered before the token is looked at.
    if (allowed.isEmpty())
        return detail(404, QStringLiteral("Not Found"));
    if (!found) {
        auto reply = detail(405, QStringLiteral("Method Not Allowed"));
        reply.headers.append(std::pair<QByteArray, QByteArray>("Allow", allowed.join(", ")));
        return reply;
    }

    Call call{request, std::nullopt, {}, std::nullopt, {}};
    // Comes before the id check, so a caller without a valid token gets a 401 even when the ids in
    // the path are malformed.
    if (found->authenticated) {
        const auto token = bearerToken(request.authorization);
        call.account = token ? store_.accountForToken(*token) : std::nullopt;
        if (!call.account)
            return notAuthenticated();
    }
    Validation validation;
    // Goes through all placeholders before replying, so one answer can report several bad ids.
    // Good ids are stored in canonical form, because later code compares them with stored ids as
    // plain strings.
    for (const auto &[name, value] : *values) {
        const auto text = QString::fromUtf8(value);
        if (!isUuid(text))
            validation.add({QStringLiteral("path"), QString::fromLatin1(name)}, "value is not a valid uuid",
                           "type_error.uuid");
        else
            call.ids.insert(name, canonicalUuid(text));
    }
    if (!validation.ok())
        return validation.reply();

    // Held until the handler has returned. The lookups below and the handler's own reading,
    // changing and writing therefore form one step, and no other routed request can delete the
    // project in between. Handlers run with this lock already taken.
    std::lock_guard lock(stateMutex_);
    // The lookup takes the account id as well as the project id. Its failure gives a plain "not
    // found" and does not say whether the project exists for somebody else.
    if (call.ids.contains("project_id")) {
        call.project = store_.project(call.account->id, call.id("project_id"));
        if (!call.project)
            return notFound("Project");
    }
    if (call.ids.contains("file_id")) {
        // Files are found by id alone, so the owning project has to be compared here; a file of
        // another project is reported like a missing one. This reads call.project, so a pattern
        // with {file_id} must also contain {project_id}.
        const auto file = documents_.get(QStringLiteral("files"), call.id("file_id"));
        if (!file || file->value(QStringLiteral("project_id")).toString() != call.project->id)
            return notFound("File");
        call.file = *file;
    }
    return (this->*found->handler)(call);
}

// Account ---------------------------------------------------------------------------------------

HttpReply Api::login(Call &call)
{
    // bodyObject() yields either the parsed object or a finished error reply, which is passed on
    // as it is. The other handlers that read a body start the same way.
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    // A failed field is noted in validation and comes back empty, so both fields are checked
    // before the reply and the values may be dereferenced only after ok().
    const auto email = validation.requiredText(*object, "email");
    const auto password = validation.requiredText(*object, "password");
    if (!validation.ok())
        return validation.reply();
    const auto account = store_.authenticate(*email, password->toUtf8());
    // One message covers an unknown email and a wrong password, so the answer does not tell which
    // of them failed.
    if (!account)
        return detail(401, QStringLiteral("Incorrect email or password"));
    const auto token = store_.issueToken(account->id);
    if (!token)
        return storageFailure(token.error());
    return json(200, QJsonObject{
                         {QStringLiteral("access_token"), QString::fromLatin1(*token)},
                         {QStringLiteral("token_type"), QStringLiteral("bearer")},
                         {QStringLiteral("user"), userResponse(*account)},
                     });
}

HttpReply Api::me(Call &call)
{
    return json(200, userResponse(*call.account));
}

HttpReply Api::resendVerification(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    // Called only for its check: a missing email gives a validation error, and the value itself is
    // not used.
    validation.requiredText(*object, "email");
    if (!validation.ok())
        return validation.reply();
    // The same answer whether or not the address has an account.
    return json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

// Projects --------------------------------------------------------------------------------------

HttpReply Api::listProjects(Call &call)
{
    const auto folder = call.request.queryValue("folder");
    QJsonArray list;
    for (const auto &project : store_.projects(call.account->id)) {
        // Without the parameter the list holds all projects, archived ones included. "all" is
        // narrower, as it leaves the archived ones out.
        if (folder) {
            if (*folder == "starred" && !project.isStarred)
                continue;
            if (*folder == "archive" && project.status != u"archived")
                continue;
            if (*folder == "all" && project.status == u"archived")
                continue;
            if (*folder != "all" && *folder != "starred" && *folder != "archive") {
                if (!isUuid(QString::fromUtf8(*folder))) {
                    Validation validation;
                    validation.query("folder", "value is not all, starred, archive or a folder id");
                    return validation.reply();
                }
                // A project without a folder compares as an empty text, which no canonical id
                // equals, so it is left out. The id from the query is made canonical first, since
                // upper-case letters would otherwise fail to match.
                if (project.folderId.value_or(QString()) != canonicalUuid(QString::fromUtf8(*folder)))
                    continue;
            }
        }
        list.append(toJson(project));
    }
    return json(200, list);
}

HttpReply Api::createProject(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    NewProject fields;
    const auto title = validation.requiredText(*object, "title");
    fields.description = validation.optionalText(*object, "description");
    fields.keyPeople = validation.optionalTextList(*object, "key_people");
    fields.projectType = validation.optionalText(*object, "project_type");
    // Assigned only when given, so a request without project_kind keeps the default of NewProject.
    if (auto kind = validation.optionalText(*object, "project_kind"))
        fields.projectKind = *kind;
    if (!validation.ok())
        return validation.reply();
    // The title waits until after the check because a failed requiredText() leaves nothing to
    // dereference.
    fields.title = *title;
    const auto project = store_.createProject(call.account->id, std::move(fields));
    if (!project)
        return storageFailure(project.error());
    return json(201, toJson(*project));
}

HttpReply Api::getProject(Call &call)
{
    return json(200, toJson(*call.project));
}

HttpReply Api::updateProject(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    // A PATCH has to tell a missing key from an explicit null, and both come back from validation
    // as an empty optional. {"description": null} clears the description, while {} leaves it
    // alone; has() makes the difference.
    auto has = [&](const char *key) { return object->contains(QLatin1String(key)); };
    auto isNull = [&](const char *key) { return object->value(QLatin1String(key)).isNull(); };
    const auto title = validation.optionalText(*object, "title");
    const auto description = validation.optionalText(*object, "description");
    const auto keyPeople = validation.optionalTextList(*object, "key_people");
    const auto projectType = validation.optionalText(*object, "project_type");
    const auto projectKind = validation.optionalText(*object, "project_kind");
    const auto status = validation.optionalText(*object, "status");
    const auto starred = validation.optionalBool(*object, "is_starred");
    const auto folderId = validation.optionalUuid(*object, "folder_id");
    // These four fields cannot be cleared, so null is refused for them. Description, key people,
    // project type and folder accept it and become empty.
    for (const char *key : {"title", "project_kind", "status", "is_starred"}) {
        if (has(key) && isNull(key))
            validation.add({QStringLiteral("body"), QLatin1String(key)}, "none is not an allowed value",
                           "type_error.none.not_allowed");
    }
    if (status && !QStringList{u"active"_qs, u"archived"_qs}.contains(*status))
        validation.add({QStringLiteral("body"), QStringLiteral("status")},
                       "status must be active or archived", "value_error");
    // An unknown folder fails here and a folder of another account fails in the block below, with
    // the same text, so the reply does not reveal that the other one exists.
    if (folderId && !documents_.get(folders, *folderId).has_value())
        validation.add({QStringLiteral("body"), QStringLiteral("folder_id")}, "no such folder",
                       "value_error");
    if (folderId) {
        const auto folder = documents_.get(folders, *folderId);
        if (folder && folder->value(QStringLiteral("owner_id")).toString() != call.account->id)
            validation.add({QStringLiteral("body"), QStringLiteral("folder_id")}, "no such folder",
                           "value_error");
    }
    if (!validation.ok())
        return validation.reply();
    // The changes are made in a callback on the record that the store hands over. Fields that may
    // be null are guarded by has(), so null gets through and clears them; the others are guarded
    // by their value.
    const auto updated = store_.updateProject(call.account->id, call.project->id, [&](Project &project) {
        if (title)
            project.title = *title;
        if (has("description"))
            project.description = description;
        if (has("key_people"))
            project.keyPeople = keyPeople;
        if (has("project_type"))
            project.projectType = projectType;
        if (projectKind)
            project.projectKind = *projectKind;
        if (status)
            project.status = *status;
        if (starred)
            project.isStarred = *starred;
        if (has("folder_id"))
            project.folderId = folderId;
    });
    // The error text carries two meanings: empty says that the project was not found, and anything
    // else is a storage failure to report.
    if (!updated)
        return updated.error().isEmpty() ? notFound("Project") : storageFailure(updated.error());
    return json(200, toJson(*updated));
}

HttpReply Api::deleteProject(Call &call)
{
    // The project record goes first. If the store refuses, the handler returns with the files
    // still untouched.
    const auto deleted = store_.deleteProject(call.account->id, call.project->id);
    if (!deleted)
        return storageFailure(deleted.error());
    if (!*deleted)
        return notFound("Project");
    // One file id leads to three things: the file document, its content document and the blob on
    // disk. The id is read before the documents are removed because the blob path depends on it.
    for (const auto &file : projectFiles(call.project->id)) {
        const auto id = file.value(QStringLiteral("id")).toString();
        documents_.remove(QStringLiteral("files"), id);
        documents_.remove(QStringLiteral("content"), id);
        QFile::remove(blobPath(id));
    }
    documents_.remove(QStringLiteral("project_state"), call.project->id);
    return HttpReply{204, {}, {}, true, false, {}};
}

HttpReply Api::dashboard(Call &call)
{
    // The summary in the service's exact form: counts per workflow stage, projects to continue
    // (at most 5), recent activity (at most 10) and recommended next steps (at most 5), newest first.
    // A project's stage follows its work: its audio processing, its transcript waiting for a story,
    // the stories generated from it waiting for an export, and completed once one of its stories has
    // been exported.
    static const QStringList projectTypes{u"wedding"_qs,     u"celebration"_qs, u"event"_qs,
                                          u"documentary"_qs, u"commercial"_qs,  u"creator"_qs};
    auto projects = store_.projects(call.account->id);
    // Sorting first means that the limits in the loop keep the most recently updated projects. The
    // sort is stable, so projects with equal times keep the order of the store.
    std::ranges::stable_sort(projects, std::ranges::greater{}, &Project::updatedAt);
    int processing = 0, needReview = 0, readyExport = 0, completed = 0;
    QJsonArray continueWorking, recommendations;
    std::vector<QJsonObject> activity;
    for (const auto &project : projects) {
        // Archived projects take no part in the counts and lists below, yet total_projects still
        // includes them because it uses the size of the whole list.
        if (project.status == u"archived")
            continue;
        const auto audio = currentAudioFile(project.id);
        const auto audioStatus = audio ? audio->value(QStringLiteral("status")).toString() : QString();
        const bool audioProcessing = audioStatus == u"processing";
        // A transcript exists once processing completed, in full or degraded.
        const bool audioReady = audioStatus == u"completed" || audioStatus == u"degraded";
        const bool hasXml = currentXmlFile(project.id).has_value();
        // The stories that the user generated (processing's own first drafts move no project on),
        // and whether any of the file's stories has been exported.
        QJsonArray stories;
        bool exported = false;
        if (audioReady) {
            const auto stored =
                content(audio->value(QStringLiteral("id")).toString()).value_or(QJsonObject{});
            // Filled by recordExport(). The ids belong to the project, and only those found among
            // the stories of the current audio file count below.
            const QJsonArray exportedIds =
                projectState(project.id).value(QStringLiteral("exported_story_ids")).toArray();
            for (const auto &story : stored.value(QStringLiteral("stories")).toArray()) {
                if (story.toObject().contains(QStringLiteral("generator_meta")))
                    stories.append(story);
                exported = exported || exportedIds.contains(story.toObject().value(QStringLiteral("id")));
            }
        }
        // An exported story need not be one that the user generated, so exported alone must also
        // count as having stories. Otherwise a project whose first draft was exported would be
        // counted under both need_review and completed.
        const bool hasStories = !stories.isEmpty() || exported;
        // At most one of the four counters rises for a project. Ready audio without stories adds
        // to needReview, a generated story moves it to readyExport and an export to completed. A
        // project with no audio, or with audio in some other status, adds to none.
        processing += audioProcessing ? 1 : 0;
        needReview += audioReady && !hasStories ? 1 : 0;
        readyExport += hasStories && !exported ? 1 : 0;
        completed += exported ? 1 : 0;
        // The size test keeps the first five that qualify. Exported projects, and those whose type
        // is missing or not in the list, are passed over here although they were counted above.
        if (continueWorking.size() < 5 && !exported && project.projectType &&
            projectTypes.contains(*project.projectType)) {
            // The order of the tests matters: while audio is processing audioReady is false too,
            // so "empty" would hide "processing" if it were asked first. Ready audio with a
            // timeline but no story comes out as "ready_to_generate", with "generate" as its cta.
            const char *stage = audioProcessing ? "processing"
                                : !audioReady   ? "empty"
                                : hasStories    ? "ready_to_export"
                                : hasXml        ? "ready_to_generate"
                                                : "needs_xml";
            const char *cta = !audioReady  ? "upload"
                              : hasStories ? "export"
                              : hasXml     ? "generate"
                                           : "upload_xml";
            const QString next = !audioReady  ? u"Upload the audio"_qs
                                 : hasStories ? u"Export a story"_qs
                                              : u"Generate a story"_qs;
            continueWorking.append(QJsonObject{
                {QStringLiteral("project_id"), project.id},
                {QStringLiteral("project_title"), project.title},
                {QStringLiteral("project_type"), *project.projectType},
                {QStringLiteral("stage"), QLatin1String(stage)},
                {QStringLiteral("next_action"), next},
                {QStringLiteral("cta"), QLatin1String(cta)},
                {QStringLiteral("updated_at"), project.updatedAt},
            });
        }
        if (audioReady) {
            const QJsonValue ready = audio->value(QStringLiteral("updated_at"));
            activity.push_back(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("transcript_ready")},
                {QStringLiteral("text"), u"Transcript ready: "_qs + project.title},
                {QStringLiteral("project_id"), project.id},
                {QStringLiteral("timestamp"), ready.isString() ? ready : QJsonValue(QJsonValue::Null)},
            });
        }
        if (!stories.isEmpty()) {
            // ranges::max needs at least one element, which the isEmpty() test above guarantees.
            // The creation times are compared as texts, and a story without one counts as the
            // oldest.
            const auto newest = std::ranges::max(stories, {}, [](const QJsonValue &story) {
                                    return story.toObject().value(QStringLiteral("created_at")).toString();
                                }).toObject();
            const QJsonValue created = newest.value(QStringLiteral("created_at"));
            // One line per project however many stories it has, so a project adds at most two
            // lines to the activity.
            activity.push_back(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("story_generated")},
                {QStringLiteral("text"),
                 u"Story generated: "_qs + newest.value(QStringLiteral("title")).toString()},
                {QStringLiteral("project_id"), project.id},
                {QStringLiteral("timestamp"), created.isString() ? created : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("beats_count"), int(newest.value(QStringLiteral("beats")).toArray().size())},
            });
        }
        // Only a transcript without a story waits for the user's next step.
        if (audioReady && !hasStories && recommendations.size() < 5)
            recommendations.append(QJsonObject{
                {QStringLiteral("type"), hasXml ? u"generate_story"_qs : u"upload_xml"_qs},
                {QStringLiteral("action"), hasXml ? u"generate"_qs : u"upload_xml"_qs},
                {QStringLiteral("project_id"), project.id},
                {QStringLiteral("text"), hasXml ? u"Generate a story: "_qs + project.title
                                                : u"Attach the timeline: "_qs + project.title},
            });
    }
    // Newest first; lines without a time last, in project order.
    std::ranges::stable_sort(activity, std::ranges::greater{}, [](const QJsonObject &line) {
        // A null timestamp reads as an empty text, which is smaller than any other and so ends up
        // last in descending order.
        return line.value(QStringLiteral("timestamp")).toString();
    });
    QJsonArray recent;
    // take(10) copes with a shorter list, so fewer than ten lines simply all go out.
    for (const auto &line : activity | std::views::take(10))
        recent.append(line);
    return json(200,
                QJsonObject{
                    {QStringLiteral("user_name"), call.account->name},
                    {QStringLiteral("user_plan"), QStringLiteral("free")},
                    {QStringLiteral("total_projects"), int(projects.size())},
                    {QStringLiteral("workflow"), QJsonObject{{QStringLiteral("processing"), processing},
                                                             {QStringLiteral("need_review"), needReview},
                                                             {QStringLiteral("ready_export"), readyExport},
                                                             {QStringLiteral("completed"), completed}}},
                    {QStringLiteral("continue_working"), continueWorking},
                    {QStringLiteral("activity"), recent},
                    {QStringLiteral("recommendations"), recommendations},
                });
}

std::expected<void, QString> Api::recordExport(const QString &projectId, const QString &storyId)
{
    // Adds a story to the project's exported ids, which dashboard() reads to call a project
    // completed. A repeated export finds its id in the list and succeeds without a write. The
    // whole state object is read, extended and put back, so its other fields survive.
    auto state = projectState(projectId);
    QJsonArray exported = state.value(QStringLiteral("exported_story_ids")).toArray();
    if (exported.contains(storyId))
        return {};
    exported.append(storyId);
    state.insert(QStringLiteral("exported_story_ids"), exported);
    return documents_.put(QStringLiteral("project_state"), projectId, state);
}

// Folders ---------------------------------------------------------------------------------------

HttpReply Api::listFolders(Call &call)
{
    std::vector<QJsonObject> mine;
    for (const auto &folder : documents_.list(folders)) {
        if (folder.value(QStringLiteral("owner_id")).toString() == call.account->id)
            mine.push_back(folder);
    }
    // Folders with the same sort_order, such as those created without one and therefore at 0, keep
    // the order in which the documents were listed.
    std::ranges::stable_sort(mine, {}, [](const QJsonObject &folder) {
        return folder.value(QStringLiteral("sort_order")).toInteger();
    });
    QJsonArray list;
    for (const auto &folder : mine)
        list.append(wire(folder));
    return json(200, list);
}

HttpReply Api::createFolder(Call &call)
{
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto name = validation.requiredText(*object, "name");
    const auto sortOrder = validation.optionalInteger(*object, "sort_order", -1'000'000'000, 1'000'000'000);
    // Trimming serves only this test. A name of three spaces is refused, but " Trips " is stored
    // with its spaces.
    if (name && name->trimmed().isEmpty())
        validation.add({QStringLiteral("body"), QStringLiteral("name")}, "name must not be empty",
                       "value_error");
    if (!validation.ok())
        return validation.reply();
    // Taken once, so that created_at and updated_at of a new folder are exactly equal.
    const auto stamp = now();
    const QJsonObject folder{
        {QStringLiteral("id"), newId()},       {QStringLiteral("owner_id"), call.account->id},
        {QStringLiteral("name"), *name},       {QStringLiteral("sort_order"), sortOrder.value_or(0)},
        {QStringLiteral("created_at"), stamp}, {QStringLiteral("updated_at"), stamp},
    };
    if (auto saved = documents_.put(folders, folder.value(QStringLiteral("id")).toString(), folder); !saved)
        return storageFailure(saved.error());
    return json(201, folder);
}

HttpReply Api::updateFolder(Call &call)
{
    // Ownership is checked before the body is read, so a folder that is missing or belongs to
    // another account gives a 404 even when the body is invalid.
    auto folder = documents_.get(folders, call.id("folder_id"));
    if (!folder || folder->value(QStringLiteral("owner_id")).toString() != call.account->id)
        return notFound("Folder");
    const auto object = bodyObject(call.request.body);
    if (!object)
        return object.error();
    Validation validation;
    const auto name = validation.optionalText(*object, "name");
    const auto sortOrder = validation.optionalInteger(*object, "sort_order", -1'000'000'000, 1'000'000'000);
    // An explicit null is refused, while an absent key means no change. Validation returns an
    // empty optional for both, hence the look at the object itself.
    for (const char *key : {"name", "sort_order"}) {
        if (object->contains(QLatin1String(key)) && object->value(QLatin1String(key)).isNull())
            validation.add({QStringLiteral("body"), QLatin1String(key)}, "none is not an allowed value",
                           "type_error.none.not_allowed");
    }
    if (name && name->trimmed().isEmpty())
        validation.add({QStringLiteral("body"), QStringLiteral("name")}, "name must not be empty",
                       "value_error");
    if (!validation.ok())
        return validation.reply();
    if (name)
        folder->insert(QStringLiteral("name"), *name);
    if (sortOrder)
        folder->insert(QStringLiteral("sort_order"), *sortOrder);
    // Set on each accepted request, so even the empty body {} renews the time.
    folder->insert(QStringLiteral("updated_at"), now());
    if (auto saved = documents_.put(folders, call.id("folder_id"), *folder); !saved)
        return storageFailure(saved.error());
    return json(200, wire(*folder));
}

HttpReply Api::deleteFolder(Call &call)
{
    const auto folder = documents_.get(folders, call.id("folder_id"));
    if (!folder || folder->value(QStringLiteral("owner_id")).toString() != call.account->id)
        return notFound("Folder");
    // Its projects stay, in no folder.
    for (const auto &project : store_.projects(call.account->id)) {
        // Projects are detached before the folder is removed, so a failure in between leaves an
        // emptier folder and not projects that point to a missing one. A project without a folder
        // has an empty optional, which does not equal any id.
        if (project.folderId == call.id("folder_id"))
            store_.updateProject(call.account->id, project.id, [](Project &p) { p.folderId.reset(); });
    }
    if (auto removed = documents_.remove(folders, call.id("folder_id")); !removed)
        return storageFailure(removed.error());
    return HttpReply{204, {}, {}, true, false, {}};
}

// Presigned transfers ---------------------------------------------------------------------------

QByteArray Api::signTransfer(const QByteArray &method, const QByteArray &path, qint64 expires) const
{
    // An HMAC over method, path and expiry, written as 64 hex digits. The line breaks keep the
    // three parts from running into each other. Since each part is signed, an address made for one
    // method, file or time does not pass for another.
    return QMessageAuthenticationCode::hash(method + '\n' + path + '\n' + QByteArray::number(expires),
                                            transferKey_, QCryptographicHash::Sha256)
        .toHex();
}

QString Api::transferUrl(const QByteArray &method, const QByteArray &kind, const QString &fileId) const
{
    // The signed path leaves out publicRoot_, because checkTransfer() recomputes the signature
    // from request.path.
    const QByteArray path = transferPrefix.toByteArray() + fileId.toLatin1() + '/' + kind;
    // An absolute time in seconds and not a duration: at 1000 with a lifetime of 600 the address
    // carries 1600.
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + settings_.transferLifetimeSeconds;
    return QString::fromLatin1(publicRoot_ + path + "?expires=" + QByteArray::number(expires) +
                               "&signature=" + signTransfer(method, path, expires));
}

// Returns null when the transfer may go ahead and otherwise the 403 to send. The method comes from
// the caller and not from the request, so a caller can hold a HEAD request to a GET signature.
std::optional<HttpReply> Api::checkTransfer(const HttpRequest &request, const QByteArray &method) const
{
    const auto expires = request.queryValue("expires");
    const auto signature = request.queryValue("signature");
    bool ok = false;
    // ok stays false when expires is absent and also when it is not a number, so the one test
    // below covers both.
    const qint64 when = expires ? expires->toLongLong(&ok) : 0;
    if (!ok || !signature)
        return detail(403, QStringLiteral("Missing signature"));
    const auto expected = signTransfer(method, request.path, when);
    // The comparison takes the same time wherever the first difference lies, so its duration does
    // not hint at how much of a guess was right.
    if (!constantTimeEquals(*signature, expected))
        return detail(403, QStringLiteral("Invalid signature"));
    // Checked after the signature, so "Address expired" is only said of an address that was really
    // signed here. The address still works during the second it names: with 1600 it passes at 1600
    // and fails at 1601.
    if (when < QDateTime::currentSecsSinceEpoch())
        return detail(403, QStringLiteral("Address expired"));
    return std::nullopt;
}

namespace {

// 134,217,728 bytes. The limit applies to the text and to pad_to separately, and since padding
// fills up to pad_to and adds nothing beyond it, the finished body stays within the limit as well.
constexpr qsizetype maxCannedBody = 128 * 1024 * 1024;

// "headers": {name: value}, "body": text, "pad_to": bytes.
std::expected<CannedReply, QString> cannedReply(const QJsonObject &object)
{
    // Fields that are absent keep the defaults of CannedReply. An error comes back as text, which
    // controlFaults() sends as a 422.
    CannedReply canned;
    const QJsonValue headers = object.value(QStringLiteral("headers"));
    if (!headers.isUndefined() && !headers.isObject())
        return std::unexpected(QStringLiteral("headers must be an object of texts"));
    const QJsonObject headerObject = headers.toObject();
    for (auto it = headerObject.begin(); it != headerObject.end(); ++it) {
        const QByteArray name = it.key().toLatin1();
        const QByteArray value = it.value().toString().toUtf8();
        // A line break in a name or value would begin a new header line, and a colon would end the
        // name early. Values must be JSON texts: 5 is refused and "5" is accepted.
        if (!it.value().isString() || name.isEmpty() || name.contains('\r') || name.contains('\n') ||
            name.contains(':') || value.contains('\r') || value.contains('\n'))
            return std::unexpected(QStringLiteral("headers must be an object of texts"));
        canned.headers.append({name, value});
    }
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!body.isUndefined() && !body.isString())
        return std::unexpected(QStringLiteral("body must be a text"));
    canned.body = body.toString().toUtf8();
    const QJsonValue padTo = object.value(QStringLiteral("pad_to"));
    if (!padTo.isUndefined()) {
        // A value that is not a number becomes -1 and is refused, as are fractions, since 1.5
        // differs from its floor 1. The range is tested on the double, before the conversion to
        // qsizetype.
        const double bytes = padTo.toDouble(-1);
        if (!padTo.isDouble() || bytes != std::floor(bytes) || bytes < 0 || bytes > double(maxCannedBody))
            return std::unexpected(QStringLiteral("pad_to must be a whole number of bytes up to 128 MiB"));
        canned.padTo = qsizetype(bytes);
    }
    // Measured after the conversion to UTF-8, so the limit counts bytes and not characters.
    if (canned.body.size() > maxCannedBody)
        return std::unexpected(QStringLiteral("body too large"));
    return canned;
}

} // namespace

HttpReply Api::controlFaults(const QByteArray &method, const QByteArray &body)
{
    if (method == "GET")
        return json(200, faults_.toJson());
    if (method == "DELETE")
        return json(200, QJsonObject{{QStringLiteral("cleared"), faults_.clear()}});

    // Only POST is left here, because serve() has already turned away other methods.
    const auto object = bodyObject(body);
    if (!object)
        return object.error();
    Validation validation;
    const auto pattern = validation.requiredText(*object, "pattern");
    const auto action = validation.requiredText(*object, "action");
    // Stays empty when times is absent or null, and the rule then carries no count.
    std::optional<int> times;
    const auto timesValue = object->value(QStringLiteral("times"));
    if (!timesValue.isUndefined() && !timesValue.isNull()) {
        const auto number = timesValue.toDouble();
        // Refuses fractions such as 2.5, and the upper limit of 1e6 makes the later conversion to
        // int exact.
        if (!timesValue.isDouble() || number != std::floor(number) || number < 1 || number > 1e6)
            validation.add(QJsonArray{QStringLiteral("body"), QStringLiteral("times")},
                           "times must be a whole number from 1 to 1000000", "value_error");
        else
            times = int(number);
    }
    if (!validation.ok())
        return validation.reply();
    auto parsed = parseFaultAction(*action);
    if (!parsed)
        return detail(422, parsed.error());
    // The headers, body and pad_to are read only for a reply action; with other actions they are
    // ignored and not checked.
    if (parsed->kind == FaultAction::Kind::reply) {
        auto canned = cannedReply(*object);
        if (!canned)
            return detail(422, canned.error());
        parsed->canned = std::move(*canned);
    }
    // The rule is added last, once everything has been accepted, so a refused request leaves the
    // table as it was.
    faults_.add(FaultRule{pattern->toUtf8(), *parsed, times});
    return json(201, faults_.toJson());
}

} // namespace tavlin::devcloud
