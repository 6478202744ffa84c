#pragma once

#include "core/Cancellation.h"
#include "core/SizeLimit.h"

#include <QString>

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

// A bound on the work of reading a timeline, which real exports stay far below.
enum class TimelineMarkupBound {
    attributesPerElement, // attributes and namespace declarations of one start tag
    attributesInDocument, // the same over the whole document
    nestingDepth,         // elements open at once
    textSize,             // bytes of one text, as written
    elementsInDocument,   // elements of the whole document
};

// A timeline refused as invalidXML for going over a bound of its reading.
struct TimelineMarkupLimitExceeded
{
    TimelineMarkupBound bound = TimelineMarkupBound::attributesPerElement;
    qint64 limit = 0;

    friend bool operator==(const TimelineMarkupLimitExceeded &,
                           const TimelineMarkupLimitExceeded &) = default;
};

// Where a value that names a file stood: the element's name, and the attribute's name, or none
// for the element's text.
struct TimelineValuePlace
{
    QString element;
    std::optional<QString> attribute;

    friend bool operator==(const TimelineValuePlace &, const TimelineValuePlace &) = default;
};

// What ends a sanitizing or a timeline read: a refusal, the task's cancellation, or the observer.
struct TimelineSanitizerFailure
{
    std::variant<TimelineSanitizerError, Cancelled, TimelineReadObserverError> value;
    // Set on an unreadable source that is larger than the limit.
    std::optional<SizeLimitExceeded> sizeLimit;
    // Set on invalidXML when a bound of the reading was exceeded.
    std::optional<TimelineMarkupLimitExceeded> markupLimit;
    // Set on residualLocalLocator when the value that holds the locator is known.
    std::optional<TimelineValuePlace> place;

    TimelineSanitizerFailure(TimelineSanitizerError error) : value(error) {}
    // A source over the size limit: unreadable, with the limit for the user's message.
    static TimelineSanitizerFailure tooLarge(qint64 limitBytes)
    {
        TimelineSanitizerFailure failure(TimelineSanitizerError::unreadable);
        failure.sizeLimit = SizeLimitExceeded{limitBytes};
        return failure;
    }
    // Over a bound of the reading: invalidXML, with the bound for the user's message.
    static TimelineSanitizerFailure overLimit(TimelineMarkupBound bound, qint64 limit)
    {
        TimelineSanitizerFailure failure(TimelineSanitizerError::invalidXML);
        failure.markupLimit = TimelineMarkupLimitExceeded{bound, limit};
        return failure;
    }
    // A value that names a file and may not be emptied: residualLocalLocator, with its place.
    static TimelineSanitizerFailure locatorAt(TimelineValuePlace place)
    {
        TimelineSanitizerFailure failure(TimelineSanitizerError::residualLocalLocator);
        failure.place = std::move(place);
        return failure;
    }
    TimelineSanitizerFailure(Cancelled) : value(Cancelled{}) {}
    TimelineSanitizerFailure(TimelineReadObserverError error) : value(error) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    const TimelineSanitizerError *error() const { return std::get_if<TimelineSanitizerError>(&value); }

    friend bool operator==(const TimelineSanitizerFailure &, const TimelineSanitizerFailure &) = default;
};

} // namespace tavlin
