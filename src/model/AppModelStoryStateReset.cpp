// The reset of everything derived from the project's cloud audio, and the composer's context.
#include "model/AppModelFlowStates.h"

#include "platform/LogCategories.h"

namespace tavlin {

// Empties the state derived from the project's cloud audio and decides when the composer may take
// a new transcript context. The reset cancels running story work along the way and finishes by
// removing the composer's context; its two flags add the revision guard and the analysis
// availability. applyComposerContext holds back ordinary updates during an authoritative refresh
// and passes the other modes on with the generation they complete.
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
    // Cancelled before the detail state is emptied, and the handle replaced so no finished or
    // cancelled task is kept. The analysis task below follows the same order.
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    publish(m_content.storyDetailState, AudioStoryDetailState{});
    m_ingest.storyAnalysisTask.cancel();
    m_ingest.storyAnalysisTask = {};
    publish(m_reads.storyAnalysisState, AudioStoryAnalysisState::idle());
    if (resetsRevisionGuard)
        resetStoryRevisionGuard();
    cancelScenarioCompletionRefresh();
    // One draft resets both fields, so pins and availability change in the same publication.
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState{};
    });
    m_composer->updateContext(std::nullopt);
}

// The early returns of false drop the context and leave the composer as it was.
bool AppModel::applyComposerContext(std::optional<ScenarioTranscriptContext> context,
                                    std::optional<Generation> refreshGeneration, ComposerContextMode mode)
{
    using Policy = ScenarioComposer::MissingAuthoritativeRefreshCompletionPolicy;
    if (mode == ComposerContextMode::ordinary) {
        if (m_composer->isAuthoritativeRefreshInProgress())
            return false;
        m_composer->updateContext(std::move(context));
        return true;
    }
    // A completion names the refresh it closes; without a generation there is nothing to close.
    if (!refreshGeneration)
        return false;
    // Only refreshCompletion needs a refresh in progress. The authoritative mode goes on without
    // one and passes Policy::publish instead of Policy::reject.
    if (mode == ComposerContextMode::refreshCompletion && !m_composer->isAuthoritativeRefreshInProgress())
        return false;
    const Policy policy = mode == ComposerContextMode::authoritative ? Policy::publish : Policy::reject;
    return m_composer->completeAuthoritativeRefresh(std::move(context), *refreshGeneration, policy);
}

} // namespace tavlin
