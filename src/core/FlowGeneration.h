#pragma once

#include "core/TaskLauncher.h"

#include <cstdint>
#include <functional>
#include <stop_token>

namespace tavlin {

// Counts the runs of one flow; a run's result is applied only while its generation is
// current. Main thread only.
class FlowGeneration
{
public:
    using Value = std::uint64_t;

    Value advance() { return ++m_current; }
    Value current() const { return m_current; }
    bool isCurrent(Value generation) const { return generation == m_current; }

private:
    Value m_current = 0;
};

// One flow's running task and generation. Starting cancels the previous run; cancelling
// also advances the generation, so a late result of a stopped run is never current. The
// slot cancels its task when destroyed. Main thread only.
class FlowSlot
{
public:
    using Body = std::function<QCoro::Task<void>(std::stop_token, FlowGeneration::Value)>;

    FlowSlot() = default;
    ~FlowSlot();
    FlowSlot(const FlowSlot &) = delete;
    FlowSlot &operator=(const FlowSlot &) = delete;

    // Returns the generation of the new run, which the body also receives.
    FlowGeneration::Value start(const char *name, Body body);
    void cancel();

    bool isCurrent(FlowGeneration::Value generation) const { return m_generation.isCurrent(generation); }
    FlowGeneration::Value generation() const { return m_generation.current(); }
    bool isRunning() const { return !m_task.isFinished(); }
    const TaskHandle &task() const { return m_task; }

private:
    FlowGeneration m_generation;
    TaskHandle m_task;
};

} // namespace tavlin
