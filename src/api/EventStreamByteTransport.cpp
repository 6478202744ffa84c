/*
 * Runs one HTTP exchange whose body is read while it is still arriving. bytes() sends the request,
 * waits for the status and hands out a body object that owns the reply from then on. next()
 * alternates between settledRead(), which decides from the reply's present state, and wakeOn(),
 * which suspends until that state may have changed; a wake carries no data, so the state is looked
 * at afresh after it. Reading stays on the reply's thread, and cancel() and the destructor pass
 * their work to that thread.
 */
#include "api/EventStreamByteTransport.h"

#include "api/NetworkReplyFields.h"
#include "api/NetworkSession.h"
#include "core/OneShot.h"
#include "core/StopSignal.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace tavlin {

namespace {

bool hasStatus(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Safe from any thread: the reply is stopped and deleted on its own.
void deleteReplyLater(QNetworkReply *reply)
{
    if (!reply)
        return;
    // With the reply as context, the lambda runs on the reply's thread and is dropped if the reply
    // is destroyed first.
    QMetaObject::invokeMethod(reply, [reply] {
        // Disconnecting comes first because abort() emits finished, which would otherwise still
        // reach listeners.
        reply->disconnect();
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    });
}

enum class Wake { progressed, stopped, destroyed };

// Waits until reply emits any of signals, finishes, is destroyed, or stop is requested.
template<class... Signals>
QCoro::Task<Wake> wakeOn(QNetworkReply *reply, std::stop_token stop, Signals... wakeSignals)
{
    OneShot<Wake> wake;
    // The connections below are tied to this local object, so they end with the wait and no later
    // signal reaches it.
    QObject context;
    StopSignal stopSignal(stop);
    (QObject::connect(reply, wakeSignals, &context, [wake] { wake.set(Wake::progressed); }), ...);
    QObject::connect(reply, &QNetworkReply::finished, &context, [wake] { wake.set(Wake::progressed); });
    QObject::connect(reply, &QObject::destroyed, &context, [wake] { wake.set(Wake::destroyed); });
    QObject::connect(&stopSignal, &StopSignal::stopRequested, &context, [wake] { wake.set(Wake::stopped); });
    co_return co_await wake.wait();
}

} // namespace

std::optional<QByteArray> APIEventStreamResponseHead::header(QByteArrayView name) const
{
    for (const auto &[fieldName, value] : headers)
        if (QByteArrayView(fieldName).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

APIEventStreamBody::APIEventStreamBody(QNetworkReply *reply) : reply_(reply)
{
}

APIEventStreamBody::~APIEventStreamBody()
{
    deleteReplyLater(reply_.data());
}

void APIEventStreamBody::cancel()
{
    if (cancelled_.exchange(true))
        return;
    QNetworkReply *reply = reply_.data();
    if (!reply)
        return;
    if (QThread::currentThread() == reply->thread()) {
        if (!reply->isFinished())
            reply->abort();
        return;
    }
    // The body outlives this call only through its owner; the reply is reached on its own thread.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (!reply->isFinished())
                reply->abort();
        },
        Qt::QueuedConnection);
}

// Answers from the present state without waiting; nullopt means neither data nor an end is there
// yet. The order of the tests matters: a body that has ended stays ended even after cancel(), and
// buffered bytes are handed out before a connection error is reported.
std::optional<APIEventStreamBody::Read> APIEventStreamBody::settledRead()
{
    if (ended_)
        return QByteArray();
    // A reply gone before its end went with the session that sent it.
    if (cancelled_.load() || !reply_)
        return std::unexpected(APIEventStreamFailure::cancelled);
    QNetworkReply &reply = *reply_;
    if (reply.bytesAvailable() > 0) {
        // With 40000 bytes buffered, successive calls return 16384, 16384 and 7232 bytes.
        QByteArray block = reply.read(std::min(reply.bytesAvailable(), blockBytes));
        received_ += block.size();
        return block;
    }
    if (!reply.isFinished())
        return std::nullopt;
    const QNetworkReply::NetworkError error = reply.error();
    if (error != QNetworkReply::NoError && !isStatusError(error))
        return std::unexpected(APIEventStreamFailure::transport);
    // The network stack can report a connection closed before the announced length as the end.
    // (A decoded body has another length than the announced one: not comparable.)
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // With 1000 bytes announced and 600 handed out, an unencoded body fails here; under gzip the
    // same counts are not compared. A negative announced length skips the test.
    if (const qint64 announced = declaredContentLength(reply);
        announced >= 0 && received_ < announced && (encoding.isEmpty() || encoding == "identity"))
        return std::unexpected(APIEventStreamFailure::transport);
    ended_ = true;
    return QByteArray();
}

QCoro::Task<APIEventStreamBody::Read> APIEventStreamBody::next(std::stop_token stop)
{
    for (;;) {
        // Tested before the buffer, so that a requested stop wins over bytes already received.
        if (stop.stop_requested() && !ended_) {
            cancel();
            co_return std::unexpected(APIEventStreamFailure::cancelled);
        }
        if (std::optional<Read> read = settledRead())
            co_return std::move(*read);
        // A nullopt from settledRead() implies a live reply, so the pointer passed here is not
        // null. A stop that causes the wake is handled at the top of the loop.
        const Wake wake = co_await wakeOn(reply_.data(), stop, &QIODevice::readyRead);
        if (wake == Wake::destroyed)
            co_return std::unexpected(APIEventStreamFailure::cancelled);
    }
}

URLSessionEventStreamByteTransport::URLSessionEventStreamByteTransport(
    std::shared_ptr<NetworkSession> session)
    : session_(std::move(session))
{
}

std::shared_ptr<URLSessionEventStreamByteTransport> URLSessionEventStreamByteTransport::forBuild()
{
    return std::make_shared<URLSessionEventStreamByteTransport>(NetworkSession::forBuild());
}

QCoro::Task<std::expected<APIEventStreamByteResponse, APIEventStreamFailure>>
URLSessionEventStreamByteTransport::bytes(HTTPRequest request, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(APIEventStreamFailure::cancelled);
    if (!request.url.isValid() || !isHTTPScheme(request.url))
        co_return std::unexpected(APIEventStreamFailure::transport);

    auto body = std::make_shared<APIEventStreamBody>(
        session_->send(networkRequest(request), request.method, request.body));
    QNetworkReply *reply = body->reply_.data();
    reply->setReadBufferSize(APIEventStreamBody::readAheadBytes);

    // The head has arrived once the status is known; a reply that finished without one was no
    // HTTP exchange or broke before its head.
    while (!hasStatus(*reply) && !reply->isFinished()) {
        const Wake wake = co_await wakeOn(reply, stop, &QNetworkReply::metaDataChanged);
        // After Wake::destroyed the raw pointer dangles; returning at once avoids touching it, and
        // body->cancel() goes through the QPointer, which is then empty.
        if (wake != Wake::progressed || stop.stop_requested()) {
            body->cancel();
            co_return std::unexpected(APIEventStreamFailure::cancelled);
        }
    }
    if (stop.stop_requested()) {
        body->cancel();
        co_return std::unexpected(APIEventStreamFailure::cancelled);
    }
    if (!hasStatus(*reply)) {
        body->cancel();
        co_return std::unexpected(APIEventStreamFailure::transport);
    }

    APIEventStreamResponseHead head{
        .statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        .url = reply->url(),
        .headers = lowerCasedHeaders(*reply),
    };
    // A weak pointer keeps this handle from prolonging the transfer: once the body's owners let
    // go, calling it does nothing. It is made before body is moved from below, since a moved-from
    // pointer would give an empty one.
    std::function<void()> cancel = [weak = std::weak_ptr<APIEventStreamBody>(body)] {
        if (const auto alive = weak.lock())
            alive->cancel();
    };
    co_return APIEventStreamByteResponse{std::move(body), std::move(head), std::move(cancel)};
}

} // namespace tavlin
