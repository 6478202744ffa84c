#pragma once

#include "media/TimelineSanitizerError.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The message of a timeline refused for going over a bound of its reading; names the bound.
QString timelineMarkupLimitMessage(TimelineMarkupLimitExceeded limit, TavlinPresentationLocale locale);

// The message of a timeline refused for a value that names a file on this computer or a share;
// names the element and the attribute (or the element's text) that hold it.
QString timelineLocatorPlaceMessage(const TimelineValuePlace &place, TavlinPresentationLocale locale);

} // namespace tavlin
