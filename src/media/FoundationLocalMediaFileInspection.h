#pragma once

#include "media/LocalMediaFileInspection.h"

#include <QString>
#include <QStringView>

namespace tavlin {

// The file checks on the local file system. Symbolic links are never followed in the last
// component, and a folder whose name carries a bundle extension counts as a package.
class FoundationLocalMediaFileInspection final : public LocalMediaFileInspection
{
public:
    std::optional<QUrl> readableRegularFile(const QUrl &url) const override;
    std::optional<QUrl> containedRegularFile(const QUrl &candidate, const QUrl &root) const override;

    // Whether a folder of this name is presented as one file (".app", ".fcpbundle", ...).
    static bool isPackageName(QStringView name);
    // The file URL of an absolute path; leading repeated slashes name the same path.
    static QUrl fileURLFromPath(const QString &path);
    // Empty and "." components dropped and ".." applied, without touching the disk; a URL that
    // is not a file URL or has no absolute path is returned as it is.
    static QUrl standardizedFileURL(const QUrl &url);
    // The path of a file URL on this machine (no host, or "localhost"), when it is absolute.
    static std::optional<QString> localPath(const QUrl &url);
};

} // namespace tavlin
