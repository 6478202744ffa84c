#pragma once

#include <QUrl>

#include <optional>

// Kept apart with no dependency beyond Qt Core and the build settings: the companion
// application compiles this file in.
namespace tavlin::fcp {

// The application-group container that the extension shares with the main application:
// "<GenericDataLocation>/<team id>.pro.tavlin.Connectors" as a local file location; nothing in a
// build without a team identifier or when the platform reports no data location. Touches nothing
// on disk.
std::optional<QUrl> sharedContainerURL();

} // namespace tavlin::fcp
