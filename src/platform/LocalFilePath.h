#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace tavlin {

// The file-system form of an absolute local file URL; none for anything else.
std::optional<QByteArray> localFilePath(const QUrl &url);

} // namespace tavlin
