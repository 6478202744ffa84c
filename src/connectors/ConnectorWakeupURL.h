#pragma once

#include <QString>
#include <QUrl>

namespace tavlin {

// The URL with which an editor panel wakes the application:
// tavlin://connector?instance=<UUID>&job=<UUID>, both UUIDs in canonical lower case.
bool isConnectorWakeupURL(const QUrl &url);

// The in-process notification that carries an accepted wake-up URL to the main window.
const QString &connectorWakeupNotification();

} // namespace tavlin
