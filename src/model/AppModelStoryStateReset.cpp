// The reset of everything derived from the project's cloud audio, and the composer's context.
#include "model/AppModel.h"

#include "platform/LogCategories.h"

namespace tavlin {

void AppModel::resetStoryStateForAudioChange(bool resetsRevisionGuard, bool clearsAnalysisAvailability)
{
    if (clearsAnalysisAvailability)
        publish(m_session.canAnalyzeAudioStories, false);
    publish(m_content.materialSummaryState, AudioMaterialSummaryState{});
    m_content.materialSummaryProjectID.reset();
    cancelAudioShortsGeneration(true);
    publish(m_reads.quotesState, AudioQuotesState{});
    setAudioTranscriptState(AudioTranscriptState{});
    cancelLegacyAudioApproval(true);
    publish(m_content.storiesState, AudioStoriesState{});
    m_content.storiesProjectID.reset();
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    publish(m_content.storyDetailState, AudioStoryDetailState{});
    m_ingest.storyAnalysisTask.cancel();
    m_ingest.storyAnalysisTask = {};
    if (resetsRevisionGuard)
        resetStoryRevisionGuard();
    m_upload.scenarioGenerationCompletionTask.cancel();
    m_upload.scenarioGenerationCompletionTask = {};
    m_ingest.scenarioGenerationCompletionOwner.reset();
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState{};
    });
    m_composer->updateContext(std::nullopt);
}

bool AppModel::applyComposerContext(std::optional<ScenarioTranscriptContext> context,
                                    std::optional<Generation> refreshGeneration, ComposerContextMode mode)
{
    switch (mode) {
    case ComposerContextMode::authoritative:
        return completeComposerAuthoritativeRefresh(std::move(context), refreshGeneration);
    case ComposerContextMode::ordinary:
        if (m_composer->isAuthoritativeRefreshInProgress())
            return false;
        m_composer->updateContext(std::move(context));
        return true;
    case ComposerContextMode::refreshCompletion:
        if (!m_composer->isAuthoritativeRefreshInProgress())
            return false;
        return completeComposerAuthoritativeRefresh(std::move(context), refreshGeneration);
    }
    return false;
}

bool AppModel::completeComposerAuthoritativeRefresh(std::optional<ScenarioTranscriptContext> context,
                                                    std::optional<Generation> refreshGeneration)
{
    if (m_composer->authoritativeRefreshGeneration() != refreshGeneration) {
        qCInfo(lcApp) << "authoritative refresh completion rejected: generation mismatch";
        return false;
    }
    m_composer->updateContext(std::move(context));
    m_composer->setAuthoritativeRefresh(std::nullopt, false);
    return true;
}

} // namespace tavlin
