/*
 * Turns an error kind into its fixed English sentence. Of these texts only the httpStatus one has
 * a place marker, and errorDescription fills it with the status code.
 */
#include "api/APIError.h"

namespace tavlin {

namespace {

const char16_t *englishTextOf(APIError::Kind kind)
{
    using Kind = APIError::Kind;
    switch (kind) {
    case Kind::httpStatus:
        return u"The server returned HTTP %1.";
    case Kind::unauthorized:
        return u"Authentication is required.";
    case Kind::forbidden:
        return u"This account cannot access Tavlin.";
    case Kind::rateLimited:
        return u"Too many requests. Please try again later.";
    case Kind::validation:
        return u"The request was rejected. Check the entered values.";
    case Kind::invalidResponse:
    case Kind::decoding:
        return u"The server returned an invalid response.";
    case Kind::transport:
        return u"Tavlin could not reach the server.";
    case Kind::contractUnavailable:
        return u"Timeline preview is waiting for the verified server contract.";
    }
    // Reached only for a value outside the declared enumerators, since each of those returns
    // above.
    return u"The server returned an invalid response.";
}

} // namespace

QString APIError::errorDescription() const
{
    const QString text = QString::fromUtf16(englishTextOf(kind));
    // Only the httpStatus text holds %1, so code 503 gives "The server returned HTTP 503."
    return kind == Kind::httpStatus ? text.arg(statusCode) : text;
}

} // namespace tavlin
