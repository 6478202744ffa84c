#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges the timeline choice and restore flows' own state and their neighbour stand-ins.
struct AppModelTimelineChoiceTestAccess
{
    static auto &choice(AppModel &model) { return model.m_choice; }
};

} // namespace tavlin
