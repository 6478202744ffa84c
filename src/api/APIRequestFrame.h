#pragma once

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIOperationProfiles.h"
#include "api/ExecuteRequest.h"
#include "api/RecordCoding.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

// One call of a catalogued operation, before its request is built.
struct APIRequestSpec
{
    APIRequestSpec() = default;
    explicit APIRequestSpec(APIOperation operation) : operation(operation) {}

    APIOperation operation = APIOperation::login;
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> query;
    QList<std::pair<QString, QString>> extraHeaders; // names must be allowed for the operation
    std::optional<QString> accept = QStringLiteral("application/json"); // none: no Accept header
    std::optional<QByteArray> jsonBody;                                 // already encoded
    bool authenticated = true;
    QString token;
};

// UUIDs travel in paths and query values as lower-case text.
QString pathUUID(const QUuid &uuid);

// The path parameters of the operations on one file of a project.
QMap<QString, QString> fileParameters(const QUuid &projectID, const QUuid &fileID);

// What a caller hands to a request function: everything of the request but the operation and
// the body.
struct RequestFunctionInputs
{
    std::optional<QString> token; // none or empty: unauthorized, nothing sent
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> query;
    QList<std::pair<QString, QString>> extraHeaders;
    std::optional<QString> accept;   // none: the function's default
    std::optional<qint64> byteLimit; // none: the operation's own limit, if it has one
};

// The request of one call, checked in this order: base URL (contractUnavailable), URL (path
// parameters and query names: validation; unfilled placeholder: invalidResponse), extra headers
// and Accept (validation), token (unauthorized). Nothing is sent.
std::expected<HTTPRequest, APIError> makeRequest(const APIClient &client, const APIRequestSpec &spec);

// A request body as JSON; a value the coding cannot write (a number that is not finite) is the
// caller's bad input.
template<class Body> std::expected<QByteArray, APIError> encodeRequestBody(const Body &body)
{
    auto encoded = coding::encodeJSON(body);
    if (!encoded)
        return std::unexpected(APIError::validation);
    return std::move(*encoded);
}

// Builds the request and runs the execute step once with the operation's profile and byte limit.
template<class Reply>
QCoro::Task<APICallResult<Reply>> performRequest(APIClient client, APIRequestSpec spec, std::stop_token stop)
{
    auto request = makeRequest(client, spec);
    if (!request)
        co_return std::unexpected(APICallError(request.error()));
    const APIOperationProfile &profile = operationProfile(spec.operation);
    co_return co_await executeRequest<Reply>(std::move(client), std::move(*request), profile.byteLimit,
                                             profile, std::move(stop));
}

// A request function: the frame and the execute step for the caller's inputs.
template<class Reply>
QCoro::Task<APICallResult<Reply>>
performRequestFunction(APIClient client, APIOperation operation, RequestFunctionInputs inputs,
                       std::optional<QByteArray> jsonBody, std::optional<QString> defaultAccept,
                       std::stop_token stop)
{
    APIRequestSpec spec(operation);
    spec.pathParameters = std::move(inputs.pathParameters);
    spec.query = std::move(inputs.query);
    spec.extraHeaders = std::move(inputs.extraHeaders);
    spec.accept = inputs.accept ? std::move(inputs.accept) : std::move(defaultAccept);
    spec.jsonBody = std::move(jsonBody);
    spec.token = inputs.token.value_or(QString());
    auto request = makeRequest(client, spec);
    if (!request)
        co_return std::unexpected(APICallError(request.error()));
    const APIOperationProfile &profile = operationProfile(operation);
    const std::optional<qint64> limit = inputs.byteLimit ? inputs.byteLimit : profile.byteLimit;
    co_return co_await executeRequest<Reply>(std::move(client), std::move(*request), limit, profile,
                                             std::move(stop));
}

} // namespace tavlin
