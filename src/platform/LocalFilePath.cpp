#include "platform/LocalFilePath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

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

std::optional<QString> resolvingSymbolicLinks(const QString &path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(QFile::encodeName(path).constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

bool isReadable(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

QUrl standardizedFileURL(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments);
}

} // namespace tavlin
