#pragma once

#include "api/HTTPTransport.h"
#include "core/Expected.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QNetworkReply;

namespace tavlin {

class NetworkSession;

// Why an event stream's request or body ended early: the caller's task was cancelled (or the
// body was stopped), or the connection failed or was lost (APIError::transport).
enum class APIEventStreamFailure { cancelled, transport };

// The head of an event stream's reply, whatever its status: a redirect is a head too.
struct APIEventStreamResponseHead
{
    int statusCode = 0;
    QUrl url;
    HTTPHeaderFields headers; // names in lower case, in the order received

    // The first value of the header, its name compared without letter case.
    std::optional<QByteArray> header(QByteArrayView name) const;

    friend bool operator==(const APIEventStreamResponseHead &, const APIEventStreamResponseHead &) = default;
};

// The body of one event stream, read block by block as it arrives. The reply reads ahead at
// most a bounded amount, so a slow reader holds the server back instead of buffering.
// Lives on the thread that sent the request; cancel() may be called from any thread.
class APIEventStreamBody
{
public:
    using Read = std::expected<QByteArray, APIEventStreamFailure>;

    explicit APIEventStreamBody(QNetworkReply *reply);
    ~APIEventStreamBody(); // abandons a transfer still running
    APIEventStreamBody(const APIEventStreamBody &) = delete;
    APIEventStreamBody &operator=(const APIEventStreamBody &) = delete;

    // The next block of the body, never empty; an empty block once the body has ended. Fails with
    // cancelled once stop or cancel() came first, with transport when the connection broke.
    // One reader at a time.
    QCoro::Task<Read> next(std::stop_token stop);

    // Stops the transfer; later reads fail with cancelled unless the body had already ended.
    // Idempotent.
    void cancel();

    static constexpr qint64 blockBytes = 16 * 1024;
    static constexpr qint64 readAheadBytes = 64 * 1024;

private:
    friend class URLSessionEventStreamByteTransport;

    std::optional<Read> settledRead();

    // Empty once the reply is gone, also when its session was torn down first.
    QPointer<QNetworkReply> reply_;
    std::atomic<bool> cancelled_{false};
    bool ended_ = false;
    // Body bytes handed out so far, to tell a body cut short from one that ended.
    qint64 received_ = 0;
};

// The body, the head and a stop for the transfer (callable from any thread, any number of
// times; stopping the transfer after the body has ended does nothing).
struct APIEventStreamByteResponse
{
    std::shared_ptr<APIEventStreamBody> bytes;
    APIEventStreamResponseHead response;
    std::function<void()> cancel;
};

class APIEventStreamByteTransport
{
public:
    virtual ~APIEventStreamByteTransport() = default;

    // Sends the request once and returns as soon as the head of the reply has arrived, whatever
    // its status. Judges neither status nor media type and never retries.
    virtual QCoro::Task<std::expected<APIEventStreamByteResponse, APIEventStreamFailure>>
    bytes(HTTPRequest request, std::stop_token stop) = 0;
};

// The transport over an HTTP session of its own: no cookies, no cache, no stored credentials,
// and no redirect followed (a 3xx reply is returned as the head). Trust is the session's: the
// system's store plus the build's extra authority.
class URLSessionEventStreamByteTransport final : public APIEventStreamByteTransport
{
public:
    explicit URLSessionEventStreamByteTransport(std::shared_ptr<NetworkSession> session);

    // The transport of the running build, on a session separate from the REST client's.
    static std::shared_ptr<URLSessionEventStreamByteTransport> forBuild();

    QCoro::Task<std::expected<APIEventStreamByteResponse, APIEventStreamFailure>>
    bytes(HTTPRequest request, std::stop_token stop) override;

    const std::shared_ptr<NetworkSession> &session() const { return session_; }

private:
    std::shared_ptr<NetworkSession> session_;
};

} // namespace tavlin
