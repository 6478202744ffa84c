#pragma once

#include "model/AppModelFlowStates.h"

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
    // Timeline restore after relaunch
    static auto &restoreLocalMedia(AppModel &model) { return model.m_localMedia; }
    static auto &restorePersistence(AppModel &model) { return model.m_persistence; }
    static void presentRestoredLocalMedia(AppModel &model, const TimelinePreview &preview)
    {
        model.presentRestoredLocalMedia(preview);
    }
    // Post-upload identity, reconnected content, story reset
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &reads(AppModel &model) { return model.m_reads; }
    static auto &gating(AppModel &model) { return model.m_gating; }
    static auto &ingest(AppModel &model) { return model.m_ingest; }
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &pins(AppModel &model) { return model.m_pins; }
    static void cancelAudioShortsGeneration(AppModel &model, bool resetState)
    {
        model.cancelAudioShortsGeneration(resetState);
    }
    // Story revision guard and guarded reads and writes
    static auto &storyGuard(AppModel &model) { return model.m_storyGuard; }
    // Audio upload start and resume
    static auto &upload(AppModel &model) { return model.m_upload; }
    // Short generation owner and callbacks
    static auto &shortGeneration(AppModel &model) { return model.m_shortGeneration; }
    // Revision and completion refreshes
    static auto &scenarioCompletion(AppModel &model) { return model.m_scenarioCompletion; }
};

} // namespace tavlin
