#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin {

// What the installer found for one editor.
struct LocalConnectorHostInstallation
{
    std::optional<QUrl> application;         // none when the editor was not found
    std::optional<QString> version;          // the editor's own version
    std::optional<QString> installedVersion; // our connector already installed (Resolve, Final Cut)
    std::optional<QString> requirement;      // what the editor lacks before a connector can be installed

    bool operator==(const LocalConnectorHostInstallation &) const = default;
};

} // namespace tavlin
