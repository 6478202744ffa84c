/*
 * Hands tests references to parts of an AppModel's own state and forwards to its legacy approval
 * calls. A write through one of the references lands in the model itself. The generation that
 * evaluate returns can be passed to perform, beside session, hydration and revision values of the
 * test's choosing, to await that step directly.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Arranges the state that the legacy approval evaluation and request read or write.
struct AppModelLegacyApprovalTestAccess
{
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &pins(AppModel &model) { return model.m_pins; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &projects(AppModel &model) { return model.m_projects; }
    static auto &session(AppModel &model) { return model.m_session; }
    static void setApprovalState(AppModel &model, LegacyAudioApprovalState state)
    {
        // Goes through the model's own setter, whereas a write through the references above
        // touches the field alone.
        model.setLegacyAudioApprovalState(std::move(state));
    }
    static void cancel(AppModel &model, bool resetState) { model.cancelLegacyAudioApproval(resetState); }
    static AppModel::Generation evaluate(AppModel &model, QUuid fileID)
    {
        return model.evaluateLegacyAudioApproval(fileID);
    }
    static QCoro::Task<void> perform(AppModel &model, QUuid projectID, QUuid fileID,
                                     AppModel::Generation generation, AppModel::Generation session,
                                     std::optional<AppModel::Generation> hydration,
                                     std::optional<qint64> revision)
    {
        return model.performLegacyAudioApprovalEvaluation(projectID, fileID, generation, session, hydration,
                                                          revision);
    }
};

} // namespace tavlin
