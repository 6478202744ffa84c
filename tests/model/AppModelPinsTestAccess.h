#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges the state that the scenario identity read and the Shorts request read or write.
struct AppModelPinsTestAccess
{
    static auto &pins(AppModel &model) { return model.m_pins; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    static auto &session(AppModel &model) { return model.m_session; }
};

} // namespace tavlin
