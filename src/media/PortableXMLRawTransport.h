#pragma once

#include "core/Expected.h"

#include "api/HTTPTransport.h"
#include "media/PortableXMLMetadata.h"

#include <QCoro/QCoroTask>

#include <expected>
#include <memory>
#include <stop_token>

class QIODevice;

namespace tavlin {

class NetworkSession;

// A fetch's reply and how many body bytes went to the sink (none for a reply other than 200).
struct PortableXMLRawFetch
{
    PortableXMLDownloadReply reply;
    qint64 bodyBytes = 0;
};

// `network` is any failure of the connection itself (refused, dropped, TLS, time-out);
// `invalidResponse` a reply that is not HTTP; `bodyNotWritten` a sink that took less than given.
enum class PortableXMLRawTransportFailure {
    responseTooLarge,
    invalidResponse,
    network,
    bodyNotWritten,
    cancelled
};

using PortableXMLRawFetchResult = std::expected<PortableXMLRawFetch, PortableXMLRawTransportFailure>;

// Fetches portable XML bytes outside the API client's transport: no cookies, no cache, no
// redirect followed, and never more than maxBytes of body.
class PortableXMLRawTransport
{
public:
    virtual ~PortableXMLRawTransport() = default;

    // Sends request once. A 200 reply streams its body into body (open for writing, kept alive
    // by the caller until the task ends); any other status returns at once with the reply and
    // nothing written. A maxBytes below 1, a declared length above it or more bytes than it fail
    // with responseTooLarge. On failure the sink may hold a partial body: the caller discards it.
    virtual QCoro::Task<PortableXMLRawFetchResult> fetch(HTTPRequest request, qint64 maxBytes,
                                                         QIODevice *body, std::stop_token stop) = 0;
};

class URLSessionPortableXMLRawTransport final : public PortableXMLRawTransport
{
public:
    // session must refuse redirects and keep no cookies or cache (NetworkSession does).
    explicit URLSessionPortableXMLRawTransport(std::shared_ptr<NetworkSession> session);

    // Over a session of its own, trusting what the build's API session trusts.
    static std::shared_ptr<URLSessionPortableXMLRawTransport> makeDefault();

    QCoro::Task<PortableXMLRawFetchResult> fetch(HTTPRequest request, qint64 maxBytes, QIODevice *body,
                                                 std::stop_token stop) override;

private:
    std::shared_ptr<NetworkSession> session_;
};

} // namespace tavlin
