#pragma once

#include "core/Expected.h"

#include <expected>

namespace tavlin {

// The one error value of every flow that ends because its task was cancelled.
struct Cancelled
{
    friend constexpr bool operator==(Cancelled, Cancelled) = default;
};

inline constexpr Cancelled cancelled{};

template<class T> using Cancellable = std::expected<T, Cancelled>;

} // namespace tavlin
