#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <expected>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

using HTTPHeaderFields = QList<std::pair<QByteArray, QByteArray>>;

// A finished request, as the request builders hand it to the transport.
struct HTTPRequest
{
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    HTTPHeaderFields headers;
    QByteArray body;
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};

    // The first value of the header, its name compared without letter case.
    std::optional<QByteArray> header(QByteArrayView name) const;

    friend bool operator==(const HTTPRequest &, const HTTPRequest &) = default;
};

struct HTTPResponse
{
    int statusCode = 0;
    HTTPHeaderFields headers;          // names in lower case, in the order received
    qint64 expectedContentLength = -1; // -1 when the reply declares none
    QByteArray body;

    // The first value of the header, its name compared without letter case.
    std::optional<QByteArray> header(QByteArrayView name) const;

    friend bool operator==(const HTTPResponse &, const HTTPResponse &) = default;
};

// Why a send produced no response. `invalidResponse` is the API's failure of the same name
// (no HTTP reply, a body over the limit, a bounded read with a limit of 0 or less);
// `transport` is any failure of the session itself (connection, TLS, time-out).
struct HTTPTransportFailure
{
    enum class Kind { transport, invalidResponse, cancelled };

    Kind kind = Kind::transport;

    static const HTTPTransportFailure transport;
    static const HTTPTransportFailure invalidResponse;
    static const HTTPTransportFailure cancelled;

    friend constexpr bool operator==(HTTPTransportFailure, HTTPTransportFailure) = default;
};

inline constexpr HTTPTransportFailure HTTPTransportFailure::transport{Kind::transport};
inline constexpr HTTPTransportFailure HTTPTransportFailure::invalidResponse{Kind::invalidResponse};
inline constexpr HTTPTransportFailure HTTPTransportFailure::cancelled{Kind::cancelled};

using HTTPSendResult = std::expected<HTTPResponse, HTTPTransportFailure>;

// The one seam between the API client and the network. Sends a request once, never retries,
// never logs and never looks at the status: a 3xx, 4xx or 5xx reply is a response.
class HTTPTransport
{
public:
    virtual ~HTTPTransport() = default;

    // With unbounded false, a body longer than maximumBytes fails with invalidResponse
    // whatever the status; a stop request ends the send with `cancelled`.
    virtual QCoro::Task<HTTPSendResult> send(HTTPRequest request, qint64 maximumBytes, bool unbounded,
                                             std::stop_token stop) = 0;
};

} // namespace tavlin
