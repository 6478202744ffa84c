#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tavlin::test {

// Leaves evidence when a road stands still. Every step of the road waits within a bound, so a
// step that neither arrives nor fails in its bound, or a road where no step begins, means the main
// thread is held outside its event loop. A thread of the watch's own then writes, once per stall,
// the test row, the step it is on, the steps before it and every thread's state and stack, so a
// run that is stopped later has said where it stood.
class RoadStallWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(const std::string &report)>;

    using Stacks = std::function<std::string()>;

    // A stall is reported after `after` with no step beginning or ending, plus the bound of the
    // step under way, with what stacks gives (threadStacks by default). The report goes to sink,
    // or to standard error without one.
    explicit RoadStallWatch(std::chrono::milliseconds after, Sink sink = {}, Stacks stacks = {});
    ~RoadStallWatch();
    RoadStallWatch(const RoadStallWatch &) = delete;
    RoadStallWatch &operator=(const RoadStallWatch &) = delete;

    // A step begins that should end within bound; what says what its failure would report.
    void begin(const QString &what, std::chrono::milliseconds bound);
    void end();

    // The watch of the road steps: TAVLIN_ROAD_STALL_SECONDS after, 120 by default; 0 turns it off,
    // and then this is null.
    static RoadStallWatch *road();

    // Marks a step of the road's watch, if there is one, for the lifetime of the object.
    class Step
    {
    public:
        Step(const QString &what, std::chrono::milliseconds bound);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
    };

private:
    struct Entry
    {
        std::string what;
        std::string row;
        Clock::time_point begun;
        Clock::time_point ended;
        std::chrono::milliseconds bound{};
        bool open = false;
    };

    void watch(std::stop_token stop);
    std::string report(Clock::time_point now) const;

    const std::chrono::milliseconds m_after;
    const Sink m_sink;
    const Stacks m_stacks;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Entry> m_steps; // the latest last
    Clock::time_point m_moved;
    bool m_reported = false;
    std::jthread m_thread;
};

// The state, kernel wait and stack of every thread of this process; the stacks come from gdb when
// it is installed.
std::string threadStacks();

} // namespace tavlin::test
