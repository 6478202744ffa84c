#pragma once

#include "core/Cancellation.h"
#include "media/LocalMediaResolutionError.h"

#include <optional>
#include <variant>

namespace tavlin {

// A local media failure or the end of a cancelled task, which is never turned into a state.
struct LocalMediaFailure
{
    std::variant<LocalMediaResolutionError, Cancelled> value;

    LocalMediaFailure(LocalMediaResolutionError error) : value(error) {}
    LocalMediaFailure(Cancelled) : value(Cancelled{}) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    std::optional<LocalMediaResolutionError> error() const
    {
        if (const auto *error = std::get_if<LocalMediaResolutionError>(&value))
            return *error;
        return std::nullopt;
    }

    bool operator==(const LocalMediaFailure &) const = default;
};

} // namespace tavlin
