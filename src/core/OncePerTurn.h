#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tavlin {

// Runs a function once on the next turn of the context's event loop, however often it was asked
// for during this one, so that an owner re-reads its sources once for a burst of their changes.
// Nothing runs once the context or this object is gone. Main thread.
class OncePerTurn
{
public:
    OncePerTurn(QObject *context, std::function<void()> run);
    OncePerTurn(const OncePerTurn &) = delete;
    OncePerTurn &operator=(const OncePerTurn &) = delete;

    // Asks for a run on the next turn; a run already asked for covers this request.
    void request();
    // The owner has just re-read its sources itself: a run asked for earlier is no longer needed.
    void markRun() { m_state->isPending = false; }
    bool isPending() const { return m_state->isPending; }

private:
    struct State
    {
        std::function<void()> run;
        bool isPending = false;
    };

    QPointer<QObject> m_context;
    std::shared_ptr<State> m_state;
};

} // namespace tavlin
