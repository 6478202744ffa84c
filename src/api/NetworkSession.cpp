#include "api/NetworkSession.h"

#include "BuildInfo.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

#include <algorithm>
#include <cstring>

namespace tavlin {

namespace {

// Keeps nothing and offers nothing.
class DiscardingCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

// Reads, which the HTTP stack may send again on its own when a connection closes under them.
bool isRead(const QByteArray &method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

// A write's body, which can be read once and never rewound. When a connection closes before
// one reply byte, Qt's HTTP stack sends the request again on a fresh connection, a POST too, and
// rewinds the body for it; this one refuses, so the reply ends with ContentReSendError and the
// write's own flow decides what the lost reply means (the first copy may have been applied).
class OnceReadBody final : public QIODevice
{
public:
    explicit OnceReadBody(QByteArray bytes) : bytes_(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool reset() override { return false; }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

protected:
    qint64 readData(char *data, qint64 maximum) override
    {
        const qint64 count = std::min(maximum, qint64(bytes_.size()) - offset_);
        if (count <= 0)
            return 0;
        std::memcpy(data, bytes_.constData() + offset_, size_t(count));
        offset_ += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 offset_ = 0;
};

} // namespace

NetworkSession::NetworkSession(QList<QSslCertificate> extraCertificateAuthorities)
    : manager_(std::make_unique<QNetworkAccessManager>()), ssl_(QSslConfiguration::defaultConfiguration())
{
    manager_->setCookieJar(new DiscardingCookieJar(manager_.get()));
    manager_->setCache(nullptr);
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_->setStrictTransportSecurityEnabled(false);
    if (!extraCertificateAuthorities.isEmpty())
        ssl_.addCaCertificates(extraCertificateAuthorities);
}

NetworkSession::~NetworkSession() = default;

std::shared_ptr<NetworkSession> NetworkSession::forBuild()
{
    return std::make_shared<NetworkSession>(
        extraCertificateAuthorities(BuildInfo::apiEndpoint, BuildInfo::extraCertificateAuthorityFile));
}

QNetworkRequest NetworkSession::prepared(QNetworkRequest request) const
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Byte limits count what comes over the wire, so nothing may arrive compressed.
    request.setRawHeader("Accept-Encoding", "identity");
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        request.setSslConfiguration(ssl_);
    return request;
}

QNetworkReply *NetworkSession::send(QNetworkRequest request, const QByteArray &method, const QByteArray &body)
{
    request = prepared(std::move(request));
    if (isRead(method)) {
        if (body.isEmpty())
            return manager_->sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr));
        return manager_->sendCustomRequest(request, method, body);
    }
    // Every write goes with a body device, an empty one too (a DELETE says "Content-Length: 0"):
    // a request without one is sent again as freely as a read.
    auto *device = new OnceReadBody(body);
    QNetworkReply *reply = manager_->sendCustomRequest(request, method, device);
    device->setParent(reply);
    return reply;
}

QNetworkReply *NetworkSession::send(QNetworkRequest request, const QByteArray &method, QIODevice *body)
{
    return manager_->sendCustomRequest(prepared(std::move(request)), method, body);
}

QList<QSslCertificate> extraCertificateAuthorities(std::string_view apiEndpoint, std::string_view pemFile)
{
    if (apiEndpoint != "loopback" || pemFile.empty())
        return {};
    return QSslCertificate::fromPath(QString::fromUtf8(pemFile.data(), qsizetype(pemFile.size())), QSsl::Pem,
                                     QSslCertificate::PatternSyntax::FixedString);
}

} // namespace tavlin
