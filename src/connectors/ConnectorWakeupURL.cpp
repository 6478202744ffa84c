#include "connectors/ConnectorWakeupURL.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace tavlin {

namespace {

bool isCanonicalLowerCaseUUID(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

bool isConnectorWakeupURL(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != u"tavlin" || url.host() != u"connector" || !url.path().isEmpty()
        || !url.userInfo().isEmpty() || url.port() != -1 || url.hasFragment() || !url.hasQuery())
        return false;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.size() != 2)
        return false;
    bool instance = false;
    bool job = false;
    for (const auto &[name, value] : items) {
        if (!isCanonicalLowerCaseUUID(value))
            return false;
        if (name == u"instance" && !instance)
            instance = true;
        else if (name == u"job" && !job)
            job = true;
        else
            return false;
    }
    return instance && job;
}

const QString &connectorWakeupNotification()
{
    static const QString name = QStringLiteral("pro.tavlin.connectorWakeup.v1");
    return name;
}

} // namespace tavlin
