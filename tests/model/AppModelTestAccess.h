#pragma once

#include "model/AppModel.h"

namespace tavlin {

// Arranges the model state that flows of other parts of the application write.
struct AppModelTestAccess
{
    static auto &xml(AppModel &model) { return model.m_xml; }
    static auto &timeline(AppModel &model) { return model.m_timeline; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &materials(AppModel &model) { return model.m_materials.committed; }
    // Lets the next snapshot read rebuild.
    static void forgetSnapshot(AppModel &model) { model.m_cachedSnapshot.reset(); }
    static void setSessionState(AppModel &model, SessionState state) { model.setSessionState(std::move(state)); }
};

} // namespace tavlin
