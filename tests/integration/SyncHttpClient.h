#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QUrl>

namespace tavlin::test {

struct HttpResult
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0 when no reply header arrived
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    qint64 elapsedMs = 0;

    QByteArray header(const QByteArray &name) const;
    QJsonObject object() const;
    QJsonArray array() const;
    // The connection failed or broke, as opposed to an HTTP error status.
    bool isTransportError() const { return error > 0 && error < 100; }
};

// Blocking HTTP calls through a QNetworkAccessManager of its own, for tests.
class SyncHttpClient
{
public:
    explicit SyncHttpClient(QSslConfiguration ssl = QSslConfiguration::defaultConfiguration());

    void setBearerToken(const QByteArray &token) { token_ = token; }

    HttpResult send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                    const QList<QNetworkReply::RawHeaderPair> &headers = {});
    HttpResult get(const QUrl &url) { return send("GET", url); }
    HttpResult post(const QUrl &url, const QJsonObject &body);

private:
    QNetworkAccessManager manager_;
    QSslConfiguration ssl_;
    QByteArray token_;
};

} // namespace tavlin::test
