#pragma once

// The continuity projection of the selected project and the contract of its state.
#include "content/CrossDeviceContinuityInput.h"
#include "content/CrossDeviceContinuityProjection.h"
#include "content/CrossDeviceContinuityState.h"
#include "model/MaterialsContinuityStateContract.h"
