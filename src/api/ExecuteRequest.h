#pragma once

#include "api/APICallError.h"
#include "api/APIClient.h"
#include "api/APIExecutionResult.h"
#include "api/APIOperationProfile.h"
#include "api/HTTPTransport.h"
#include "api/RecordCoding.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>

#include <optional>
#include <stop_token>
#include <type_traits>

namespace tavlin {

// Reply type of the operations whose accepted reply has no body.
struct NoReplyBody
{
    friend constexpr bool operator==(NoReplyBody, NoReplyBody) = default;
};

// Reply type of the operations that read an untyped JSON object.
using JSONObjectReply = QMap<QString, JSONValue>;

namespace detail {

struct UndecodedReply
{
    QByteArray body;
    int statusCode = 0;
    std::optional<QString> suggestedFilename;
    QMap<QString, QString> responseHeaders;
};

// Everything of the execute step but decoding an accepted body: send, byte limit, status test,
// the empty-body rule, reply headers and file name, or the one failure of a refused reply.
QCoro::Task<std::expected<UndecodedReply, APICallError>>
sendAndClassify(APIClient client, HTTPRequest request, std::optional<qint64> byteLimit,
                APIOperationProfile profile, std::stop_token stop);

template<class T> struct IsOptional : std::false_type
{};
template<class T> struct IsOptional<std::optional<T>> : std::true_type
{};

// A JSON null is an absent value only where the reply type is optional.
template<class Reply> std::expected<Reply, APIError> decodeReply(QByteArrayView body)
{
    const auto document = coding::parseDocument(body);
    if (!document)
        return std::unexpected(APIError::decoding);
    const JSONView value = document->root();
    if constexpr (IsOptional<Reply>::value) {
        if (value.isNull())
            return Reply{};
        auto decoded = coding::decode<typename Reply::value_type>(value);
        if (!decoded)
            return std::unexpected(APIError::decoding);
        return Reply{std::move(*decoded)};
    } else {
        auto decoded = coding::decode<Reply>(value);
        if (!decoded)
            return std::unexpected(APIError::decoding);
        return std::move(*decoded);
    }
}

} // namespace detail

// Sends a built request once and turns the reply into the operation's result or exactly one
// failure. Reply is a wire record, a list of records, an optional record, JSONObjectReply
// (decoded form), NoReplyBody (no-body form) or QByteArray (raw-bytes form). The byte limit is
// the operation's own (normally profile.byteLimit); none reads the whole reply.
template<class Reply>
QCoro::Task<APICallResult<Reply>> executeRequest(APIClient client, HTTPRequest request,
                                                 std::optional<qint64> byteLimit, APIOperationProfile profile,
                                                 std::stop_token stop = {})
{
    constexpr APIReplyForm form = std::is_same_v<Reply, NoReplyBody> ? APIReplyForm::noBody
                                  : std::is_same_v<Reply, QByteArray> ? APIReplyForm::rawBytes
                                                                      : APIReplyForm::decoded;
    Q_ASSERT(profile.replyForm == form);
    auto reply = co_await detail::sendAndClassify(std::move(client), std::move(request), byteLimit,
                                                  std::move(profile), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    APIExecutionResult<Reply> result;
    if constexpr (form == APIReplyForm::rawBytes) {
        result.body = std::move(reply->body);
    } else if constexpr (form == APIReplyForm::decoded) {
        auto decoded = detail::decodeReply<Reply>(reply->body);
        if (!decoded)
            co_return std::unexpected(APICallError(decoded.error()));
        result.body = std::move(*decoded);
    }
    result.statusCode = reply->statusCode;
    result.suggestedFilename = std::move(reply->suggestedFilename);
    result.responseHeaders = std::move(reply->responseHeaders);
    co_return result;
}

} // namespace tavlin
