/*
 * Sends one HTTP request through the shared session and returns the complete response or a failure
 * kind. While send waits in awaitReply, the reply's signals feed BodyReader, which gathers the
 * body and aborts the reply once it breaks the byte limit. The outcome is then decided in a fixed
 * order: cancelled, too large, transport error, no status, success.
 */
#include "api/URLSessionTransport.h"

#include "api/NetworkReplyFields.h"
#include "api/NetworkSession.h"
#include "core/NetworkReply.h"

#include <QNetworkReply>
#include <QPointer>

#include <algorithm>

namespace tavlin {

namespace {

// Collects the body as it arrives and refuses it past the limit, aborting the reply.
class BodyReader
{
public:
    BodyReader(QNetworkReply &reply, std::optional<qint64> limit) : reply_(reply), limit_(limit) {}

    void onHeaders()
    {
        // metaDataChanged can fire more than once and onData also calls in, so the declared length
        // is judged a single time.
        if (!limit_ || headersSeen_ || tooLarge_)
            return;
        headersSeen_ = true;
        const qint64 declared = declaredContentLength(reply_);
        if (declared > *limit_)
            return refuse();
        if (declared > 0)
            body_.reserve(std::min(declared, *limit_));
    }

    void onData()
    {
        onHeaders();
        while (!tooLarge_ && reply_.bytesAvailable() > 0) {
            if (limit_ && body_.size() >= *limit_)
                return refuse();
            // With a limit of 10 and 8 bytes held, at most 2 are read; a body of exactly 10
            // passes, and an eleventh available byte is refused on the next pass.
            const qint64 room = limit_ ? *limit_ - body_.size() : reply_.bytesAvailable();
            body_.append(reply_.read(std::min(room, reply_.bytesAvailable())));
        }
    }

    bool tooLarge() const { return tooLarge_; }
    QByteArray takeBody() { return std::move(body_); }

private:
    void refuse()
    {
        // Set before abort, which can emit signals that re-enter this reader; the flag turns those
        // calls into no-ops.
        tooLarge_ = true;
        body_ = QByteArray();
        reply_.abort();
    }

    QNetworkReply &reply_;
    std::optional<qint64> limit_;
    QByteArray body_;
    bool headersSeen_ = false;
    bool tooLarge_ = false;
};

} // namespace

URLSessionTransport::URLSessionTransport(std::shared_ptr<NetworkSession> session)
    : session_(std::move(session))
{
}

QCoro::Task<HTTPSendResult> URLSessionTransport::send(HTTPRequest request, qint64 maximumBytes,
                                                      bool unbounded, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(HTTPTransportFailure::cancelled);
    if (!unbounded && maximumBytes <= 0)
        co_return std::unexpected(HTTPTransportFailure::invalidResponse);
    // Anything but HTTP could not answer with an HTTP response; it is not even opened.
    if (!request.url.isValid() || !isHTTPScheme(request.url))
        co_return std::unexpected(HTTPTransportFailure::invalidResponse);

    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        session_->send(networkRequest(request), request.method, request.body));
    BodyReader reader(*reply, unbounded ? std::nullopt : std::optional<qint64>(maximumBytes));
    // Declared after reader, so it is destroyed first and cuts both connections before the object
    // the lambdas capture goes away.
    QObject context;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &context,
                     [&reader] { reader.onHeaders(); });
    QObject::connect(reply.get(), &QIODevice::readyRead, &context, [&reader] { reader.onData(); });

    const auto finished = co_await awaitReply(reply.get(), stop);
    if (!finished)
        co_return std::unexpected(HTTPTransportFailure::cancelled);
    // Tested before the reply's error, since the abort in refuse leaves one that would otherwise
    // read as transport.
    if (reader.tooLarge())
        co_return std::unexpected(HTTPTransportFailure::invalidResponse);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    // Qt reports a status such as 404 as an error too, so an error that isStatusError accepts
    // still yields a response when a status arrived.
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error)))
        co_return std::unexpected(HTTPTransportFailure::transport);
    if (!status.isValid())
        co_return std::unexpected(HTTPTransportFailure::invalidResponse);

    // Picks up bytes still buffered at the finish; they can cross the limit, hence the second
    // check.
    reader.onData();
    if (reader.tooLarge())
        co_return std::unexpected(HTTPTransportFailure::invalidResponse);

    co_return HTTPResponse{
        .statusCode = status.toInt(),
        .headers = lowerCasedHeaders(*reply),
        .expectedContentLength = declaredContentLength(*reply),
        .body = reader.takeBody(),
    };
}

} // namespace tavlin
