#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin {

// The file-system form of an absolute local file URL; none for anything else.
std::optional<QByteArray> localFilePath(const QUrl &url);

// The path with every symbolic link and "." or ".." resolved; none when it does not exist.
std::optional<QString> resolvingSymbolicLinks(const QString &path);

// Whether this process may read the path, by its effective identity.
bool isReadable(const QString &path);

// A file URL with its "." and ".." steps resolved, for comparing two file locations.
QUrl standardizedFileURL(const QUrl &url);

} // namespace tavlin
