#pragma once

#include "core/Cancellation.h"

#include <optional>
#include <variant>

namespace tavlin {

// Why the attached timeline's source could not be kept or opened again.
enum class TimelineLocatorRederivationError {
    bookmarkMissing,
    bookmarkStale,
    accessDenied,
    sourceUnavailable,
    persistenceFailed,
};

// A re-derivation failure or the end of a cancelled task, which is never turned into a state.
struct TimelineLocatorRederivationFailure
{
    std::variant<TimelineLocatorRederivationError, Cancelled> value;

    TimelineLocatorRederivationFailure(TimelineLocatorRederivationError error) : value(error) {}
    TimelineLocatorRederivationFailure(Cancelled) : value(Cancelled{}) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    std::optional<TimelineLocatorRederivationError> error() const
    {
        if (const auto *error = std::get_if<TimelineLocatorRederivationError>(&value))
            return *error;
        return std::nullopt;
    }

    bool operator==(const TimelineLocatorRederivationFailure &) const = default;
};

// Why local locators could not be put back into a timeline.
enum class TimelineLocatorRehydrationError {
    invalidXML,
    unknownAssetID,
    invalidLocatorMapping,
};

} // namespace tavlin
