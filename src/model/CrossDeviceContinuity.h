#pragma once

// The continuity projection of the selected project and the contract of its state.
#include "model/CrossDeviceContinuityInput.h"
#include "model/CrossDeviceContinuityProjection.h"
#include "model/CrossDeviceContinuityState.h"
#include "model/MaterialsContinuityStateContract.h"
