#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/HTTPTransport.h"
#include "api/PortableXMLMetadataFailure.h"

#include <optional>
#include <variant>

namespace tavlin {

// A call failure, or the service's documented refusal of the portable XML address.
using PortableXMLURLError = std::variant<APICallError, PortableXMLMetadataFailure>;

// The largest reply of the portable XML address operation that is read.
inline constexpr qint64 portableXMLReplyLimit = 65'536;

// The documented refusal in a JSON body: {"detail": {"code": <known code>, "current_material_revision":
// <whole number from 0, or null>}}. Nothing when the body is not one (another shape, an unknown or
// non-text code); invalidResponse when it names a known code with an unusable revision.
std::optional<std::expected<PortableXMLMetadataFailure, APIError>>
documentedPortableXMLFailure(const HTTPResponse &response);

// The service's reply to the address request: the decoded address record of a JSON 200; the
// documented refusal of a 400, 404, 409 or 422 (else httpStatus for 404 and 409, invalidResponse
// for 400 and 422); unauthorized, forbidden or rateLimited for 401, 403 and 429; httpStatus for
// every other status. A body over the read limit is invalidResponse whatever the status.
std::expected<GeneratedAPI::PortableXmlUrlResponse, PortableXMLURLError>
portableXMLURLReply(const HTTPResponse &response);

} // namespace tavlin
