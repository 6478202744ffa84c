#pragma once

#include <QLoggingCategory>

namespace tavlin::engine {

// Everything the engine logs goes to standard error; standard output carries only protocol lines.
Q_DECLARE_LOGGING_CATEGORY(engineLog)

} // namespace tavlin::engine
