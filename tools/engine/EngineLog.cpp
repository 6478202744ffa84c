/*
 * Defines the logging category that the engine's qCDebug and qCWarning calls name.
 */
#include "EngineLog.h"

namespace tavlin::engine {

Q_LOGGING_CATEGORY(engineLog, "pro.tavlin.Tavlin.engine")

} // namespace tavlin::engine
