// The analysis panel of the shown story version: insights the detail carries, or the service's.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/StoryOperations.h"

namespace tavlin {

// Insights that came with the detail are shown at once and no request is made. With force they are
// passed over and the service is asked. The first way neither starts nor cancels a task; for a
// newly selected story, selectAudioStory has already cancelled the earlier analysis.
void AppModel::loadStoryAnalysis(AudioStoryDetail detail, QUuid projectID, QString token,
                                 Generation uploadGeneration, bool force)
{
    if (!force && detail.quality.analysisInsights) {
        publish(m_reads.storyAnalysisState,
                AudioStoryAnalysisState::ready(detail.id, *detail.quality.analysisInsights));
        return;
    }
    startStoryAnalysis(std::move(detail), projectID, std::move(token), uploadGeneration);
}

void AppModel::startStoryAnalysis(AudioStoryDetail detail, QUuid projectID, QString token,
                                  Generation uploadGeneration)
{
    // Held by value so that the task keeps the service alive and stays with it even if the model's
    // pointer changes.
    const std::shared_ptr<AudioStoriesAPI> api = m_reads.storiesAPI;
    if (!api) {
        publish(m_reads.storyAnalysisState, AudioStoryAnalysisState::unavailable(detail.id));
        return;
    }
    // The earlier run has to be stopped before the new loading state goes out. It sees the stop
    // request after its wait and returns without publishing over the new state.
    m_ingest.storyAnalysisTask.cancel();
    publish(m_reads.storyAnalysisState, AudioStoryAnalysisState::loading(detail.id));
    // The session is the one at the start of this run, while the upload generation comes from the
    // caller and can be older. isStoryAnalysisCurrent compares both with the model's values once
    // the reply is in.
    const Generation session = m_session.generation;
    QPointer<AppModel> self(this);
    m_ingest.storyAnalysisTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, api, projectID, detail, token, uploadGeneration,
                        session](std::stop_token stop) -> QCoro::Task<void> {
                           // The model can be gone by the time the task body runs.
                           if (self)
                               co_await self->runStoryAnalysis(api, projectID, detail, token,
                                                               uploadGeneration, session, stop);
                       });
}

void AppModel::retryStoryAnalysis()
{
    // Only a loaded detail can be analysed again; in other states the call does nothing.
    const AudioStoryDetailState &shown = m_content.storyDetailState;
    if (shown.kind != AudioStoryDetailState::Kind::loaded || !shown.detail)
        return;
    const std::optional<QUuid> projectID = m_content.storiesProjectID;
    if (!projectID)
        return;
    m_ingest.storyAnalysisTask.cancel();
    // Copied, because shown refers to model state that can be replaced while the token is being
    // read.
    const AudioStoryDetail detail = *shown.detail;
    const QUuid project = *projectID;
    QPointer<AppModel> self(this);
    // Not kept: it only reads the token, and the analysis task it starts is the one that counts.
    startNamedTask(std::nullopt, std::nullopt, [self, project, detail](std::stop_token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const std::shared_ptr<TokenStore> tokenStore = self->m_tokenStore;
        auto reading = tokenStore->read();
        const auto token = co_await std::move(reading);
        // Three layers are checked in order: the model still exists, the read succeeded, and it
        // gave a token that is not empty. Each dereference depends on the check before it.
        if (!self || !token || !*token || (*token)->isEmpty())
            co_return;
        // A retry for a version that is no longer shown would leave the panel loading for it.
        const AudioStoryDetailState &now = self->m_content.storyDetailState;
        // An empty storiesProjectID differs from every project, so a list that is being reloaded
        // ends the retry as well.
        if (self->m_content.storiesProjectID != project || now.kind != AudioStoryDetailState::Kind::loaded ||
            !now.detail || now.detail->id != detail.id || now.detail->fileID != detail.fileID)
            co_return;
        // Goes straight to the request and not through loadStoryAnalysis, so insights carried by
        // the detail don't answer a retry. The upload generation is read now, after the wait, so
        // the run is measured against the present upload.
        self->startStoryAnalysis(detail, project, **token, self->m_audio.uploadGeneration);
    });
}

bool AppModel::isStoryAnalysisCurrent(QUuid projectID, const AudioStoryDetail &detail,
                                      Generation uploadGeneration, Generation sessionGeneration) const
{
    // A generation that has moved on makes the reply stale: a run begun at upload 4 is dropped
    // once the model is at 5, even if the same story is shown again.
    if (m_audio.uploadGeneration != uploadGeneration || m_session.generation != sessionGeneration)
        return false;
    if (m_content.storiesProjectID != projectID)
        return false;
    // The file is compared along with the story ID, so a reply counts only for the very version it
    // was asked for.
    const AudioStoryDetailState &shown = m_content.storyDetailState;
    return shown.kind == AudioStoryDetailState::Kind::loaded && shown.detail &&
           shown.detail->id == detail.id && shown.detail->fileID == detail.fileID;
}

QCoro::Task<void> AppModel::runStoryAnalysis(std::shared_ptr<AudioStoriesAPI> api, QUuid projectID,
                                             AudioStoryDetail detail, QString token,
                                             Generation uploadGeneration, Generation sessionGeneration,
                                             std::stop_token stop)
{
    QPointer<AppModel> self(this);
    auto asking = api->storyAnalysis(projectID, detail.fileID, detail.id, token, stop);
    const APICallOutcome<AudioStoryAnalysisResult> reply = co_await std::move(asking);
    // The model is checked first, since the code below touches its members. After a stop request
    // the panel belongs to whoever asked for the stop.
    if (!self || stop.stop_requested())
        co_return;
    if (!reply && reply.error().isCancelled())
        co_return;
    if (!isStoryAnalysisCurrent(projectID, detail, uploadGeneration, sessionGeneration))
        co_return;
    // Any failure reads as unavailable here, an unauthorized one too: the panel clears no session.
    AudioStoryAnalysisState state = AudioStoryAnalysisState::unavailable(detail.id);
    // Only these two kinds replace the unavailable state set above, so a failed call or a reply of
    // another kind leaves it standing.
    if (reply && reply->kind == AudioStoryAnalysisResult::Kind::ready)
        state = AudioStoryAnalysisState::ready(detail.id, reply->insights);
    else if (reply && reply->kind == AudioStoryAnalysisResult::Kind::unknown)
        state = AudioStoryAnalysisState::unknown(detail.id, reply->status);
    publish(m_reads.storyAnalysisState, std::move(state));
}

} // namespace tavlin
