#pragma once

// Include wherever a QCoro::Task yields std::expected<T, E> with E in namespace tavlin.
//
// GCC 12's std::expected has an unconstrained heterogeneous operator== that ADL drags into
// QCoro's `handle != nullptr` checks when the task's value type is, for example,
// std::expected<QByteArray, E>; its exception specification then depends on itself and the
// build fails. This exact overload is found through E's namespace and wins.

#include <coroutine>
#include <cstddef>
#include <expected>

namespace tavlin {

template<typename Promise>
constexpr bool operator==(std::coroutine_handle<Promise> handle, std::nullptr_t) noexcept
{
    return !handle;
}

} // namespace tavlin
