#pragma once

#include <QStringView>

namespace tavlin {

// Where a project file stands in the service's processing.
enum class FileLifecycleStatus { pending, uploaded, processing, ready, degraded, failed, unknown };

// Exact, case-sensitive; "completed" reads as ready, any other text as unknown.
FileLifecycleStatus fileLifecycleStatus(QStringView serverValue);

} // namespace tavlin
