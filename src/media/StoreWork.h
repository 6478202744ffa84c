#pragma once

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <mutex>
#include <utility>

namespace tavlin {

// Runs a store's blocking file work off the calling thread, one call at a time per store: the
// work gets the store's shared state with its `serial` mutex held.
template<class Shared, class Work> auto runSerialisedFileWork(std::shared_ptr<Shared> shared, Work work)
{
    return QtConcurrent::run([shared = std::move(shared), work = std::move(work)]() mutable {
        const std::lock_guard lock(shared->serial);
        return work(*shared);
    });
}

} // namespace tavlin
