#pragma once

#include "content/CrossDeviceContinuityState.h"

#include <QString>

namespace tavlin {

// The cloud line at the top of the materials panel.
struct MaterialsSyncSummary
{
    QString title;
    QString body;
    bool isActive = false; // a refresh or a cloud sync is running
    bool isCloudReady = false;
    CrossDeviceContinuityState state = CrossDeviceContinuityState::offlineCloudState;

    bool operator==(const MaterialsSyncSummary &) const = default;
};

} // namespace tavlin
