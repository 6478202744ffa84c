#pragma once

#include "api/APIError.h"

#include <QString>

namespace tavlin::test {

// An API error as tests name it: the case, or "http<code>" for an HTTP status.
inline QString apiErrorText(const APIError &error)
{
    using Kind = APIError::Kind;
    switch (error.kind) {
    case Kind::httpStatus:
        return QStringLiteral("http%1").arg(error.statusCode);
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case Kind::forbidden:
        return QStringLiteral("forbidden");
    case Kind::rateLimited:
        return QStringLiteral("rateLimited");
    case Kind::validation:
        return QStringLiteral("validation");
    case Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case Kind::decoding:
        return QStringLiteral("decoding");
    case Kind::transport:
        return QStringLiteral("transport");
    case Kind::contractUnavailable:
        return QStringLiteral("contractUnavailable");
    }
    return QStringLiteral("unknown");
}

} // namespace tavlin::test
