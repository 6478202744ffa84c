// The update feed on arbitrary documents and the version comparison on arbitrary texts: no
// crash, no announcement without a valid signature, and an order that does not contradict itself.

#include "app/updates/UpdateFeed.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray feed(reinterpret_cast<const char *>(data), qsizetype(size));
    // A valid key that signed none of the inputs: every announcement must be refused.
    const QString key = QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    if (tavlin::readUpdateFeed(feed, key))
        std::abort();
    (void)tavlin::readUpdateFeed(feed, QString::fromUtf8(feed));
    (void)tavlin::decodeUpdatePublicKey(QString::fromUtf8(feed));

    const qsizetype split = feed.indexOf('\n');
    if (split >= 0) {
        const QString a = QString::fromUtf8(feed.left(split));
        const QString b = QString::fromUtf8(feed.mid(split + 1));
        if (tavlin::isNewerVersion(a, b) && tavlin::isNewerVersion(b, a))
            std::abort();
        if (tavlin::isNewerVersion(a, a))
            std::abort();
    }
    return 0;
}
