#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <string_view>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace tavlin {

// The process's one HTTP session: a QNetworkAccessManager that stores no cookies, caches
// nothing and follows no redirect. Every request sent through it gets the session's settings,
// so the bearer token of a request never reaches the address a 3xx reply points to.
// Lives on the thread that created it.
class NetworkSession
{
public:
    // extraCertificateAuthorities are trusted beside the system's store, for this session only.
    explicit NetworkSession(QList<QSslCertificate> extraCertificateAuthorities = {});
    ~NetworkSession();
    NetworkSession(const NetworkSession &) = delete;
    NetworkSession &operator=(const NetworkSession &) = delete;

    // The session for the running build: the system's trust store, plus the build's extra
    // certificate authority when its endpoint is loopback.
    static std::shared_ptr<NetworkSession> forBuild();

    // Sends request with the session's settings applied, on the session's thread; the caller
    // owns the reply. A write (any method but GET, HEAD and OPTIONS) is sent once: when its
    // connection closes before a reply, the reply fails with ContentReSendError rather than Qt
    // sending it again on its own.
    QNetworkReply *send(QNetworkRequest request, const QByteArray &method, const QByteArray &body);
    // The same with a body read from device while the request is sent.
    QNetworkReply *send(QNetworkRequest request, const QByteArray &method, QIODevice *body);

    QSslConfiguration sslConfiguration() const { return ssl_; }
    QNetworkAccessManager &manager() { return *manager_; }

private:
    QNetworkRequest prepared(QNetworkRequest request) const;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QSslConfiguration ssl_;
};

// The certificates of the build's extra authority: those of the PEM file when the endpoint is
// "loopback" and the file is named, none otherwise (also when the file cannot be read).
QList<QSslCertificate> extraCertificateAuthorities(std::string_view apiEndpoint, std::string_view pemFile);

} // namespace tavlin
