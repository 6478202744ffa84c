#pragma once

#include "core/Cancellation.h"
#include "core/SizeLimit.h"

#include <optional>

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
    // Set on an unreadable source that is larger than the limit.
    std::optional<SizeLimitExceeded> sizeLimit;

    TimelineSanitizerFailure(TimelineSanitizerError error) : value(error) {}
    // A source over the size limit: unreadable, with the limit for the user's message.
    static TimelineSanitizerFailure tooLarge(qint64 limitBytes)
    {
        TimelineSanitizerFailure failure(TimelineSanitizerError::unreadable);
        failure.sizeLimit = SizeLimitExceeded{limitBytes};
        return failure;
    }
    TimelineSanitizerFailure(Cancelled) : value(Cancelled{}) {}
    TimelineSanitizerFailure(TimelineReadObserverError error) : value(error) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    const TimelineSanitizerError *error() const { return std::get_if<TimelineSanitizerError>(&value); }

    friend bool operator==(const TimelineSanitizerFailure &, const TimelineSanitizerFailure &) = default;
};

} // namespace tavlin
