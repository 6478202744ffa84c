#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavlin::fcp {

// The language the main application publishes in "ui.json" beside "connection.json" in the
// container's "FinalCutExchange" folder: "en" or "ru". Nothing when the container, the folder or
// either record is missing or doubtful, or when "ui.json" names another connection; the caller
// then keeps the language it has. Reads at most two files of at most 1024 bytes; never writes.
std::optional<QString> readPresentationLocale(const std::optional<QUrl> &container);

// The top-level JSON object of a small record named `name` in the open folder `directory`: a
// single-link regular file of 1 to 1024 bytes, read in one call without following a final
// symbolic link. Nothing when any of that fails.
std::optional<QJsonObject> readSmallJSONObject(int directory, const QString &name);

} // namespace tavlin::fcp
