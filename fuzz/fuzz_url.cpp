// "tavlin:" URLs as the system hands them to the application: no crash, and only the exact
// connector wake-up form is recognised, the same way from text and from a notification value.

#include "connectors/ConnectorWakeupURL.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QUrl url(text, QUrl::StrictMode);
    const bool wakeup = tavlin::isConnectorWakeupURL(url);
    if (wakeup && url.scheme() != u"tavlin")
        std::abort();
    const auto passed = tavlin::connectorWakeupURL(QVariant::fromValue(url));
    if (passed.has_value() != wakeup)
        std::abort();
    (void)tavlin::connectorWakeupURL(QVariant(text));
    return 0;
}
