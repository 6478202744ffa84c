/*
 * A pending flag shared with the queued call folds repeated requests into a single run; the call
 * holds a weak pointer, so it does not keep the owner's state alive.
 */
#include "core/OncePerTurn.h"

#include <QMetaObject>

namespace tavlin {

OncePerTurn::OncePerTurn(QObject *context, std::function<void()> run)
    : m_context(context), m_state(std::make_shared<State>(State{std::move(run)}))
{
}

void OncePerTurn::request()
{
    if (m_state->isPending || !m_context)
        return;
    m_state->isPending = true;
    QMetaObject::invokeMethod(
        m_context,
        [weak = std::weak_ptr<State>(m_state)] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || !state->isPending)
                return;
            // Cleared first so that run() can itself request another turn.
            state->isPending = false;
            state->run(); // may end the owner: the state outlives the call
        },
        Qt::QueuedConnection);
}

} // namespace tavlin
