/*
 * Lets tests arrange the state of a hydration run and call its steps one at a time, without a
 * complete refresh around them. The accessors hand out references into the model, and the wrappers
 * forward to its member functions.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges the hydration run's state and reaches its private steps.
struct AppModelCloudHydrationTestAccess
{
    using Run = AppModel::AudioCloudHydrationRun;
    using GenerationField = AppModel::MaterialsFlowGeneration;

    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &session(AppModel &model) { return model.m_session; }

    static void setReceipt(AppModel &model, std::optional<QUuid> attempt, MaterialsRefreshReceipt receipt)
    {
        model.setMaterialsRefreshReceipt(attempt, std::move(receipt));
    }
    static void finishRefresh(AppModel &model, std::optional<QUuid> keep)
    {
        model.finishMaterialsRefresh(keep);
    }
    // The default stop token has no stop state and so never reports a stop; the answer then
    // depends on the other arguments alone.
    static bool isCurrent(AppModel &model, QUuid projectID, AppModel::Generation generation,
                          AppModel::Generation session, GenerationField field,
                          const std::stop_token &stop = {})
    {
        return model.isMaterialsFlowCurrent(projectID, generation, session, field, stop);
    }
    // Reads the generations from the model at the moment of the call, so the run starts as a
    // current one. Two calls with no change in between pass the same generation.
    static QCoro::Task<void> start(AppModel &model, QUuid projectID, bool inPlaceRefresh,
                                   std::optional<QUuid> refreshAttemptID, std::optional<qint64> baseline)
    {
        return model.startAudioCloudHydration(
            projectID, model.m_audio.cloudHydrationGeneration, model.m_session.generation, inPlaceRefresh,
            refreshAttemptID, std::nullopt, model.m_audio.uploadGeneration, baseline, std::nullopt, {});
    }
};

} // namespace tavlin
