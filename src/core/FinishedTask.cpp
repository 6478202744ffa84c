/*
 * Gives callers a task from a coroutine that awaits nothing.
 */
#include "core/FinishedTask.h"

namespace tavlin {

QCoro::Task<void> finishedTask()
{
    co_return;
}

} // namespace tavlin
