#pragma once

#include <QCoro/QCoroTask>

namespace tavlin {

// A task that has already finished: what a function returning a task hands back when there is
// nothing to wait for.
QCoro::Task<void> finishedTask();

} // namespace tavlin
