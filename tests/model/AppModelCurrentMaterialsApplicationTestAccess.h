#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the steps that end a hydration run: the settlement tail, its content reads and the
// final steps.
struct AppModelCurrentMaterialsApplicationTestAccess
{
    using Run = AppModel::AudioCloudHydrationRun;

    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &content(AppModel &model) { return model.m_content; }
    static auto &refresh(AppModel &model) { return model.m_refresh; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &materials(AppModel &model) { return model.m_materials; }

    // A run of the model's current generations that applied a reply of revision for projectID.
    static Run run(AppModel &model, QUuid projectID, qint64 revision)
    {
        Run run;
        run.projectID = projectID;
        run.hydrationGeneration = model.m_audio.cloudHydrationGeneration;
        run.sessionGeneration = model.m_session.generation;
        run.audioUploadGeneration = model.m_audio.uploadGeneration;
        run.accessToken = QStringLiteral("token");
        ProjectCurrentMaterials reply;
        reply.projectID = projectID;
        reply.revision = revision;
        run.currentMaterials = reply;
        return run;
    }
    static QCoro::Task<void> settle(AppModel &model, Run run)
    {
        return model.settleAudioCloudHydration(std::move(run), {});
    }
    static QCoro::Task<void> finish(AppModel &model, Run run)
    {
        return model.finishAudioCloudHydration(std::move(run), {});
    }
    static QCoro::Task<void> readContent(AppModel &model, Run run, QUuid fileID)
    {
        return model.readHydratedAudioContent(std::move(run), fileID, {});
    }
};

} // namespace tavlin
