#pragma once

#include "model/AppModelFlowStates.h"

#include <memory>

namespace tavlin {

// Arranges the materials flows' own state.
struct AppModelMaterialsTestAccess
{
    static auto &gating(AppModel &model) { return model.m_gating; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &timeline(AppModel &model) { return model.m_timeline; }
    static auto &xml(AppModel &model) { return model.m_xml; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &materials(AppModel &model) { return model.m_materials.committed; }
};

namespace test {

// A present service of a type the model only holds and tests for presence.
template<class Service> std::shared_ptr<Service> presentService()
{
    static auto anchor = std::make_shared<int>(0);
    return std::shared_ptr<Service>(anchor, reinterpret_cast<Service *>(anchor.get()));
}

} // namespace test

} // namespace tavlin
