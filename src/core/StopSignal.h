#pragma once

#include <QObject>

#include <memory>
#include <stop_token>

namespace tavlin {

// Turns a stop request into stopRequested(), always queued to this object's thread: the
// request may come from any thread, from inside request_stop(). Emitted at most once, also
// when the token was stopped before construction. Destroying the object before or while
// the token fires is safe: no signal is emitted after destruction.
class StopSignal : public QObject
{
    Q_OBJECT

public:
    explicit StopSignal(std::stop_token token, QObject *parent = nullptr);

    bool isStopRequested() const { return m_token.stop_requested(); }

Q_SIGNALS:
    void stopRequested();

private:
    struct Forward
    {
        StopSignal *target;
        void operator()() const noexcept;
    };

    std::stop_token m_token;
    // Destroyed before the QObject base: waits for a callback running on another thread,
    // and the base's destructor then discards the event that callback may have posted.
    std::unique_ptr<std::stop_callback<Forward>> m_callback;
};

} // namespace tavlin
