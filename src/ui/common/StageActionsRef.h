#pragma once

#include <QObject>
#include <QPointer>

namespace tavlin {

// A stage's actions as its presenters hold them: reachable while the source they go with is alive
// (the application's and the tests' implement both in one object), gone once it is. A presenter asks
// at each call and does nothing when they are gone. Main thread.
template<class Actions> class StageActionsRef
{
public:
    StageActionsRef() = default;
    StageActionsRef(QObject &source, Actions &actions) : m_source(&source), m_actions(&actions) {}

    Actions *get() const { return m_source ? m_actions : nullptr; }
    // Whether actions were given at all, reachable or not.
    bool isBound() const { return m_actions != nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    // Calls the member with the arguments while the actions are reachable.
    template<class Member, class... Args> void call(Member member, Args &&...args) const
    {
        if (Actions *actions = get())
            (actions->*member)(std::forward<Args>(args)...);
    }

private:
    QPointer<QObject> m_source;
    Actions *m_actions = nullptr;
};

} // namespace tavlin
