/*
 * Passes the plan view's reads and writes on to the application model, together with the caller's
 * stop token. Both operations are plain functions that return the model's own task, so that task
 * does not run through a coroutine frame of this object.
 */
#include "app/AppModelPlanSeam.h"

#include "api/APICallError.h"
#include "model/AppModel.h"

namespace tavlin {

namespace {

// QCoro starts a task at once, so with nothing to wait for the caller receives one that is already
// finished.
QCoro::Task<AudioStoryPlanPreviewResult> cancelledPlanRead()
{
    co_return AudioStoryPlanPreviewResult(std::unexpect,
                                          AudioStoryPlanStudioError(APICallError(Cancelled{})));
}

QCoro::Task<PlanActions::Written> cancelledPlanWrite()
{
    co_return PlanActions::Written(std::unexpect, AudioStoryMutationFailure::cancelled);
}

} // namespace

AppModelPlanSeam::AppModelPlanSeam(AppModel &model, QObject *parent) : PlanSource(parent), m_model(&model)
{
    connect(&model, &AppModel::changed, this, &PlanSource::changed);
}

AudioGeneratorPlanOwner AppModelPlanSeam::currentOwner() const
{
    if (!m_model)
        return {};
    // All three parts are read in one call and so describe the same moment; a change of project,
    // audio file or session yields a different owner.
    return {m_model->selectedProjectID(), m_model->makeAudioWorkspaceSnapshot().audioFileID,
            m_model->sessionGeneration()};
}

QCoro::Task<AudioStoryPlanPreviewResult> AppModelPlanSeam::loadStoryPlanPreview(QUuid fileID, bool build,
                                                                                std::stop_token stop)
{
    if (!m_model)
        return cancelledPlanRead();
    return m_model->loadStoryPlanPreview(fileID, build, stop);
}

QCoro::Task<PlanActions::Written>
AppModelPlanSeam::saveStoryPlanPrefs(QUuid fileID, qint64 expectedRevision,
                                     GeneratedAPI::StoryPlanPrefsUpdateRequest request, std::stop_token stop)
{
    if (!m_model)
        return cancelledPlanWrite();
    return m_model->saveStoryPlanPrefs(fileID, expectedRevision, std::move(request), stop);
}

} // namespace tavlin
