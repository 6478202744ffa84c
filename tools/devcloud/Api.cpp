#include "Api.h"

#include "Faults.h"
#include "Store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <chrono>
#include <cmath>
#include <expected>
#include <optional>

namespace tavlin::devcloud {

namespace {

QByteArray reasonPhrase(int status)
{
    static constexpr std::pair<int, const char *> phrases[] = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Request Entity Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto &[code, phrase] : phrases) {
        if (code == status)
            return phrase;
    }
    return "Error";
}

HttpReply json(int status, const QJsonValue &value)
{
    const auto document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return HttpReply{status, document.toJson(QJsonDocument::Compact), {}, false};
}

HttpReply detail(int status, const QString &text)
{
    return json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

HttpReply notAuthenticated()
{
    auto reply = detail(401, QStringLiteral("Not authenticated"));
    reply.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Bearer"));
    return reply;
}

HttpReply storageFailure(const QString &error)
{
    qWarning("devcloud: %s", qPrintable(error));
    return detail(500, QStringLiteral("Internal Server Error"));
}

// Validation errors in the service's shape: a list of {loc, msg, type}.
class Validation
{
public:
    void add(QJsonArray loc, const char *msg, const char *type)
    {
        errors_.append(QJsonObject{
            {QStringLiteral("loc"), loc},
            {QStringLiteral("msg"), QLatin1String(msg)},
            {QStringLiteral("type"), QLatin1String(type)},
        });
    }
    void missing(const char *key) { add(field(key), "field required", "value_error.missing"); }
    void notText(const char *key) { add(field(key), "str type expected", "type_error.str"); }

    std::optional<QString> requiredText(const QJsonObject &body, const char *key)
    {
        const auto value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            missing(key);
        else if (!value.isString())
            notText(key);
        else
            return value.toString();
        return std::nullopt;
    }
    std::optional<QString> optionalText(const QJsonObject &body, const char *key)
    {
        const auto value = body.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
        if (!value.isUndefined() && !value.isNull())
            notText(key);
        return std::nullopt;
    }
    std::optional<QStringList> optionalTextList(const QJsonObject &body, const char *key)
    {
        const auto value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isArray()) {
            add(field(key), "value is not a valid list", "type_error.list");
            return std::nullopt;
        }
        QStringList list;
        const auto array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array[i].isString()) {
                auto loc = field(key);
                loc.append(int(i));
                add(loc, "str type expected", "type_error.str");
                return std::nullopt;
            }
            list.append(array[i].toString());
        }
        return list;
    }

    bool ok() const { return errors_.isEmpty(); }
    HttpReply reply() const { return json(422, QJsonObject{{QStringLiteral("detail"), errors_}}); }

private:
    static QJsonArray field(const char *key)
    {
        return QJsonArray{QStringLiteral("body"), QLatin1String(key)};
    }

    QJsonArray errors_;
};

std::expected<QJsonObject, HttpReply> bodyObject(const QByteArray &body)
{
    Validation validation;
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        validation.add(QJsonArray{QStringLiteral("body"), error.offset}, "invalid JSON",
                       "value_error.jsondecode");
        return std::unexpected(validation.reply());
    }
    if (!document.isObject()) {
        validation.add(QJsonArray{QStringLiteral("body")}, "value is not a valid dict", "type_error.dict");
        return std::unexpected(validation.reply());
    }
    return document.object();
}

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

enum class Route { none, login, me, projects, project, faults };

struct RouteMatch
{
    Route route = Route::none;
    QByteArray projectId;
};

RouteMatch matchRoute(const QByteArray &path)
{
    if (path == "/api/auth/login")
        return {Route::login, {}};
    if (path == "/api/auth/me")
        return {Route::me, {}};
    if (path == "/api/projects")
        return {Route::projects, {}};
    if (path == "/_control/faults")
        return {Route::faults, {}};
    static const QByteArray projectPrefix = "/api/projects/";
    if (path.startsWith(projectPrefix)) {
        const auto id = path.mid(projectPrefix.size());
        if (!id.isEmpty() && !id.contains('/'))
            return {Route::project, id};
    }
    return {};
}

QList<QByteArray> allowedMethods(Route route)
{
    switch (route) {
    case Route::login:
        return {"POST"};
    case Route::me:
    case Route::project:
        return {"GET"};
    case Route::projects:
        return {"GET", "POST"};
    case Route::faults:
        return {"GET", "POST", "DELETE"};
    case Route::none:
        break;
    }
    return {};
}

bool isValidUuid(const QByteArray &text)
{
    return text.size() == 36 && !QUuid::fromString(QLatin1String(text)).isNull();
}

} // namespace

Api::Api(Store &store, FaultTable &faults) : store_(store), faults_(faults)
{
}

QByteArray Api::errorBody(int status)
{
    return detail(status, QString::fromLatin1(reasonPhrase(status))).body;
}

void Api::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
    }
    wake_.notify_all();
}

bool Api::sleepUnlessShutDown(int ms)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return shutDown_; });
}

HttpReply Api::handle(const HttpRequest &request)
{
    if (!request.path.startsWith(controlPrefix)) {
        if (const auto fault = faults_.take(request.path)) {
            switch (fault->kind) {
            case FaultAction::Kind::status:
                return detail(fault->value, QStringLiteral("injected fault"));
            case FaultAction::Kind::drop:
                return HttpReply{200, {}, {}, false, true};
            case FaultAction::Kind::reply: {
                QByteArray body = fault->canned.body;
                if (body.size() < fault->canned.padTo)
                    body.append(QByteArray(fault->canned.padTo - body.size(), ' '));
                return HttpReply{fault->value, std::move(body), fault->canned.headers, true, false};
            }
            case FaultAction::Kind::delay:
                if (!sleepUnlessShutDown(fault->value))
                    return detail(503, QStringLiteral("shutting down"));
                break;
            }
        }
    }

    const auto match = matchRoute(request.path);
    if (match.route == Route::none)
        return detail(404, QStringLiteral("Not Found"));
    const auto method = request.method == "HEAD" ? QByteArray("GET") : request.method;
    const auto allowed = allowedMethods(match.route);
    if (!allowed.contains(method)) {
        auto reply = detail(405, QStringLiteral("Method Not Allowed"));
        reply.headers.append(std::pair<QByteArray, QByteArray>("Allow", allowed.join(", ")));
        return reply;
    }

    switch (match.route) {
    case Route::login:
        return login(request.body);
    case Route::faults:
        return controlFaults(method, request.body);
    default:
        break;
    }

    const auto token = bearerToken(request.authorization);
    const auto account = token ? store_.accountForToken(*token) : std::nullopt;
    if (!account)
        return notAuthenticated();
    switch (match.route) {
    case Route::me:
        return json(200, userResponse(*account));
    case Route::projects:
        return method == "GET" ? listProjects(*account) : createProject(*account, request.body);
    case Route::project:
        return project(*account, match.projectId);
    default:
        return detail(404, QStringLiteral("Not Found"));
    }
}

HttpReply Api::login(const QByteArray &body)
{
    const auto object = bodyObject(body);
    if (!object)
        return object.error();
    Validation validation;
    const auto email = validation.requiredText(*object, "email");
    const auto password = validation.requiredText(*object, "password");
    if (!validation.ok())
        return validation.reply();
    const auto account = store_.authenticate(*email, password->toUtf8());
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

HttpReply Api::listProjects(const Account &account)
{
    QJsonArray list;
    for (const auto &project : store_.projects(account.id))
        list.append(toJson(project));
    return json(200, list);
}

HttpReply Api::createProject(const Account &account, const QByteArray &body)
{
    const auto object = bodyObject(body);
    if (!object)
        return object.error();
    Validation validation;
    NewProject fields;
    const auto title = validation.requiredText(*object, "title");
    fields.description = validation.optionalText(*object, "description");
    fields.keyPeople = validation.optionalTextList(*object, "key_people");
    fields.projectType = validation.optionalText(*object, "project_type");
    if (auto kind = validation.optionalText(*object, "project_kind"))
        fields.projectKind = *kind;
    if (!validation.ok())
        return validation.reply();
    fields.title = *title;
    const auto project = store_.createProject(account.id, std::move(fields));
    if (!project)
        return storageFailure(project.error());
    return json(201, toJson(*project));
}

HttpReply Api::project(const Account &account, const QByteArray &projectId)
{
    if (!isValidUuid(projectId)) {
        Validation validation;
        validation.add(QJsonArray{QStringLiteral("path"), QStringLiteral("project_id")},
                       "value is not a valid uuid", "type_error.uuid");
        return validation.reply();
    }
    const auto project = store_.project(account.id, QString::fromLatin1(projectId));
    if (!project)
        return detail(404, QStringLiteral("Project not found"));
    return json(200, toJson(*project));
}

namespace {

constexpr qsizetype maxCannedBody = 128 * 1024 * 1024;

// "headers": {name: value}, "body": text, "pad_to": bytes.
std::expected<CannedReply, QString> cannedReply(const QJsonObject &object)
{
    CannedReply canned;
    const QJsonValue headers = object.value(QStringLiteral("headers"));
    if (!headers.isUndefined() && !headers.isObject())
        return std::unexpected(QStringLiteral("headers must be an object of texts"));
    const QJsonObject headerObject = headers.toObject();
    for (auto it = headerObject.begin(); it != headerObject.end(); ++it) {
        const QByteArray name = it.key().toLatin1();
        const QByteArray value = it.value().toString().toUtf8();
        if (!it.value().isString() || name.isEmpty() || name.contains('\r') || name.contains('\n')
            || name.contains(':') || value.contains('\r') || value.contains('\n'))
            return std::unexpected(QStringLiteral("headers must be an object of texts"));
        canned.headers.append({name, value});
    }
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!body.isUndefined() && !body.isString())
        return std::unexpected(QStringLiteral("body must be a text"));
    canned.body = body.toString().toUtf8();
    const QJsonValue padTo = object.value(QStringLiteral("pad_to"));
    if (!padTo.isUndefined()) {
        const double bytes = padTo.toDouble(-1);
        if (!padTo.isDouble() || bytes != std::floor(bytes) || bytes < 0 || bytes > double(maxCannedBody))
            return std::unexpected(QStringLiteral("pad_to must be a whole number of bytes up to 128 MiB"));
        canned.padTo = qsizetype(bytes);
    }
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

    const auto object = bodyObject(body);
    if (!object)
        return object.error();
    Validation validation;
    const auto pattern = validation.requiredText(*object, "pattern");
    const auto action = validation.requiredText(*object, "action");
    std::optional<int> times;
    const auto timesValue = object->value(QStringLiteral("times"));
    if (!timesValue.isUndefined() && !timesValue.isNull()) {
        const auto number = timesValue.toDouble();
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
    if (parsed->kind == FaultAction::Kind::reply) {
        auto canned = cannedReply(*object);
        if (!canned)
            return detail(422, canned.error());
        parsed->canned = std::move(*canned);
    }
    faults_.add(FaultRule{pattern->toUtf8(), *parsed, times});
    return json(201, faults_.toJson());
}

} // namespace tavlin::devcloud
