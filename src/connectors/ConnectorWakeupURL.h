#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace tavlin {

// The URL with which an editor panel wakes the application:
// tavlin://connector?instance=<UUID>&job=<UUID>, both UUIDs in canonical lower case.
bool isConnectorWakeupURL(const QUrl &url);

// The object of a wake-up notification as its observer must take it: a URL that passes
// isConnectorWakeupURL; anything else is ignored.
std::optional<QUrl> connectorWakeupURL(const QVariant &object);

// The in-process notification that carries an accepted wake-up URL to the main window.
const QString &connectorWakeupNotification();

} // namespace tavlin
