#pragma once

#include <QLatin1StringView>

namespace tavlin {

// The editors a timeline is delivered to.
enum class TimelineDeliveryTarget { finalCut, premiere, resolve };

// "fcpxml" for finalCut, "xml" for the interchange timeline of the others; without the dot.
constexpr QLatin1StringView timelineFileExtension(TimelineDeliveryTarget target)
{
    return target == TimelineDeliveryTarget::finalCut ? QLatin1StringView("fcpxml")
                                                      : QLatin1StringView("xml");
}

} // namespace tavlin
