#pragma once

#include "api/HTTPTransport.h"

#include <QNetworkReply>
#include <QUrl>

namespace tavlin {

// Owns a reply until it can be deleted safely from the event loop.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isHTTPScheme(const QUrl &url);
// Qt reports 4xx and 5xx statuses as reply errors too; such a reply is still a response.
bool isStatusError(QNetworkReply::NetworkError error);
// The request with its header fields and its time-out (at least 1 ms).
QNetworkRequest networkRequest(const HTTPRequest &request);
// The announced body length; -1 when none (or a malformed one) was announced.
qint64 declaredContentLength(const QNetworkReply &reply);
// The reply's header fields with lower-case names, in the order received.
HTTPHeaderFields lowerCasedHeaders(const QNetworkReply &reply);

} // namespace tavlin
