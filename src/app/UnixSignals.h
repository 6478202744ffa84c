#pragma once

#include <QObject>

namespace tavlin {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly QCoreApplication::quit() on the main thread.
void quitOnTerminationSignals();

} // namespace tavlin
