/*
 * Decides whether a URL is an acceptable wake-up link. isConnectorWakeupURL checks the fixed parts
 * first and then the query through queryItems, and connectorWakeupURL applies the same test to the
 * object of a notification. The order of the two query items does not matter.
 */
#include "connectors/ConnectorWakeupURL.h"

#include "connectors/ExchangeRules.h"

#include <QList>

#include <utility>

namespace tavlin {

namespace {

// Every item of the query, empty ones included (QUrlQuery drops a trailing empty one), with its
// name and value decoded.
QList<std::pair<QString, QString>> queryItems(const QUrl &url)
{
    QList<std::pair<QString, QString>> items;
    const QString query = url.query(QUrl::FullyEncoded);
    // Splitting comes before decoding, so an encoded "&" or "=" stays part of its name or value.
    // An item without "=" is a name with an empty value.
    for (const QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView name = equals < 0 ? item : item.left(equals);
        const QStringView value = equals < 0 ? QStringView() : item.mid(equals + 1);
        items.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return items;
}

} // namespace

bool isConnectorWakeupURL(const QUrl &url)
{
    // An "@" in the authority is a user or a password, even an empty one.
    if (!url.isValid() || url.scheme() != u"tavlin" || url.host() != u"connector" || !url.path().isEmpty() ||
        url.authority(QUrl::FullyEncoded).contains(u'@') || url.port() != -1 || url.hasFragment() ||
        !url.hasQuery())
        return false;
    const auto items = queryItems(url);
    if (items.size() != 2)
        return false;
    bool instance = false;
    bool job = false;
    for (const auto &[name, value] : items) {
        if (!isCanonicalLowercaseUUID(value))
            return false;
        // A repeated name fails the flag test and ends in the last branch, so two instance items
        // are refused like an unknown name.
        if (name == u"instance" && !instance)
            instance = true;
        else if (name == u"job" && !job)
            job = true;
        else
            return false;
    }
    return instance && job;
}

std::optional<QUrl> connectorWakeupURL(const QVariant &object)
{
    // QVariant would also convert a string to a QUrl, so the exact type is asked first.
    if (object.metaType() != QMetaType::fromType<QUrl>())
        return std::nullopt;
    QUrl url = object.toUrl();
    if (!isConnectorWakeupURL(url))
        return std::nullopt;
    return url;
}

const QString &connectorWakeupNotification()
{
    static const QString name = QStringLiteral("pro.tavlin.connectorWakeup.v1");
    return name;
}

} // namespace tavlin
