/*
 * Turns the description of one call into an HTTP request, or into the error that stops it.
 * makeRequest looks up the operation's profile, has the request builder make the URL, then adds
 * headers, body and token. The first failed check returns, so no partly built request gets out.
 */
#include "api/APIRequestFrame.h"

#include "api/APIRequestBuilder.h"
#include "api/TextPredicates.h"

namespace tavlin {

QString pathUUID(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

// The keys are the placeholder names of the path templates. Operations with further placeholders,
// such as story_id, need those added by the caller.
QMap<QString, QString> fileParameters(const QUuid &projectID, const QUuid &fileID)
{
    return {{QStringLiteral("project_id"), pathUUID(projectID)},
            {QStringLiteral("file_id"), pathUUID(fileID)}};
}

std::expected<HTTPRequest, APIError> makeRequest(const APIClient &client, const APIRequestSpec &spec)
{
    if (!client.baseURL)
        return std::unexpected(APIError::contractUnavailable);
    const APIOperationProfile &profile = operationProfile(spec.operation);
    auto url = APIRequestBuilder{*client.baseURL}.makeURL(profile.pathTemplate, spec.pathParameters,
                                                          spec.query, profile.allowedQueryNames);
    if (!url)
        return std::unexpected(url.error());

    HTTPRequest request;
    request.url = std::move(*url);
    request.method = profile.method;
    request.timeout = std::chrono::seconds(60);

    for (const auto &[name, value] : spec.extraHeaders) {
        // One refused header fails the whole call; it is not dropped silently. A plain operation
        // allows none.
        if (!profile.allowedRequestHeaders.contains(name) || !isValidHeaderValue(value))
            return std::unexpected(APIError::validation);
        request.headers.append({name.toLatin1(), value.toUtf8()});
    }
    if (spec.accept) {
        if (!isValidHeaderValue(*spec.accept))
            return std::unexpected(APIError::validation);
        request.headers.append({QByteArrayLiteral("Accept"), spec.accept->toUtf8()});
    }
    // Content-Type is sent only along with a body, so a GET without one carries neither.
    if (spec.jsonBody) {
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        request.body = *spec.jsonBody;
    }
    if (spec.authenticated) {
        // A token that could not travel in a header is as good as none.
        if (!isValidHeaderValue(spec.token))
            return std::unexpected(APIError::unauthorized);
        request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + spec.token.toUtf8()});
    }
    return request;
}

} // namespace tavlin
