#pragma once

#include "core/Cancellation.h"
#include "core/LinkedStopSource.h"
#include "core/TaskLauncher.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace tavlin {

namespace detail {

// Children started under one stop source linked to the parent, awaited together.
class JoinGroup
{
public:
    explicit JoinGroup(const std::stop_token &parent);

    void launch(TaskBody child);
    // Waits for every child, then rethrows the first exception a child threw.
    QCoro::Task<void> waitAll();
    bool isStopRequested() const { return m_stop.stop_requested(); }

private:
    struct Failure
    {
        std::mutex mutex;
        std::exception_ptr first;
    };

    static QCoro::Task<void> runChild(std::shared_ptr<Failure> failure, TaskBody child, std::stop_token stop);

    LinkedStopSource m_stop;
    std::shared_ptr<Failure> m_failure = std::make_shared<Failure>();
    std::vector<TaskHandle> m_children;
};

template<class T>
QCoro::Task<void> storeChildResult(std::shared_ptr<std::vector<std::optional<T>>> results, std::size_t index,
                                   std::function<QCoro::Task<T>(std::stop_token)> child, std::stop_token stop)
{
    auto result = co_await child(std::move(stop));
    (*results)[index].emplace(std::move(result));
}

} // namespace detail

// Runs the children concurrently and waits for all of them; returns their results in the
// children's order. A child's failure (an error value or an exception) does not stop its
// siblings; the first exception is rethrown once all have ended. Stopping the parent stops
// every child; the join still waits for them all and then fails with `cancelled`.
template<class T>
QCoro::Task<Cancellable<std::vector<T>>>
joinAll(std::stop_token parent, std::vector<std::function<QCoro::Task<T>(std::stop_token)>> children)
{
    auto results = std::make_shared<std::vector<std::optional<T>>>(children.size());
    detail::JoinGroup group(parent);
    for (std::size_t index = 0; index < children.size(); ++index) {
        group.launch([results, index, child = std::move(children[index])](std::stop_token stop) {
            return detail::storeChildResult<T>(results, index, child, std::move(stop));
        });
    }
    co_await group.waitAll();

    // A child stopped before it started has no result; only a parent's stop does that.
    if (group.isStopRequested())
        co_return std::unexpected(cancelled);
    std::vector<T> collected;
    collected.reserve(results->size());
    for (std::optional<T> &result : *results)
        collected.push_back(std::move(*result));
    co_return collected;
}

} // namespace tavlin
