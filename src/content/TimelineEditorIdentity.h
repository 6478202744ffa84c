#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QLatin1StringView>
#include <QStringView>

#include <array>

namespace tavlin {

// Every target, in the order editors are listed.
inline constexpr std::array<TimelineDeliveryTarget, 3> allTimelineDeliveryTargets{
    TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve};

// The identifier the target's editor is registered under.
QLatin1StringView timelineBundleIdentifier(TimelineDeliveryTarget target);

// "fcpxml" for finalCut, "xmeml" for the others.
QLatin1StringView timelineRootElement(TimelineDeliveryTarget target);

// Whether an application with this identifier is the target's editor: the exact identifier, and for
// premiere also its versioned forms ("com.adobe.PremierePro.25", "com.adobe.PremierePro.25.1").
bool matchesBundleIdentifier(TimelineDeliveryTarget target, QStringView bundleIdentifier);

// Whether text holds anything but ASCII letters, digits and "-". False for the empty text.
bool hasNonIdentifierCharacter(QStringView text);

} // namespace tavlin
