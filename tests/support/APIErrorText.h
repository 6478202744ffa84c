/*
 * Gives tests a short name for an API error and a table of errors with the English description
 * expected of each. The names come from the kind alone, except that an HTTP status carries its
 * code, while the table's rows hold an error together with its text, so a test can walk them as
 * data.
 */
#pragma once

#include "api/APIError.h"

#include <QList>
#include <QString>

namespace tavlin::test {

// An API error as tests name it: the case, or "http<code>" for an HTTP status.
inline QString apiErrorText(const APIError &error)
{
    using Kind = APIError::Kind;
    // Without a default label a compiler can warn when a new kind is not handled here; a value
    // outside the listed kinds falls through to "unknown".
    switch (error.kind) {
    case Kind::httpStatus:
        // The code is part of the name, so 503 gives "http503" and differs from "http404".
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

struct APIErrorCase
{
    // A plain C string, as QTest::newRow takes; the rows below point at literals, which outlive
    // the list.
    const char *row;
    APIError error;
    QString english; // what its description reads
};

// Every case of an API error, and an HTTP status of each class, with its English text.
inline QList<APIErrorCase> apiErrorCases()
{
    // invalidResponse and decoding share one description, so the English text alone does not
    // identify a case; the row name does.
    return {
        {"httpStatus 503", APIError::httpStatus(503), QStringLiteral("The server returned HTTP 503.")},
        {"httpStatus 404", APIError::httpStatus(404), QStringLiteral("The server returned HTTP 404.")},
        {"unauthorized", APIError::unauthorized, QStringLiteral("Authentication is required.")},
        {"forbidden", APIError::forbidden, QStringLiteral("This account cannot access Tavlin.")},
        {"rateLimited", APIError::rateLimited, QStringLiteral("Too many requests. Please try again later.")},
        {"validation", APIError::validation,
         QStringLiteral("The request was rejected. Check the entered values.")},
        {"invalidResponse", APIError::invalidResponse,
         QStringLiteral("The server returned an invalid response.")},
        {"decoding", APIError::decoding, QStringLiteral("The server returned an invalid response.")},
        {"transport", APIError::transport, QStringLiteral("Tavlin could not reach the server.")},
        {"contractUnavailable", APIError::contractUnavailable,
         QStringLiteral("Timeline preview is waiting for the verified server contract.")},
    };
}

} // namespace tavlin::test
