/*
 * Lets tests start single steps of the model's audio hydration and read or change the counters and
 * task handles those steps compare. A test makes a run, may then change the model through the
 * returned references, and hands the run to a continuation, which takes it over by move.
 */
#pragma once

#include "model/AppModelFlowStates.h"

namespace tavlin {

// Reaches the continuations of a hydration run after its reply was applied, and the
// re-examination of the local mixdown after a deduplication.
struct AppModelInPlaceRefreshAudioTestAccess
{
    using Run = AppModel::AudioCloudHydrationRun;
    using Resolution = ProjectAudioMaterialResolution::Kind;

    // A run of the selected project as a refresh would start it now, applying currentMaterials.
    static Run run(AppModel &model, ProjectCurrentMaterials currentMaterials)
    {
        // The generations are copied from the model at this moment. A later increment in the model
        // makes the run outdated, so the order of run() and the change decides what a test checks.
        Run run;
        // Taken from the reply and not from the model's selection, so the caller has to pass a
        // reply for the selected project.
        run.projectID = currentMaterials.projectID;
        run.hydrationGeneration = model.m_audio.cloudHydrationGeneration;
        run.sessionGeneration = model.m_session.generation;
        run.inPlaceRefresh = true;
        run.audioUploadGeneration = model.m_audio.uploadGeneration;
        run.accessToken = QStringLiteral("token");
        run.currentMaterials = std::move(currentMaterials);
        return run;
    }
    static QCoro::Task<void> continueUnresolved(AppModel &model, Run run, Resolution resolution,
                                                std::optional<QUuid> keptFileID)
    {
        return model.continueInPlaceUnresolvedAudio(std::move(run), resolution, keptFileID, {});
    }
    static QCoro::Task<void> continueResolved(AppModel &model, Run run, ProjectAudioMaterial material)
    {
        return model.continueResolvedAudioMaterial(std::move(run), std::move(material), {});
    }
    static QCoro::Task<void> reconcile(AppModel &model, qint64 copies, qint64 bindings, bool fromHydration)
    {
        return model.reconcileManagedAudioDeduplication(copies, bindings, fromHydration);
    }
    static void startExistingAudioRecovery(AppModel &model, TaskHandle task)
    {
        model.m_refresh.existingRecoveryTask = std::move(task);
    }
    static const TaskHandle &existingAudioRecoveryTask(AppModel &model)
    {
        return model.m_refresh.existingRecoveryTask;
    }
    // Returns a copy, so a value taken before a step can be compared with the one after it.
    static AppModel::Generation existingAudioRecoveryGeneration(AppModel &model)
    {
        return model.m_refresh.existingRecoveryGeneration;
    }
    static auto &audio(AppModel &model) { return model.m_audio; }
    static auto &session(AppModel &model) { return model.m_session; }
    static auto &upload(AppModel &model) { return model.m_upload; }
    // A write through this reference reaches the committed materials without passing through
    // publishMaterials().
    static auto &materials(AppModel &model) { return model.m_materials.committed; }
};

} // namespace tavlin
