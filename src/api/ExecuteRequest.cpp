/*
 * Carries a request through the client's transport and reduces the reply to one UndecodedReply or
 * one APICallError. sendAndClassify() tests the outcome in a fixed order: transport failure, size,
 * status, then the empty-body rule. A status outside the accepted ones goes to
 * refusedReplyFailure(), which tries the recovery classifier first, then the conflict document for
 * guarded writes, and falls back on the bare status. Headers and the file name are gathered only
 * for a reply that passed.
 */
#include "api/ExecuteRequest.h"

#include "api/ContentDisposition.h"
#include "content/ExportRecoveryClassifier.h"
#include "content/TimelineFilename.h"

namespace tavlin::detail {

namespace {

constexpr int conflictStatus = 409;
// In bytes, inclusive: a body of 4096 is still decoded, one of 4097 is refused.
constexpr qsizetype largestConflictBody = 4096;

// The first ";"-separated piece of a Content-Type, leading semicolons skipped, trimmed and
// lower-cased; none when nothing is left of the value.
std::optional<QByteArray> mediaType(const std::optional<QByteArray> &contentType)
{
    if (!contentType)
        return std::nullopt;
    const QByteArray &value = *contentType;
    qsizetype start = 0;
    while (start < value.size() && value[start] == ';')
        ++start;
    if (start == value.size())
        return std::nullopt;
    const qsizetype end = value.indexOf(';', start);
    // For ";; Application/JSON ; charset=utf-8" start is 2 and end is 20, which leaves
    // "application/json". A value of only spaces gives an empty array, not nullopt.
    return value.mid(start, (end < 0 ? value.size() : end) - start).trimmed().toLower();
}

APICallError transportFailure(HTTPTransportFailure failure)
{
    switch (failure.kind) {
    case HTTPTransportFailure::Kind::cancelled:
        return cancelled;
    case HTTPTransportFailure::Kind::invalidResponse:
        return APIError::invalidResponse;
    case HTTPTransportFailure::Kind::transport:
        break;
    }
    return APIError::transport;
}

APIError statusFailure(int status)
{
    switch (status) {
    case 401:
        return APIError::unauthorized;
    case 403:
        return APIError::forbidden;
    case 422:
        return APIError::validation;
    case 429:
        return APIError::rateLimited;
    // A 409 of an unguarded operation ends up here, as does a 2xx status the operation does not
    // accept: both keep their number.
    default:
        return APIError::httpStatus(status);
    }
}

// A refused guarded write: the service's conflict document, or invalidResponse for any 409 that
// is not one.
APICallError conflictFailure(const HTTPResponse &response, const APIOperationProfile &profile)
{
    if (!profile.documentedStatuses->contains(conflictStatus))
        return APIError::invalidResponse;
    // A missing Content-Type compares unequal too, so it is refused like a wrong one.
    if (mediaType(response.header("Content-Type")) != QByteArrayLiteral("application/json"))
        return APIError::invalidResponse;
    if (response.body.isEmpty() || response.body.size() > largestConflictBody)
        return APIError::invalidResponse;
    auto conflict = coding::decodeJSON<GeneratedAPI::MaterialRevisionConflictResponse>(response.body);
    if (!conflict)
        return APIError::invalidResponse;
    return MaterialRevisionConflictError{std::move(*conflict), response.statusCode};
}

APICallError refusedReplyFailure(const HTTPRequest &request, const HTTPResponse &response,
                                 const APIOperationProfile &profile)
{
    const QList<URLQueryItem> items = queryItems(request.url);
    const auto classified = decodeRecoveryFailure(
        profile.pathTemplate, response.statusCode, response.body, response.header("Content-Type"),
        queryItemUUID(u"story_id", items), queryItemUUID(u"xml_file_id", items));
    // There are three outcomes: an error ends the call, a held value is the recovery failure
    // itself, and an empty optional leaves the reply to the tests below.
    if (!classified)
        return classified.error();
    if (*classified)
        return std::visit([](const auto &failure) { return APICallError(failure); }, **classified);
    if (profile.isRevisionGuarded() && response.statusCode == conflictStatus)
        return conflictFailure(response, profile);
    return statusFailure(response.statusCode);
}

std::optional<QString> suggestedFilename(const HTTPResponse &response)
{
    const auto header = response.header("Content-Disposition");
    const auto name =
        contentDispositionFilename(header ? std::optional<QString>(headerValueText(*header)) : std::nullopt);
    if (!name)
        return std::nullopt;
    // A side file's own ending is taken off first, so that "Story.edl" does not keep "edl" as a
    // word of its name; the delivering layer puts each file's ending back.
    QStringView stem = *name;
    // At most one ending is taken off, in either letter case: "cut.srt.txt" becomes "cut.srt".
    for (const QLatin1StringView ending : {QLatin1StringView(".edl"), QLatin1StringView(".srt"),
                                           QLatin1StringView(".txt"), QLatin1StringView(".csv")}) {
        if (stem.endsWith(ending, Qt::CaseInsensitive)) {
            stem.chop(ending.size());
            break;
        }
    }
    auto safe = safeTimelineFilename(stem, TimelineDeliveryTarget::finalCut);
    // A name refused here only costs the suggestion; the call itself still succeeds.
    if (!safe)
        return std::nullopt;
    return std::move(*safe);
}

} // namespace

QCoro::Task<std::expected<UndecodedReply, APICallError>>
sendAndClassify(APIClient client, HTTPRequest request, std::optional<qint64> byteLimit,
                APIOperationProfile profile, std::stop_token stop)
{
    if (!client.transport)
        co_return std::unexpected(APICallError(APIError::contractUnavailable));
    // The 0 fills the place of an absent limit, and the flag after it tells the two apart: no
    // limit is passed as (0, true), a limit of 1000 as (1000, false).
    HTTPSendResult sent =
        co_await client.transport->send(request, byteLimit.value_or(0), !byteLimit.has_value(), stop);
    if (!sent)
        co_return std::unexpected(transportFailure(sent.error()));
    HTTPResponse &response = *sent;

    // Tested before the status, so an oversized refusal is invalidResponse rather than its status
    // failure. With a limit of 1000, a body of 1000 bytes passes and one of 1001 fails.
    if (byteLimit && (*byteLimit <= 0 || response.body.size() > *byteLimit))
        co_return std::unexpected(APICallError(APIError::invalidResponse));

    if (!profile.acceptedStatuses.contains(response.statusCode))
        co_return std::unexpected(refusedReplyFailure(request, response, profile));

    if (profile.replyForm == APIReplyForm::noBody && !response.body.isEmpty())
        co_return std::unexpected(APICallError(APIError::invalidResponse));

    UndecodedReply reply;
    reply.statusCode = response.statusCode;
    for (const QString &name : std::as_const(profile.replyHeaders)) {
        // Headers the reply lacks are left out of the map, and keys are stored in lower case, so
        // look them up that way.
        if (const auto value = response.header(name.toLatin1()))
            reply.responseHeaders.insert(name.toLower(), QString::fromLatin1(*value));
    }
    if (profile.suggestsFilename)
        reply.suggestedFilename = suggestedFilename(response);
    if (profile.replyForm != APIReplyForm::noBody)
        reply.body = std::move(response.body);
    co_return reply;
}

} // namespace tavlin::detail
