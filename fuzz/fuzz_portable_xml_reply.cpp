// The service's reply to the portable XML address request on arbitrary input: the first byte picks
// the status, the second the Content-Type, the rest is the body. No crash, the same answer twice,
// never validation; a documented refusal only for 400, 404, 409 and 422 with a JSON body, carrying
// the reply's status and a revision from 0, and written back in the service's shape it reads the
// same; an address record only from a JSON 200, and encoded and read again it is the same record;
// 401, 403 and 429 whatever the body; a body over the limit refused whatever the status.

#include "FuzzRequire.h"
#include "api/RecordCoding.h"
#include "api/operations/PortableXMLURLReply.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tavlin;

using tavlin::fuzz::require;

constexpr std::array statuses{200, 400, 404, 409, 422, 401, 403, 429, 500, 503, 201, 302};
const std::array<const char *, 6> contentTypes{"application/json",    "Application/JSON; charset=utf-8",
                                               " application/json ;", "text/plain",
                                               ";application/json",   nullptr};

const APIError *callError(const PortableXMLURLError &error)
{
    const auto *call = std::get_if<APICallError>(&error);
    return call ? call->apiError() : nullptr;
}

bool isDocumentedStatus(int status)
{
    return status == 400 || status == 404 || status == 409 || status == 422;
}

// The refusal as the service writes it.
HTTPResponse refusalReply(const PortableXMLMetadataFailure &failure)
{
    QJsonObject detail{{QStringLiteral("code"), rawValue(failure.code)}};
    if (failure.currentMaterialRevision)
        detail.insert(QStringLiteral("current_material_revision"), *failure.currentMaterialRevision);
    HTTPResponse response;
    response.statusCode = failure.statusCode;
    response.headers = {{QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")}};
    response.body =
        QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson(QJsonDocument::Compact);
    return response;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    HTTPResponse response;
    response.statusCode = statuses[data[0] % statuses.size()];
    if (const char *type = contentTypes[data[1] % contentTypes.size()])
        response.headers = {{QByteArrayLiteral("content-type"), QByteArray(type)}};
    response.body = QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    // The first non-empty piece of the type counts, so the one after a leading ";" too.
    const bool json = data[1] % contentTypes.size() < 3 || data[1] % contentTypes.size() == 4;

    const auto reply = portableXMLURLReply(response);
    require(reply == portableXMLURLReply(response));
    const auto documented = documentedPortableXMLFailure(response);
    require(documented == documentedPortableXMLFailure(response));
    if (documented) {
        require(json && !response.body.isEmpty());
        if (*documented) {
            require((*documented)->statusCode == response.statusCode);
            require(!(*documented)->currentMaterialRevision || *(*documented)->currentMaterialRevision >= 0);
            require(documentedPortableXMLFailure(refusalReply(**documented)) == documented);
        } else {
            require(documented->error() == APIError::invalidResponse);
        }
    }

    if (reply) {
        require(response.statusCode == 200 && json);
        const auto encoded = coding::encodeJSON(*reply);
        require(encoded.has_value());
        const auto decoded = coding::decodeJSON<GeneratedAPI::PortableXmlUrlResponse>(*encoded);
        require(decoded && *decoded == *reply);
        return 0;
    }

    const PortableXMLURLError &error = reply.error();
    if (const auto *failure = std::get_if<PortableXMLMetadataFailure>(&error)) {
        require(isDocumentedStatus(response.statusCode));
        require(documented && *documented && **documented == *failure);
        return 0;
    }
    const APIError *api = callError(error);
    require(api != nullptr);
    require(*api != APIError::validation);
    if (response.body.size() > portableXMLReplyLimit) {
        require(*api == APIError::invalidResponse);
        return 0;
    }
    switch (response.statusCode) {
    case 200:
        require(*api == APIError::invalidResponse || *api == APIError::decoding);
        require(json || *api == APIError::invalidResponse);
        break;
    case 400:
    case 422:
        require(*api == APIError::invalidResponse);
        require(!documented || !*documented);
        break;
    case 404:
    case 409:
        require(*api == APIError::invalidResponse || *api == APIError::httpStatus(response.statusCode));
        require((*api == APIError::invalidResponse) == (documented && !*documented));
        break;
    case 401:
        require(*api == APIError::unauthorized);
        break;
    case 403:
        require(*api == APIError::forbidden);
        break;
    case 429:
        require(*api == APIError::rateLimited);
        break;
    default:
        require(*api == APIError::httpStatus(response.statusCode));
        break;
    }
    return 0;
}
