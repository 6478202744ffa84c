#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges and reads the state of the refresh and content-read flows.
struct AppModelRefreshTestAccess
{
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &transaction(AppModel &model) { return model.m_materials.transaction; }
    static auto &session(AppModel &model) { return model.m_session; }
};

} // namespace tavlin
