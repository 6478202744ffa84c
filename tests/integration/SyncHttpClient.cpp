/*
 * Sends an HTTP request and blocks in a local event loop until the reply finishes, then copies the
 * outcome into a plain result. Both post and the header's get go through send, which applies the
 * client's stored TLS configuration and bearer token. Failures are not thrown: callers read them
 * from the result's error and status.
 */
#include "SyncHttpClient.h"
#include "support/TestTime.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>

namespace tavlin::test {

namespace {

// On an idle machine; the run's time scale lengthens it.
constexpr int timeoutMs = 15'000;

} // namespace

QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A missing header and one with an empty value look the same to the caller.
    return {};
}

QJsonObject HttpResult::object() const
{
    // A body that is not JSON, or whose root is an array, gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

QJsonArray HttpResult::array() const
{
    return QJsonDocument::fromJson(body).array();
}

SyncHttpClient::SyncHttpClient(QSslConfiguration ssl) : ssl_(std::move(ssl))
{
    manager_.setProxy(QNetworkProxy::NoProxy);
}

HttpResult SyncHttpClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const QList<QNetworkReply::RawHeaderPair> &headers)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(scaledMs(timeoutMs));
    if (url.scheme() == u"https")
        request.setSslConfiguration(ssl_);
    if (!token_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token_);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Set last, so a caller's Authorization or Content-Type replaces the one set above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // Must outlive the transfer, which reads from it while the loop below runs.
    QBuffer payload;
    payload.setData(body);
    payload.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    // A body-carrying method always sends one, if empty, so it has a Content-Length.
    const bool withBody = !body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH";
    QNetworkReply *reply = manager_.sendCustomRequest(request, method, withBody ? &payload : nullptr);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waiting on an already finished reply would hang, as its signal has passed.
    if (!reply->isFinished())
        loop.exec();

    HttpResult result;
    result.error = reply->error();
    // Without a response the attribute is invalid and converts to 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.elapsedMs = timer.elapsed();
    reply->deleteLater();
    return result;
}

HttpResult SyncHttpClient::post(const QUrl &url, const QJsonObject &body)
{
    return send("POST", url, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace tavlin::test
