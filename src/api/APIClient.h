#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace tavlin {

class HTTPTransport;
class AudioTranscriptReviewReceiptStore;

// The one value behind every cloud call: the service's base URL, the transport and the store of
// transcript review receipts. Copied freely; the transport and the store are shared. The JSON
// coding of bodies is the stateless record coding, so the client carries no coder objects.
struct APIClient
{
    std::optional<QUrl> baseURL; // absent for a build without an API endpoint
    std::shared_ptr<HTTPTransport> transport;
    std::shared_ptr<AudioTranscriptReviewReceiptStore> transcriptReviewReceiptStore;
};

struct URLQueryItem
{
    QString name;
    std::optional<QString> value; // absent for an item written without "="

    friend bool operator==(const URLQueryItem &, const URLQueryItem &) = default;
};

// The query items of a URL as written, names and values percent-decoded ("+" stays "+"); an
// empty list for a URL without a query.
QList<URLQueryItem> queryItems(const QUrl &url);

// The UUID of the one item named exactly `name`; none when there is no such item, two or
// more, one without a value, or a value that is not a UUID.
std::optional<QUuid> queryItemUUID(QStringView name, const QList<URLQueryItem> &items);

} // namespace tavlin
