#pragma once

#include "core/Cancellation.h"

#include <variant>

namespace tavlin {

// Why a timeline was refused on its way to the cleaned copy that may leave this machine.
enum class TimelineSanitizerError {
    unsupportedFile,
    notRegularFile,
    unreadable,
    invalidXML,
    residualLocalLocator,
    identityUnavailable,
};

// A read observer's own reason to stop a read; the code is the observer's to choose.
struct TimelineReadObserverError
{
    int code = 0;

    friend bool operator==(const TimelineReadObserverError &, const TimelineReadObserverError &) = default;
};

// What ends a sanitizing or a timeline read: a refusal, the task's cancellation, or the observer.
struct TimelineSanitizerFailure
{
    std::variant<TimelineSanitizerError, Cancelled, TimelineReadObserverError> value;

    TimelineSanitizerFailure(TimelineSanitizerError error) : value(error) {}
    TimelineSanitizerFailure(Cancelled) : value(Cancelled{}) {}
    TimelineSanitizerFailure(TimelineReadObserverError error) : value(error) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    const TimelineSanitizerError *error() const { return std::get_if<TimelineSanitizerError>(&value); }

    friend bool operator==(const TimelineSanitizerFailure &, const TimelineSanitizerFailure &) = default;
};

} // namespace tavlin
