#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace tavlin {

namespace detail {

// The thread-safe part of a OneShot: settled at most once, from any thread. Waiting
// coroutines are resumed through their own thread's event loop, never inside settle().
class OneShotCore
{
public:
    OneShotCore() = default;
    OneShotCore(const OneShotCore &) = delete;
    OneShotCore &operator=(const OneShotCore &) = delete;

    bool isSettled() const;
    // Runs store under the lock unless already settled; returns whether this call settled.
    bool settle(const std::function<void()> &store);

private:
    friend class OneShotAwaiter;
    struct Waiter
    {
        std::coroutine_handle<> handle;
        QObject *context;
    };

    bool addWaiter(std::coroutine_handle<> handle, QObject *context);
    void removeWaiter(QObject *context);

    mutable std::mutex m_mutex;
    bool m_settled = false;
    std::vector<Waiter> m_waiters;
};

class OneShotAwaiter
{
public:
    explicit OneShotAwaiter(std::shared_ptr<OneShotCore> core);
    ~OneShotAwaiter();
    OneShotAwaiter(OneShotAwaiter &&) noexcept = default;
    OneShotAwaiter &operator=(OneShotAwaiter &&) = delete;

    bool await_ready() const;
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}

protected:
    std::shared_ptr<OneShotCore> m_core;

private:
    // Receives the queued resumption; deleting it drops a resumption still pending.
    std::unique_ptr<QObject> m_context;
};

} // namespace detail

// A value that is set once, from any thread, and awaited by coroutines. The first set() wins;
// later ones are dropped. Copies share the value.
template<class T> class OneShot
{
    struct State final : detail::OneShotCore
    {
        std::optional<T> value;
    };

public:
    OneShot() : m_state(std::make_shared<State>()) {}

    bool set(T value) const
    {
        State &state = *m_state;
        return state.settle([&] { state.value.emplace(std::move(value)); });
    }

    bool isSet() const { return m_state->isSettled(); }

    // co_await wait() yields the value, moved out: one consumer takes it.
    auto wait() const
    {
        struct Awaiter : detail::OneShotAwaiter
        {
            explicit Awaiter(std::shared_ptr<State> state) : OneShotAwaiter(std::move(state)) {}
            T await_resume() { return std::move(*static_cast<State &>(*m_core).value); }
        };
        return Awaiter(m_state);
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace tavlin
