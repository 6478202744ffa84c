/*
 * Streams the body of one HTTP reply into the caller's device and counts the bytes against a
 * limit. fetch sends the request, lets the reply's signals drive a BodyStream and waits for the
 * end. It then calls the stream's handlers once more and reads stream and reply in a fixed order,
 * because an abort made by the stream also shows up as a reply error. The stream's handlers can
 * therefore run repeatedly, and its flags keep a decision from being taken twice.
 */
#include "media/PortableXMLRawTransport.h"

#include "api/NetworkReplyFields.h"
#include "api/NetworkSession.h"
#include "core/NetworkReply.h"

#include <QIODevice>
#include <QNetworkReply>

#include <algorithm>

namespace tavlin {

namespace {

std::optional<int> statusOf(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

// Moves a 200 body into the sink as it arrives, bounded and hashed on the way. Any other status
// is left unread and the reply aborted: only its status and headers matter.
class BodyStream
{
public:
    // Owns neither the reply nor the sink; both have to outlive the stream.
    BodyStream(QNetworkReply &reply, qint64 limit, QIODevice *sink)
        : reply_(reply), limit_(limit), sink_(sink)
    {
    }

    void onHeaders()
    {
        if (decided_ || failure_)
            return;
        const auto status = statusOf(reply_);
        // Without a status nothing is decided yet, and a later signal or the call after the wait
        // tries again.
        if (!status)
            return;
        decided_ = true;
        if (*status != 200) {
            // The flag is set before the abort because abort() can emit signals before it returns,
            // and those lead back into this object.
            skipped_ = true;
            reply_.abort();
            return;
        }
        if (declaredContentLength(reply_) > limit_)
            fail(PortableXMLRawTransportFailure::responseTooLarge);
    }

    void onData()
    {
        // Data is not read until the status is known to be 200, whichever signal arrives first.
        onHeaders();
        if (!decided_ || skipped_)
            return;
        while (!failure_ && reply_.bytesAvailable() > 0) {
            // Reaching the limit is fine; a further byte is not. With a limit of 10, ten bytes
            // pass, and an eleventh waiting in the reply fails.
            if (written_ >= limit_)
                return fail(PortableXMLRawTransportFailure::responseTooLarge);
            const QByteArray chunk = reply_.read(std::min(limit_ - written_, reply_.bytesAvailable()));
            // An empty read would leave the loop turning without progress.
            if (chunk.isEmpty())
                return;
            if (!sink_ || sink_->write(chunk) != chunk.size())
                return fail(PortableXMLRawTransportFailure::bodyNotWritten);
            written_ += chunk.size();
        }
    }

    std::optional<PortableXMLRawTransportFailure> failure() const { return failure_; }
    bool skipped() const { return skipped_; }
    qint64 written() const { return written_; }

private:
    void fail(PortableXMLRawTransportFailure failure)
    {
        // Recorded before the abort for the same reason as skipped_; it also stops the loop in
        // onData. Later calls do not replace the first failure.
        failure_ = failure;
        reply_.abort();
    }

    QNetworkReply &reply_;
    qint64 limit_;
    QIODevice *sink_;
    qint64 written_ = 0;
    bool decided_ = false;
    bool skipped_ = false;
    std::optional<PortableXMLRawTransportFailure> failure_;
};

} // namespace

URLSessionPortableXMLRawTransport::URLSessionPortableXMLRawTransport(std::shared_ptr<NetworkSession> session)
    : session_(std::move(session))
{
}

std::shared_ptr<URLSessionPortableXMLRawTransport> URLSessionPortableXMLRawTransport::makeDefault()
{
    return std::make_shared<URLSessionPortableXMLRawTransport>(NetworkSession::forBuild());
}

QCoro::Task<PortableXMLRawFetchResult> URLSessionPortableXMLRawTransport::fetch(HTTPRequest request,
                                                                                qint64 maxBytes,
                                                                                QIODevice *body,
                                                                                std::stop_token stop)
{
    if (maxBytes < 1)
        co_return std::unexpected(PortableXMLRawTransportFailure::responseTooLarge);
    if (stop.stop_requested())
        co_return std::unexpected(PortableXMLRawTransportFailure::cancelled);
    // Anything but HTTP could not answer with an HTTP reply; it is not even opened.
    if (!request.url.isValid() || !isHTTPScheme(request.url))
        co_return std::unexpected(PortableXMLRawTransportFailure::invalidResponse);

    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        session_->send(networkRequest(request), request.method, request.body));
    BodyStream stream(*reply, maxBytes, body);
    // Declared after the reply and the stream, so it is destroyed first and cuts the connections
    // before the objects used by the lambdas go away.
    QObject context;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &context,
                     [&stream] { stream.onHeaders(); });
    QObject::connect(reply.get(), &QIODevice::readyRead, &context, [&stream] { stream.onData(); });

    const auto finished = co_await awaitReply(reply.get(), stop);
    if (!finished || stop.stop_requested())
        co_return std::unexpected(PortableXMLRawTransportFailure::cancelled);
    stream.onHeaders();
    // Has to come before the reply's error is read: a fail() aborts the reply, which would
    // otherwise be reported as a network failure.
    if (const auto failure = stream.failure())
        co_return std::unexpected(*failure);

    const auto status = statusOf(*reply);
    PortableXMLDownloadReply head;
    if (status) {
        head = PortableXMLDownloadReply{reply->url(), *status, lowerCasedHeaders(*reply)};
        // Also ahead of the error test, because a skipped reply was aborted and Qt reports
        // statuses such as 404 as errors. The caller gets the status and headers instead.
        if (stream.skipped() || *status != 200)
            co_return PortableXMLRawFetch{std::move(head), 0};
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return std::unexpected(PortableXMLRawTransportFailure::network);
    if (!status)
        co_return std::unexpected(PortableXMLRawTransportFailure::invalidResponse);

    // Picks up bytes still buffered when the reply finished. This last read can exceed the limit
    // or fail to write too, hence the second failure test.
    stream.onData();
    if (const auto failure = stream.failure())
        co_return std::unexpected(*failure);
    co_return PortableXMLRawFetch{std::move(head), stream.written()};
}

} // namespace tavlin
