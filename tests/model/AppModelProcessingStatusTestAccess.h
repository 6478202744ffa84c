/*
 * Forwards calls from tests to AppModel's steps for publishing, validating and resolving processed
 * audio. Callers pass the upload, session and hydration generations themselves, so a test can hand
 * in an outdated number and see it compared with the live state behind audio() and session().
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the processing status steps and the counters their currency is checked against.
struct AppModelProcessingStatusTestAccess
{
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &session(AppModel &model) { return model.m_session; }

    static void publishAudioMaterialProcessing(AppModel &model, const ProjectAudioMaterial &material)
    {
        model.publishAudioMaterialProcessing(material);
    }
    // Blocks in a nested event loop until the coroutine ends, so other queued events can run
    // before this returns.
    static std::optional<AudioProcessingIdentity> loadValidatedProcessingIdentity(AppModel &model,
                                                                                  QUuid projectID)
    {
        return QCoro::waitFor(model.loadValidatedProcessingIdentity(projectID));
    }
    static bool isStillCurrent(const AppModel &model, QUuid projectID, QUuid fileID,
                               AppModel::Generation upload, AppModel::Generation session,
                               AppModel::Generation hydration, bool ignoresHydration,
                               const std::stop_token &stop = {})
    {
        return model.isAudioProcessingStillCurrent(projectID, fileID, upload, session, hydration,
                                                   ignoresHydration, stop);
    }
    // Hands back the unfinished task, which lets a test change a generation or request a stop
    // while the step is suspended; the model has to outlive the task.
    static QCoro::Task<std::optional<qint64>> resolve(AppModel &model, QUuid projectID, QUuid fileID,
                                                      AppModel::Generation upload,
                                                      AppModel::Generation session,
                                                      AppModel::Generation hydration, bool ignoresHydration,
                                                      std::stop_token stop = {})
    {
        return model.resolveProcessedAudioIdentity(projectID, fileID, QStringLiteral("token"), upload,
                                                   session, hydration, ignoresHydration, std::move(stop));
    }
};

} // namespace tavlin
