/*
 * Each child runs in a wrapper that records the earliest exception caught, and waitAll() rethrows
 * it after the last child has ended.
 */
#include "core/Join.h"

namespace tavlin::detail {

JoinGroup::JoinGroup(const std::stop_token &parent) : m_stop(parent)
{
}

// Parameters are taken by value so that they live in the coroutine's frame while it is suspended;
// the shared failure record can thus outlive the group.
QCoro::Task<void> JoinGroup::runChild(std::shared_ptr<Failure> failure, TaskBody child, std::stop_token stop)
{
    try {
        co_await child(std::move(stop));
    } catch (...) {
        std::lock_guard lock(failure->mutex);
        if (!failure->first)
            failure->first = std::current_exception();
    }
}

void JoinGroup::launch(TaskBody child)
{
    m_children.push_back(launchTask(
        "join.child",
        [failure = m_failure, child = std::move(child)](std::stop_token stop) {
            return runChild(failure, child, std::move(stop));
        },
        m_stop));
}

QCoro::Task<void> JoinGroup::waitAll()
{
    for (const TaskHandle &child : m_children)
        co_await child.waitForFinished();
    std::exception_ptr first;
    {
        std::lock_guard lock(m_failure->mutex);
        first = m_failure->first;
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace tavlin::detail
