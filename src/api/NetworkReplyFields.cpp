#include "api/NetworkReplyFields.h"

namespace tavlin {

bool isHTTPScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

qint64 declaredContentLength(const QNetworkReply &reply)
{
    bool ok = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

HTTPHeaderFields lowerCasedHeaders(const QNetworkReply &reply)
{
    HTTPHeaderFields fields;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        fields.append({name.toLower(), value});
    return fields;
}

} // namespace tavlin
