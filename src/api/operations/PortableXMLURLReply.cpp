/*
 * Turns the HTTP reply to a portable XML address request into either a decoded address record or
 * one typed refusal. portableXMLURLReply checks the body size first and then branches on the
 * status: a 200 is decoded as an address, while the statuses that may carry a structured refusal
 * go through documentedPortableXMLFailure. Both paths share one media type test, so a body not
 * declared as JSON is never parsed.
 */
#include "api/operations/PortableXMLURLReply.h"

#include "api/RecordCoding.h"

namespace tavlin {

namespace {

// The first non-empty ";"-separated piece of a Content-Type, trimmed and lower-cased.
std::optional<QByteArray> portableXMLMediaType(const std::optional<QByteArray> &contentType)
{
    if (!contentType)
        return std::nullopt;
    // Parameters after the type are ignored: "Application/JSON; charset=utf-8" gives
    // "application/json".
    for (const QByteArray &piece : contentType->split(';')) {
        if (piece.isEmpty())
            continue;
        QByteArray type = piece.trimmed().toLower();
        // A piece of only spaces is not skipped as an empty one is; it ends the search with no
        // type.
        if (type.isEmpty())
            return std::nullopt;
        return type;
    }
    return std::nullopt;
}

bool isPortableXMLJSONReply(const HTTPResponse &response)
{
    // An absent type compares unequal, so a reply without the header counts as not JSON.
    return portableXMLMediaType(response.header("Content-Type")) == QByteArrayLiteral("application/json");
}

PortableXMLURLError portableXMLRefusal(APIError error)
{
    return APICallError(error);
}

} // namespace

// The two layers mean different things: an empty optional leaves the caller to judge by status
// alone, while an inner error is a verdict the caller must pass on. Test the outer layer before
// reading the inner one.
std::optional<std::expected<PortableXMLMetadataFailure, APIError>>
documentedPortableXMLFailure(const HTTPResponse &response)
{
    if (!isPortableXMLJSONReply(response) || response.body.isEmpty())
        return std::nullopt;
    const auto error = coding::decodeJSON<GeneratedAPI::PortableXmlErrorResponse>(response.body);
    if (!error)
        return std::nullopt;
    const JSONValue::Object *detail = error->detail.asObject();
    if (!detail || detail->empty())
        return std::nullopt;
    const auto code = detail->find(QStringLiteral("code"));
    if (code == detail->end() || !code->second.asString())
        return std::nullopt;
    const auto failureCode = portableXMLMetadataFailureCode(*code->second.asString());
    if (!failureCode)
        return std::nullopt;

    PortableXMLMetadataFailure failure{*failureCode, std::nullopt, response.statusCode};
    const auto revision = detail->find(QStringLiteral("current_material_revision"));
    if (revision != detail->end() && !revision->second.isNull()) {
        // The kind test refuses text such as "7", and the range test below refuses -1. A missing
        // or null revision never gets here and leaves the field unset.
        const std::optional<qint64> value =
            revision->second.kind() == JSONValue::Kind::number ? revision->second.asInteger() : std::nullopt;
        if (!value || *value < 0)
            return std::expected<PortableXMLMetadataFailure, APIError>(
                std::unexpected(APIError::invalidResponse));
        failure.currentMaterialRevision = *value;
    }
    return failure;
}

std::expected<GeneratedAPI::PortableXmlUrlResponse, PortableXMLURLError>
portableXMLURLReply(const HTTPResponse &response)
{
    if (response.body.size() > portableXMLReplyLimit)
        return std::unexpected(portableXMLRefusal(APIError::invalidResponse));

    switch (response.statusCode) {
    case 200: {
        if (!isPortableXMLJSONReply(response))
            return std::unexpected(portableXMLRefusal(APIError::invalidResponse));
        auto decoded = coding::decodeJSON<GeneratedAPI::PortableXmlUrlResponse>(response.body);
        if (!decoded)
            return std::unexpected(portableXMLRefusal(APIError::decoding));
        return std::move(*decoded);
    }
    case 400:
    case 404:
    case 409:
    case 422: {
        auto failure = documentedPortableXMLFailure(response);
        // A known code with an unusable revision outranks the status: such a 404 gives
        // invalidResponse, not httpStatus(404).
        if (failure && !*failure)
            return std::unexpected(portableXMLRefusal(failure->error()));
        if (failure)
            return std::unexpected(PortableXMLURLError(**failure));
        // Never validation: a 422 here is the service's own refusal, not a bad request value.
        if (response.statusCode == 404 || response.statusCode == 409)
            return std::unexpected(portableXMLRefusal(APIError::httpStatus(response.statusCode)));
        return std::unexpected(portableXMLRefusal(APIError::invalidResponse));
    }
    case 401:
        return std::unexpected(portableXMLRefusal(APIError::unauthorized));
    case 403:
        return std::unexpected(portableXMLRefusal(APIError::forbidden));
    case 429:
        return std::unexpected(portableXMLRefusal(APIError::rateLimited));
    default:
        return std::unexpected(portableXMLRefusal(APIError::httpStatus(response.statusCode)));
    }
}

} // namespace tavlin
