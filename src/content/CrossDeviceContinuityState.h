#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <optional>

namespace tavlin {

// How far this computer's local facts of the selected project match what the cloud holds.
enum class CrossDeviceContinuityState {
    cloudReady,
    localMediaNotLinkedOnThisMac,
    partiallyLinked,
    relinkRequired,
    ambiguousMatch,
    localMediaChanged,
    offlineCloudState,
};

// In declaration order.
inline constexpr std::array<CrossDeviceContinuityState, 7> allCrossDeviceContinuityStates{
    CrossDeviceContinuityState::cloudReady,        CrossDeviceContinuityState::localMediaNotLinkedOnThisMac,
    CrossDeviceContinuityState::partiallyLinked,   CrossDeviceContinuityState::relinkRequired,
    CrossDeviceContinuityState::ambiguousMatch,    CrossDeviceContinuityState::localMediaChanged,
    CrossDeviceContinuityState::offlineCloudState,
};

// "CLOUD_READY", "LOCAL_MEDIA_NOT_LINKED_ON_THIS_MAC", ...
QLatin1StringView rawValue(CrossDeviceContinuityState state);
// The exact raw value (case matters); none for any other text.
std::optional<CrossDeviceContinuityState> crossDeviceContinuityState(QStringView rawValue);

size_t qHash(CrossDeviceContinuityState state, size_t seed = 0) noexcept;

} // namespace tavlin
