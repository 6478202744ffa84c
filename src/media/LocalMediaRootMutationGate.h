#pragma once

#include "core/OneShot.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <mutex>

namespace tavlin {

// One asynchronous lock around every read and change of the media-root list, served first in,
// first out; the same rules as the publication gate, without a key.
class LocalMediaRootMutationGate
{
public:
    LocalMediaRootMutationGate() = default;
    LocalMediaRootMutationGate(const LocalMediaRootMutationGate &) = delete;
    LocalMediaRootMutationGate &operator=(const LocalMediaRootMutationGate &) = delete;

    QCoro::Task<void> acquire();
    void release();

    bool isLocked() const;
    qsizetype waiterCount() const;

private:
    mutable std::mutex m_mutex;
    bool m_isLocked = false;
    std::deque<OneShot<bool>> m_waiters;
};

} // namespace tavlin
