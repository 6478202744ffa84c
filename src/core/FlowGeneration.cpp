/*
 * Runs one flow at a time: a start or cancel stops the held task and moves the generation on, so
 * older results no longer match.
 */
#include "core/FlowGeneration.h"

namespace tavlin {

FlowSlot::~FlowSlot()
{
    m_task.cancel();
}

FlowGeneration::Value FlowSlot::start(const char *name, Body body)
{
    m_task.cancel();
    const FlowGeneration::Value generation = m_generation.advance();
    m_task = launchTask(name, [body = std::move(body), generation](std::stop_token stop) {
        return body(std::move(stop), generation);
    });
    return generation;
}

void FlowSlot::cancel()
{
    m_task.cancel();
    m_generation.advance();
}

} // namespace tavlin
