#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace tavlin {

// How far a long piece of work has come: `done` of `total` units of its own (bytes, sources,
// entries); a total of 0 when it is not known.
struct WorkAmount
{
    std::int64_t done = 0;
    std::int64_t total = 0;

    bool operator==(const WorkAmount &) const = default;
};

// Where a long piece of work says that it has moved on. Copies share the listener; callable from
// any thread, as often as the work likes; a default-made one tells nobody.
class WorkProgress
{
public:
    using Listener = std::function<void(WorkAmount)>;

    WorkProgress() = default;
    explicit WorkProgress(Listener listener)
        : m_listener(listener ? std::make_shared<const Listener>(std::move(listener)) : nullptr)
    {
    }

    void report(WorkAmount amount = {}) const
    {
        if (m_listener)
            (*m_listener)(amount);
    }
    explicit operator bool() const { return m_listener != nullptr; }

private:
    std::shared_ptr<const Listener> m_listener;
};

// The closure of a long operation that takes its progress reporter just before its stop token.
// A closure written without the reporter fits as well and reports nothing, so one of the older
// shape needs no change; either call form works.
template<class Signature> class ProgressingClosure;

template<class R, class... Args> class ProgressingClosure<R(Args...)>
{
public:
    ProgressingClosure() = default;
    ProgressingClosure(std::nullptr_t) {}

    template<class F>
    requires std::is_invocable_r_v<R, F &, Args..., WorkProgress, std::stop_token> ProgressingClosure(F f)
        : m_call(std::move(f))
    {
    }

    template<class F>
    requires(!std::is_invocable_r_v<R, F &, Args..., WorkProgress, std::stop_token> &&
             std::is_invocable_r_v<R, F &, Args..., std::stop_token>) ProgressingClosure(F f)
        : m_call([f = std::move(f)](Args... args, WorkProgress, std::stop_token stop) mutable -> R {
              return f(std::move(args)..., std::move(stop));
          })
    {
    }

    explicit operator bool() const { return bool(m_call); }

    R operator()(Args... args, WorkProgress progress, std::stop_token stop) const
    {
        return m_call(std::move(args)..., std::move(progress), std::move(stop));
    }
    R operator()(Args... args, std::stop_token stop) const
    {
        return m_call(std::move(args)..., WorkProgress(), std::move(stop));
    }

private:
    std::function<R(Args..., WorkProgress, std::stop_token)> m_call;
};

} // namespace tavlin
