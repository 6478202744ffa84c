#pragma once

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <utility>

namespace tavlin {

// A timeline summary step's place in the order the steps of a timeline choice apply in: the step
// waits for the one started before it (before()), and the next one may go once this one ends,
// however it ends (the turn is given on when the step's frame lets go of it).
class TimelineSummaryTurn
{
public:
    // tail is the end of the order; this turn becomes it.
    explicit TimelineSummaryTurn(QFuture<void> &tail) : m_done(std::make_shared<QPromise<void>>())
    {
        m_done->start();
        m_before = std::exchange(tail, m_done->future());
    }
    TimelineSummaryTurn(TimelineSummaryTurn &&) = default;
    TimelineSummaryTurn &operator=(TimelineSummaryTurn &&) = default;
    TimelineSummaryTurn(const TimelineSummaryTurn &) = delete;
    TimelineSummaryTurn &operator=(const TimelineSummaryTurn &) = delete;
    ~TimelineSummaryTurn()
    {
        if (m_done)
            m_done->finish();
    }

    // Whether a step started before this one is still running.
    bool mustWait() const { return m_before.isValid() && !m_before.isFinished(); }
    // Ends once the step started before this one has ended; at once when it has.
    QCoro::Task<void> earlierStepsEnded() const
    {
        // Named before it is awaited: GCC 12 destroys a temporary inside a co_await twice.
        QFuture<void> before = m_before;
        if (before.isValid() && !before.isFinished())
            co_await before;
    }

private:
    std::shared_ptr<QPromise<void>> m_done;
    QFuture<void> m_before;
};

} // namespace tavlin
