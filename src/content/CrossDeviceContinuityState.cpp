/*
 * Ties each continuity state to its fixed text through one table indexed by the enumerator's
 * number; parsing and hashing go through the same table.
 */
#include "content/CrossDeviceContinuityState.h"

#include <QHashFunctions>

namespace tavlin {

namespace {

// Entries must follow the enum's declaration order: partiallyLinked has value 2 and reads the
// third entry. A list that is too short still compiles and leaves empty views at its end.
constexpr std::array<QLatin1StringView, allCrossDeviceContinuityStates.size()> rawValues{
    QLatin1StringView("CLOUD_READY"),         QLatin1StringView("LOCAL_MEDIA_NOT_LINKED_ON_THIS_MAC"),
    QLatin1StringView("PARTIALLY_LINKED"),    QLatin1StringView("RELINK_REQUIRED"),
    QLatin1StringView("AMBIGUOUS_MATCH"),     QLatin1StringView("LOCAL_MEDIA_CHANGED"),
    QLatin1StringView("OFFLINE_CLOUD_STATE"),
};

} // namespace

QLatin1StringView rawValue(CrossDeviceContinuityState state)
{
    return rawValues[size_t(state)];
}

std::optional<CrossDeviceContinuityState> crossDeviceContinuityState(QStringView rawValue)
{
    for (const CrossDeviceContinuityState state : allCrossDeviceContinuityStates) {
        if (rawValue == rawValues[size_t(state)])
            return state;
    }
    return std::nullopt;
}

size_t qHash(CrossDeviceContinuityState state, size_t seed) noexcept
{
    return qHash(rawValue(state), seed);
}

} // namespace tavlin
