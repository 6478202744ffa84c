/*
 * Lets tests run two steps of the canonical audio download in AppModel and reach the state around
 * them. The accessors return references into the model itself, so a test's write takes effect
 * directly, and the model has to outlive what they return.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the canonical download's own steps and the state it reads.
struct AppModelCanonicalDownloadTestAccess
{
    static void publishProgress(AppModel &model, QUuid projectID, QUuid fileID,
                                ProjectAudioDownloadProgress progress)
    {
        // Both generations are read from the model at this call, so the run carries the current
        // download and session rather than stale ones.
        const AppModel::CanonicalAudioDownloadRun run{nullptr,
                                                      projectID,
                                                      fileID,
                                                      {},
                                                      model.m_gating.projectAudioDownloadGeneration,
                                                      model.m_session.generation};
        model.publishCanonicalAudioDownloadProgress(run, progress);
    }
    // The task works on the model by reference, so keep the model alive until the task has
    // finished.
    static QCoro::Task<std::optional<QUuid>> keep(AppModel &model, QUuid projectID, qint64 materialRevision)
    {
        return model.keepResolvedCloudAudio(projectID, materialRevision);
    }
    static auto &materials(AppModel &model) { return model.m_materials.committed; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &choice(AppModel &model) { return model.m_choice; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &refresh(AppModel &model) { return model.m_refresh; }
};

} // namespace tavlin
