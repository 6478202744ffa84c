/*
 * Forwards calls from tests to members of AppModel, so that a test can start local audio
 * verification, recovery and reconciliation directly and set up the state they work on. The struct
 * keeps nothing itself: the model to act on comes in with the call.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the bound local audio verification and the playback recovery's own state.
struct AppModelLocalAudioVerificationTestAccess
{
    static QCoro::Task<bool> verify(AppModel &model, QUuid projectID, QUuid fileID,
                                    std::optional<qint64> materialRevision)
    {
        return model.verifyBoundLocalAudio(projectID, fileID, materialRevision);
    }
    static QCoro::Task<LocalAudioPlaybackRecoveryTarget> recoveryTarget(AppModel &model, QUuid projectID,
                                                                        QUuid fileID)
    {
        return model.boundLocalAudioRecoveryTarget(projectID, fileID);
    }
    static void invalidate(AppModel &model, QUuid projectID, QUuid fileID, QUrl artifactURL,
                           LocalAudioPlaybackRecoveryState state)
    {
        model.invalidateLocalPlayback(projectID, fileID, std::move(artifactURL), state);
    }
    static QCoro::Task<void> reconcile(AppModel &model, QUuid projectID, QUuid fileID, qint64 materialRevision)
    {
        // The last argument is fixed to false here, so a test that needs true cannot go through
        // this function.
        return model.reconcileLocalAudioAfterHydration(projectID, fileID, materialRevision, false);
    }
    // These accessors return references into the model: a write changes it at once, and the
    // reference ends with it.
    static auto &gating(AppModel &model) { return model.m_gating; }
    static auto &choice(AppModel &model) { return model.m_choice; }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &materials(AppModel &model) { return model.m_materials.committed; }
};

} // namespace tavlin
