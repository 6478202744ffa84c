/*
 * Converts file URLs to text or byte paths and asks the file system about paths. localFilePath
 * builds on localPathOfFileURL, so both accept the same URLs.
 */
#include "platform/LocalFilePath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

std::optional<QString> localPathOfFileURL(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    // toLocalFile() would give "//localhost/…" for a URL that names its host.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Percent escapes are decoded: "/my%20file" becomes "/my file".
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

std::optional<QByteArray> localFilePath(const QUrl &url)
{
    const auto path = localPathOfFileURL(url);
    if (!path)
        return std::nullopt;
    return QFile::encodeName(*path);
}

std::optional<QString> resolvingSymbolicLinks(const QString &path)
{
    // Needs an existing path: realpath returns null when a component is missing, and the result is
    // then none.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(QFile::encodeName(path).constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

bool isReadable(const QString &path)
{
    // AT_EACCESS tests with the effective user and group ids, not the real ones.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

QUrl standardizedFileURL(const QUrl &url)
{
    // Works on the text alone: "/a/../b" becomes "/b" even if "a" is a symbolic link.
    return url.adjusted(QUrl::NormalizePathSegments);
}

} // namespace tavlin
