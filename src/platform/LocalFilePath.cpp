#include "platform/LocalFilePath.h"

#include <QDir>
#include <QFile>

namespace tavlin {

std::optional<QByteArray> localFilePath(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QFile::encodeName(path);
}

} // namespace tavlin
