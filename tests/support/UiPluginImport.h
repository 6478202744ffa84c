#pragma once

// Registers the static plugins of the Tavlin.Ui modules; included once per translation unit, so a
// unity batch of tests imports them once.
#include "TavlinUiPlugins.h"
