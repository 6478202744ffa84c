#include "api/NetworkSession.h"

#include "BuildInfo.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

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

bool sendsWithoutBody(const QByteArray &method, const QByteArray &body)
{
    return body.isEmpty() &&
           (method == "GET" || method == "HEAD" || method == "DELETE" || method == "OPTIONS");
}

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
    if (sendsWithoutBody(method, body))
        return manager_->sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr));
    return manager_->sendCustomRequest(request, method, body);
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
