#pragma once

#include "core/Cancellation.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/StopSignal.h"
#include "core/TimeoutRace.h"
#include "core/WorkProgress.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace tavlin::test {

// Time that moves only when a test moves it, and timers that end by it: a slow machine played in a
// few event-loop turns, with no real wait and no reading of a real clock.
class VirtualClock
{
public:
    std::chrono::seconds now() const { return m_state->now; }
    // How many timers have started so far.
    int timersStarted() const { return m_state->started; }
    // Whether a test has asked for this clock's timers; until then others run in their place.
    bool armed() const { return m_state->armed; }
    void arm() const { m_state->armed = true; }

    // Moves time on; every timer whose time has come ends (its waiter resumes on a later turn).
    void advance(std::chrono::seconds by) const
    {
        State &state = *m_state;
        state.now += by;
        std::erase_if(state.waiting, [&state](const Waiter &waiter) {
            if (waiter.at > state.now)
                return false;
            waiter.ended.set(true);
            return true;
        });
    }

    // A timer that ends `length` after it starts, or fails with `cancelled` when stopped first.
    TimeoutBody timer(std::chrono::seconds length) const
    {
        return
            [state = m_state, length](std::stop_token stop) { return wait(state, length, std::move(stop)); };
    }

    // A long step of local work: `steps` times, `each` passes and then it reports that it moved on;
    // then it answers.
    template<class T>
    std::function<QCoro::Task<T>(WorkProgress, std::stop_token)>
    progressing(int steps, std::chrono::seconds each, std::function<QCoro::Task<T>()> answer) const
    {
        return [clock = *this, steps, each, answer](WorkProgress progress, std::stop_token stop) {
            return work<T>(clock, steps, each, answer, std::move(progress), std::move(stop));
        };
    }

private:
    struct Waiter
    {
        std::chrono::seconds at;
        OneShot<bool> ended;
    };
    struct State
    {
        std::chrono::seconds now{0};
        std::vector<Waiter> waiting;
        int started = 0;
        bool armed = false;
    };

    static QCoro::Task<Cancellable<void>> wait(std::shared_ptr<State> state, std::chrono::seconds length,
                                               std::stop_token stop)
    {
        if (stop.stop_requested())
            co_return std::unexpected(cancelled);
        ++state->started;
        OneShot<bool> ended;
        state->waiting.push_back({state->now + length, ended});
        StopSignal stopSignal(stop);
        QObject::connect(&stopSignal, &StopSignal::stopRequested, &stopSignal, [ended] { ended.set(false); });
        if (co_await ended.wait())
            co_return Cancellable<void>();
        co_return std::unexpected(cancelled);
    }

    template<class T>
    static QCoro::Task<T> work(VirtualClock clock, int steps, std::chrono::seconds each,
                               std::function<QCoro::Task<T>()> answer, WorkProgress progress,
                               std::stop_token stop)
    {
        using namespace std::chrono_literals;
        for (int step = 1; step <= steps && !stop.stop_requested(); ++step) {
            clock.advance(each);
            const int timers = clock.timersStarted();
            progress.report({step, steps});
            // Time moves on once a time-out that follows the work has begun again after the report
            // (a few turns), or when none does.
            for (int turn = 0; turn < 100 && clock.timersStarted() == timers && !stop.stop_requested();
                 ++turn)
                co_await sleepFor(0ms, stop);
        }
        co_return co_await answer();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tavlin::test
