#pragma once

#include "core/OncePerTurn.h"

#include <QObject>

#include <functional>

namespace tavlin {

// An owner's evaluation of its sources that never runs inside itself. Asked for outside a pass, it
// runs once on the next turn of the event loop, however often it was asked for during this one;
// asked for during a pass (a handler's own write announcing a change), it sends the running pass
// round once more instead of nesting a second one. Main thread.
class SettlingPass
{
public:
    // evaluate is the owner's evaluation, which calls run() with its pass.
    SettlingPass(QObject *context, std::function<void()> evaluate);
    SettlingPass(const SettlingPass &) = delete;
    SettlingPass &operator=(const SettlingPass &) = delete;

    // Asks for an evaluation; nothing once retired.
    void request();

    // The evaluation, now. Called during a pass it only sends that pass round again and returns
    // false. Otherwise it covers the run asked for on the next turn and, unless proceed says no,
    // runs step until no request came in during it and returns true.
    bool run(const std::function<void()> &step, const std::function<bool()> &proceed = {});

    // The owner evaluates nothing more: requests are dropped and a run asked for earlier is cleared.
    // Whether a retired owner still evaluates when called directly is the owner's to decide.
    void retire();
    bool isRetired() const { return m_retired; }
    bool isRunning() const { return m_running; }
    bool isPending() const { return m_turn.isPending(); }

private:
    OncePerTurn m_turn;
    bool m_running = false;
    bool m_again = false;
    bool m_retired = false;
};

} // namespace tavlin
