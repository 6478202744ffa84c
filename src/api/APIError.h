#pragma once

#include "api/Locale.h"
#include "core/Expected.h"

#include <QString>

namespace tavlin {

// A failure of a cloud call made by the client itself or caused by an undocumented reply.
// Cancellation is not a case: a cancelled call ends with tavlin::Cancelled.
struct APIError
{
    enum class Kind {
        httpStatus,
        unauthorized,
        forbidden,
        rateLimited,
        validation,
        invalidResponse,
        decoding,
        transport,
        contractUnavailable,
    };

    Kind kind = Kind::invalidResponse;
    int statusCode = 0; // meaningful for httpStatus only

    static constexpr APIError httpStatus(int code) { return APIError{Kind::httpStatus, code}; }
    static const APIError unauthorized;
    static const APIError forbidden;
    static const APIError rateLimited;
    static const APIError validation;
    static const APIError invalidResponse;
    static const APIError decoding;
    static const APIError transport;
    static const APIError contractUnavailable;

    // A 5xx status: the service failed and may not have applied the call, or applied it and lost
    // the reply; an idempotent call is sent again.
    constexpr bool isServerFault() const
    {
        return kind == Kind::httpStatus && statusCode >= 500 && statusCode <= 599;
    }

    // The English text that a flow records when it has no text of its own for the failure; the
    // presentation words it in the chosen language.
    QString errorDescription() const;

    friend constexpr bool operator==(const APIError &a, const APIError &b)
    {
        return a.kind == b.kind && (a.kind != Kind::httpStatus || a.statusCode == b.statusCode);
    }
};

inline constexpr APIError APIError::unauthorized{APIError::Kind::unauthorized};
inline constexpr APIError APIError::forbidden{APIError::Kind::forbidden};
inline constexpr APIError APIError::rateLimited{APIError::Kind::rateLimited};
inline constexpr APIError APIError::validation{APIError::Kind::validation};
inline constexpr APIError APIError::invalidResponse{APIError::Kind::invalidResponse};
inline constexpr APIError APIError::decoding{APIError::Kind::decoding};
inline constexpr APIError APIError::transport{APIError::Kind::transport};
inline constexpr APIError APIError::contractUnavailable{APIError::Kind::contractUnavailable};

} // namespace tavlin
