/*
 * Runs an owner's evaluation until it settles, folding requests made meanwhile into another round
 * of the same loop.
 */
#include "core/SettlingPass.h"

namespace tavlin {

SettlingPass::SettlingPass(QObject *context, std::function<void()> evaluate)
    : m_turn(context, std::move(evaluate))
{
}

void SettlingPass::request()
{
    if (m_retired)
        return;
    if (m_running)
        m_again = true;
    else
        m_turn.request();
}

bool SettlingPass::run(const std::function<void()> &step, const std::function<bool()> &proceed)
{
    if (m_running) {
        m_again = true;
        return false;
    }
    // Comes before proceed, so a refused run also uses up the pending request.
    m_turn.markRun();
    if (proceed && !proceed())
        return false;
    m_running = true;
    do {
        // Cleared before step, so a request made during step survives to the loop test.
        m_again = false;
        step();
    } while (m_again);
    m_running = false;
    return true;
}

void SettlingPass::retire()
{
    m_retired = true;
    m_turn.markRun();
}

} // namespace tavlin
