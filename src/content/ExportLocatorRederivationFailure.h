#pragma once

#include "core/Cancellation.h"
#include "media/TimelineLocatorRederivationError.h"

#include <variant>

namespace tavlin {

// Why an export's document did not get its local media locators back: the source could not be
// opened again, the work was cancelled or went stale, or the document could not be rewritten.
struct ExportLocatorRederivationFailure
{
    std::variant<TimelineLocatorRederivationError, Cancelled, TimelineLocatorRehydrationError> value;

    ExportLocatorRederivationFailure(TimelineLocatorRederivationError error) : value(error) {}
    ExportLocatorRederivationFailure(Cancelled) : value(Cancelled{}) {}
    ExportLocatorRederivationFailure(TimelineLocatorRehydrationError error) : value(error) {}
    ExportLocatorRederivationFailure(TimelineLocatorRederivationFailure failure) : value(Cancelled{})
    {
        if (const auto error = failure.error())
            value = *error;
    }

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    template<class T> const T *get() const { return std::get_if<T>(&value); }

    bool operator==(const ExportLocatorRederivationFailure &) const = default;
};

} // namespace tavlin
