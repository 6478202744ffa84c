#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin {

// The absolute path a file URL names on this machine: a URL without a host or with the host
// "localhost" (as "file://localhost/…" and "file:///…" name the same file), its percent escapes
// decoded; none for any other host, a relative path or anything but a file URL.
std::optional<QString> localPathOfFileURL(const QUrl &url);

// The file-system form of an absolute local file URL; none for anything else.
std::optional<QByteArray> localFilePath(const QUrl &url);

// The path with every symbolic link and "." or ".." resolved; none when it does not exist.
std::optional<QString> resolvingSymbolicLinks(const QString &path);

// Whether this process may read the path, by its effective identity.
bool isReadable(const QString &path);

// A file URL with its "." and ".." steps resolved, for comparing two file locations.
QUrl standardizedFileURL(const QUrl &url);

} // namespace tavlin
