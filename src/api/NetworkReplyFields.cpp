/*
 * Translates between the transport's own request and header types and Qt's network classes, and
 * sorts reply errors into statuses and the rest.
 */
#include "api/NetworkReplyFields.h"

#include <algorithm>
#include <climits>

namespace tavlin {

bool isHTTPScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QNetworkRequest networkRequest(const HTTPRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Qt takes an int of milliseconds and treats 0 as no time-out at all, so 0 or less becomes 1
    // and larger counts stop at INT_MAX.
    networkRequest.setTransferTimeout(int(std::clamp<qint64>(request.timeout.count(), 1, INT_MAX)));
    return networkRequest;
}

qint64 declaredContentLength(const QNetworkReply &reply)
{
    bool ok = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // An announced length of 0 stays 0, distinct from the -1 for none.
    return ok && length >= 0 ? length : -1;
}

HTTPHeaderFields lowerCasedHeaders(const QNetworkReply &reply)
{
    HTTPHeaderFields fields;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        fields.append({name.toLower(), value});
    return fields;
}

bool isStatusError(QNetworkReply::NetworkError error)
{
    // Qt reports status 400 as ProtocolInvalidOperationError, which lies outside both ranges.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace tavlin
