#pragma once

#include "connectors/LocalConnectorExchange.h"

#include <QString>

namespace tavlin {

// The English text of a job-file failure, as the workspace shows it: the exchange's own text for
// its cases, the reader's or the file system's description for the others.
QString description(const LocalConnectorJobError &error);

} // namespace tavlin
