// After a story generation: the composer's handlers, and the polling of the story list until the
// generated version is listed and can be selected.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/StoryOperations.h"
#include "platform/LogCategories.h"

#include <QPointer>

#include <algorithm>

namespace tavlin {

namespace {

// Story list reads of one refresh; a wait follows every read but the last.
constexpr std::uint64_t completionRefreshAttempts = 12;

} // namespace

// The closures hold a QPointer instead of a bare pointer, so a composer callback that arrives
// after the model is destroyed does nothing. The start handler arms a generation and the
// completion handler checks it, so the start must be reported first.
void AppModel::installScenarioComposerHandlers()
{
    const QPointer<AppModel> self(this);
    m_composer->completionHandler = [self](ScenarioGenerationResult result) {
        if (self)
            self->handleScenarioGenerationCompletion(result);
    };
    m_composer->generationStartHandler = [self] {
        if (self)
            self->handleScenarioGenerationStart();
    };
}

// A new generation ends the polling for the previous story: the task is cancelled, its owner
// dropped and the state set to idle. A late result of that polling then no longer finds itself
// current.
void AppModel::handleScenarioGenerationStart()
{
    cancelScenarioCompletionRefresh();
    // Both counters take the same new value, for example 5 and 5 after 4. The completion handler
    // accepts a result while they are equal and ignores it once they differ.
    m_choice.activeTerminalGeneration = ++m_choice.terminalGeneration;
}

// Turns a finished generation into a refresh, provided the result still fits what is on screen.
// The composer context, selected project, committed upload and loaded transcript must all refer to
// the same project and file; on a mismatch the method returns without starting one.
void AppModel::handleScenarioGenerationCompletion(ScenarioGenerationResult result)
{
    // Only the generation the start handler armed may refresh.
    if (m_choice.activeTerminalGeneration != m_choice.terminalGeneration)
        return;
    // The earlier polling is stopped before the checks, so it cannot compete with the refresh this
    // result may start.
    m_scenarioCompletion.task.cancel();
    const std::optional<ScenarioTranscriptContext> &context = m_composer->context();
    if (!context || !m_projects.selectedProjectID || context->projectID != *m_projects.selectedProjectID)
        return;
    if (context->fileID != result.fileID)
        return;
    // The comparison covers the whole upload state: it must be processing and carry this file's
    // ID. The same file in another upload state fails too.
    if (m_materials.committed.upload != AudioUploadState::processing(result.fileID))
        return;
    const AudioTranscriptState &transcript = m_content.transcriptState;
    if (transcript.kind != AudioTranscriptState::Kind::loaded || !transcript.transcript ||
        transcript.transcript->fileID != result.fileID)
        return;
    // The owner is a snapshot of IDs, the upload and session generations, and a copy of the
    // composer context. The polling compares it with live values later, so it must be complete
    // before the task starts.
    const ScenarioGenerationCompletionOwner owner{context->projectID,   result.fileID,
                                                  result.storyID,       m_audio.uploadGeneration,
                                                  m_session.generation, *context};
    m_scenarioCompletion.owner = owner;
    startScenarioCompletionRefresh(owner);
}

// The refresh may act while its recorded owner and every live value still match. A changed
// project, upload, session or composer context makes this false, and so does an empty selected
// project or context, because an empty optional is unequal to any value.
bool AppModel::isScenarioCompletionOwnerCurrent(const ScenarioGenerationCompletionOwner &owner) const
{
    const std::optional<ScenarioTranscriptContext> &context = m_composer->context();
    return m_scenarioCompletion.owner == owner && owner.audioGeneration == m_audio.uploadGeneration &&
           owner.sessionGeneration == m_session.generation &&
           m_projects.selectedProjectID == owner.projectID && context == owner.context &&
           owner.context.fileID == owner.fileID;
}

void AppModel::startScenarioCompletionRefresh(ScenarioGenerationCompletionOwner owner)
{
    // Attempt 1 is published before the task is started, so the state leaves idle or retryable at
    // once, even though the token must be read before the first listing.
    publish(m_scenarioCompletion.state, AudioStoryCompletionRefreshState::refreshing(owner.storyID, 1));
    const QPointer<AppModel> self(this);
    m_scenarioCompletion.task =
        startNamedTask(std::nullopt, std::nullopt, [self, owner](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->runScenarioCompletionRefresh(owner, stop);
        });
}

// Resetting the owner matters as well as cancelling: a run that resumes later fails
// isScenarioCompletionOwnerCurrent and publishes nothing over the idle state.
void AppModel::cancelScenarioCompletionRefresh()
{
    m_scenarioCompletion.task.cancel();
    m_scenarioCompletion.task = {};
    m_scenarioCompletion.owner.reset();
    publish(m_scenarioCompletion.state, AudioStoryCompletionRefreshState::idle());
}

// A retry needs the retryable state, the owner kept from the failed run and the same story ID in
// both. It reuses that owner unchanged, so a retry after a project or session change is refused.
void AppModel::retryScenarioCompletionRefresh()
{
    const AudioStoryCompletionRefreshState state = m_scenarioCompletion.state;
    if (state.kind != AudioStoryCompletionRefreshState::Kind::retryable || !m_scenarioCompletion.owner)
        return;
    const ScenarioGenerationCompletionOwner owner = *m_scenarioCompletion.owner;
    if (owner.storyID != state.storyID || !isScenarioCompletionOwnerCurrent(owner))
        return;
    m_scenarioCompletion.task.cancel();
    startScenarioCompletionRefresh(owner);
}

bool AppModel::audioStoriesContainGeneratedStory(const ScenarioGenerationResult &result) const
{
    const AudioStoriesState &stories = m_content.storiesState;
    // A list that is not loaded counts as not containing the story. In a loaded list both the
    // story ID and the file ID must match.
    if (stories.kind != AudioStoriesState::Kind::loaded)
        return false;
    return std::ranges::any_of(stories.stories, [&](const AudioStorySummary &story) {
        return story.id == result.storyID && story.fileID == result.fileID;
    });
}

// Reads the token once, then lists the audio's stories until the generated one appears. It ends by
// selecting the story, offering a retry, clearing an unauthorized session, or silently when it was
// stopped or its owner is outdated. A retry offer keeps the owner, which
// retryScenarioCompletionRefresh needs.
QCoro::Task<void> AppModel::runScenarioCompletionRefresh(ScenarioGenerationCompletionOwner owner,
                                                         std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // Ends the refresh with a retry offer while its owner is still the current one.
    const auto offerRetry = [&] {
        if (isScenarioCompletionOwnerCurrent(owner))
            publish(m_scenarioCompletion.state, AudioStoryCompletionRefreshState::retryable(owner.storyID));
    };

    // The local shared pointer keeps the store alive during the read, even if the model is
    // destroyed meanwhile.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    QCoro::Task<TokenStoreResult<std::optional<QString>>> reading = tokenStore->read();
    const TokenStoreResult<std::optional<QString>> stored = co_await std::move(reading);
    // A retry cancels this task and starts another with the same owner, so a stopped task
    // decides nothing more.
    if (!self || stop.stop_requested())
        co_return;
    // A failed read, no token and an empty token are treated alike: listing is impossible, so a
    // retry is offered without using up attempts.
    if (!stored || !stored->has_value() || (*stored)->isEmpty()) {
        offerRetry();
        co_return;
    }
    const QString token = **stored;

    for (std::uint64_t attempt = 1;; ++attempt) {
        if (stop.stop_requested() || !isScenarioCompletionOwnerCurrent(owner))
            co_return;
        // The API is fetched again for each attempt, so a replaced one is picked up. The local
        // copy keeps it alive while the listing is suspended.
        const std::shared_ptr<AudioStoriesAPI> api = m_reads.storiesAPI;
        if (!api) {
            // No offerRetry is needed here, since the owner was checked just above and nothing has
            // suspended since.
            publish(m_scenarioCompletion.state, AudioStoryCompletionRefreshState::retryable(owner.storyID));
            co_return;
        }
        publish(m_scenarioCompletion.state,
                AudioStoryCompletionRefreshState::refreshing(owner.storyID, qint64(attempt)));

        QCoro::Task<APICallOutcome<QList<AudioStorySummary>>> listing =
            api->stories(owner.projectID, owner.fileID, token, stop);
        APICallOutcome<QList<AudioStorySummary>> listed = co_await std::move(listing);
        if (!self || stop.stop_requested())
            co_return;
        if (listed) {
            if (!isScenarioCompletionOwnerCurrent(owner))
                co_return;
            const QUuid fileID = owner.fileID, storyID = owner.storyID;
            // One story of another file rejects the whole list, because it would be published as
            // this audio's list. For an empty list all_of is true but any_of is false, so it
            // counts as not listed yet.
            const bool sameFile = std::ranges::all_of(
                *listed, [fileID](const AudioStorySummary &story) { return story.fileID == fileID; });
            const bool listsStory = std::ranges::any_of(
                *listed, [storyID](const AudioStorySummary &story) { return story.id == storyID; });
            if (sameFile && listsStory) {
                QList<AudioStorySummary> stories = std::move(*listed);
                m_content.storiesProjectID = owner.projectID;
                sortStorySummaries(stories);
                publish(m_content.storiesState,
                        AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
                // The list is published and the refresh ended before the selection, so
                // selectAudioStory runs with the new story already in the loaded list.
                publish(m_scenarioCompletion.state, AudioStoryCompletionRefreshState::idle());
                m_scenarioCompletion.owner.reset();
                selectAudioStory(storyID);
                co_return;
            }
            // Not listed yet, or another file's list: the service may still be catching up.
        } else {
            const APICallError &error = listed.error();
            if (error.isCancelled())
                co_return;
            if (const APIError *api = error.apiError()) {
                if (!isScenarioCompletionOwnerCurrent(owner))
                    co_return;
                if (*api == APIError::unauthorized) {
                    // A rejected token would fail on each further attempt, so the polling ends
                    // with the session clear. Other errors, including those without an APIError,
                    // use up one attempt and go on.
                    co_await scheduleUnauthorizedSessionClear(owner.sessionGeneration, false);
                    co_return;
                }
            }
            qCInfo(lcApp, "scenario story refresh attempt failed");
        }

        // The twelfth read ends the loop here, so a full run makes 12 reads and 11 waits.
        if (attempt >= completionRefreshAttempts) {
            offerRetry();
            co_return;
        }
        QCoro::Task<Cancellable<void>> sleeping = m_clocks.scenarioCompletionRefreshSleep(attempt, stop);
        const Cancellable<void> slept = co_await std::move(sleeping);
        // A wait cut short by cancellation ends the run without a retry offer, leaving the state
        // to whoever cancelled it.
        if (!self || !slept)
            co_return;
    }
}

} // namespace tavlin
