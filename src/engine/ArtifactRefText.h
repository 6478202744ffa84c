#pragma once

#include "engine/ArtifactRef.h"

#include <QStringView>

#include <optional>

namespace tavlin {

// Reads "asset://<UUID>" or "artifact://<path>"; any other text names nothing.
std::optional<ArtifactRef> artifactRefFromText(QStringView text);
// Writes an asset's UUID in lower case, an artifact's path as it is.
QString artifactRefText(const ArtifactRef &ref);
// A UUID in the 36-character form with hyphens, either letter case.
std::optional<QUuid> canonicalUuid(QStringView text);

} // namespace tavlin
