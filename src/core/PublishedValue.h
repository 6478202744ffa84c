#pragma once

#include <concepts>
#include <optional>
#include <utility>

namespace tavlin {

// A published property's value as its bindings last heard of it. update() takes the current value
// and says whether the property's notify signal is due: when the value differs, the first time, and
// always for a type that cannot be compared.
template<class T> class PublishedValue
{
public:
    template<class U> bool update(U &&value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value && *m_value == value)
                return false;
            m_value.emplace(std::forward<U>(value));
        }
        return true;
    }

    // Takes a value that its bindings heard of from a signal emitted elsewhere, so that update() does
    // not tell them again.
    template<class U> void hold(U &&value)
    {
        if constexpr (std::equality_comparable<T>)
            m_value.emplace(std::forward<U>(value));
    }

private:
    std::optional<T> m_value;
};

} // namespace tavlin
