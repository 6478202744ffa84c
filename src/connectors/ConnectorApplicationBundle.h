#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin {

// An installed application as the connector installer sees it. Two forms open as one:
// - a desktop entry ("<id>.desktop"): the identifier is the desktop-entry id, the package type
//   "APPL" for "Type=Application", the executable the entry's TryExec or the program of its Exec
//   line (a bare name is looked up on PATH), and the program's folder its "Path" or else the
//   executable's folder (the folder above it when that is named "bin");
// - a program folder: the folder itself is the program's folder.
// In both, the program folder's "Info.plist" (binary or XML property list) supplies
// "CFBundleShortVersionString"; for a program folder it also supplies "CFBundleIdentifier",
// "CFBundlePackageType" and "CFBundleExecutable" (a path inside the folder).
struct ConnectorApplicationBundle
{
    std::optional<QString> identifier;
    std::optional<QString> packageType;
    std::optional<QString> executable; // absolute path
    std::optional<QString> shortVersion;
    std::optional<QString> programFolder;

    bool operator==(const ConnectorApplicationBundle &) const = default;

    // None when the URL is neither form, or a program folder has no readable "Info.plist".
    static std::optional<ConnectorApplicationBundle> open(const QUrl &url);
};

// Whether the path is a directory, not reached through a symbolic link at its last component.
// The path of relative inside a local folder URL, "." and ".." resolved.
QString childPath(const QUrl &folder, QStringView relative);
bool isRealDirectory(const QString &path);
// Whether the path is a regular file, not a symbolic link.
bool isRegularFileNotLink(const QString &path);
// The whole file, opened without following a symbolic link; none when it is not a regular file,
// cannot be read or holds more than maxBytes.
std::optional<QByteArray> readFileNoFollow(const QString &path, qint64 maxBytes);

} // namespace tavlin
