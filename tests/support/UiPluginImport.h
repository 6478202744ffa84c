#pragma once

// Registers the static plugins of the QML modules the test program loads views from (its
// tavlin_test_ui_modules() list); included once per translation unit, so a unity batch of tests
// imports them once.
#include "TavlinTestUiPlugins.h"
