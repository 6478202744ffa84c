// Selecting a story version and reading its detail.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/StoryOperations.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

namespace {

// The result points into the given list and is valid only until that list changes. Null means the
// list is not loaded or has no such story.
const AudioStorySummary *listedStory(const AudioStoriesState &stories, QUuid storyID)
{
    if (stories.kind != AudioStoriesState::Kind::loaded)
        return nullptr;
    const auto found = std::ranges::find(stories.stories, storyID, &AudioStorySummary::id);
    return found == stories.stories.end() ? nullptr : &*found;
}

// How a failed detail read ends.
enum class DetailFailure { cancelled, unauthorized, other };

DetailFailure detailFailureOf(const APICallError &error)
{
    // Cancellation is tested first so that it never shows up as a failure. An error without an API
    // error inside ends as other.
    if (error.isCancelled())
        return DetailFailure::cancelled;
    const APIError *api = error.apiError();
    return api && *api == APIError::unauthorized ? DetailFailure::unauthorized : DetailFailure::other;
}

} // namespace

void AppModel::selectAudioStory(QUuid storyID)
{
    const std::optional<QUuid> projectID = m_content.storiesProjectID;
    // The list on show must belong to the selected project; during a project switch the two can
    // differ, and a click is then ignored.
    if (!projectID || m_projects.selectedProjectID != projectID)
        return;
    const AudioStorySummary *entry = listedStory(m_content.storiesState, storyID);
    if (!entry)
        return;
    // Copied before anything is published, because entry points into the model's list.
    const AudioStorySummary story = *entry;

    // Raising the counter makes every earlier ticket stale: a read holding 7 fails its check once
    // this is 8. readAudioStories also compares it to notice a selection made during its wait.
    const Generation selection = ++m_reads.storySelectionGeneration;
    m_composer->resetTerminalState();
    resetNarrativeExport(true);
    // The handle stays until the new read replaces it.
    m_reads.storyDetailTask.cancel();
    // The analysis belongs to the story shown before. It is stopped and its panel set to idle
    // before the new detail starts loading.
    m_ingest.storyAnalysisTask.cancel();
    m_ingest.storyAnalysisTask = {};
    publish(m_reads.storyAnalysisState, AudioStoryAnalysisState::idle());
    // Fixes the model's counters as they are at the moment of selection. The read compares them
    // after each wait instead of relying on its cancellation alone.
    const AudioStorySelectionTicket ticket{storyID,
                                           *projectID,
                                           story,
                                           m_audio.uploadGeneration,
                                           selection,
                                           m_session.generation,
                                           m_refresh.contentReadGeneration};
    // Has to go out before the task starts, since isAudioStorySelectionCurrent accepts the ticket
    // only while exactly this loading state is shown.
    publish(m_content.storyDetailState,
            AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyID, {}});
    QPointer<AppModel> self(this);
    m_reads.storyDetailTask =
        startNamedTask(std::nullopt, std::nullopt, [self, ticket](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->loadAudioStoryDetail(ticket, stop);
        });
}

bool AppModel::isAudioStorySelectionCurrent(const AudioStorySelectionTicket &ticket,
                                            const std::stop_token &stop) const
{
    if (stop.stop_requested())
        return false;
    // One changed counter is enough to make the read stale: another upload, selection, session or
    // content read.
    if (m_audio.uploadGeneration != ticket.uploadGeneration ||
        m_reads.storySelectionGeneration != ticket.selectionGeneration ||
        m_session.generation != ticket.sessionGeneration ||
        m_refresh.contentReadGeneration != ticket.contentReadGeneration)
        return false;
    if (m_projects.selectedProjectID != ticket.projectID || m_content.storiesProjectID != ticket.projectID)
        return false;
    // The whole state is compared, so the check fails for another story's loading and also once
    // this read has published its own result.
    if (m_content.storyDetailState !=
        AudioStoryDetailState{AudioStoryDetailState::Kind::loading, ticket.storyID, std::nullopt})
        return false;
    // The list may have been replaced meanwhile. The same story ID under another file is not the
    // version that was selected.
    const AudioStorySummary *entry = listedStory(m_content.storiesState, ticket.storyID);
    return entry && entry->fileID == ticket.entry.fileID;
}

QCoro::Task<void> AppModel::loadAudioStoryDetail(AudioStorySelectionTicket ticket, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const QUuid storyID = ticket.storyID;
    const QUuid fileID = ticket.entry.fileID;

    // Every way a read can fail ends here, the failed token read included.
    auto fail = [self, ticket, stop](DetailFailure failure) -> QCoro::Task<void> {
        // A cancelled or stale read ends without a trace, because the state on show is no longer
        // its own to change.
        if (!self || failure == DetailFailure::cancelled || !self->isAudioStorySelectionCurrent(ticket, stop))
            co_return;
        // The check above proves that no later selection was made, so the handle dropped here is
        // this read's and not a newer one's.
        self->m_reads.storyDetailTask = {};
        if (failure == DetailFailure::unauthorized) {
            // The detail is not set to unavailable on this way; the session clear takes over.
            co_await self->scheduleUnauthorizedSessionClear(ticket.sessionGeneration, false);
            co_return;
        }
        self->publish(self->m_content.storyDetailState,
                      AudioStoryDetailState{AudioStoryDetailState::Kind::unavailable, ticket.storyID, {}});
        qCInfo(lcApp, "audio story detail retrieval failed");
    };

    // The copy keeps the store alive during the wait, even if the model goes away.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto reading = tokenStore->read();
    const auto token = co_await std::move(reading);
    if (!self)
        co_return;
    // A token that could not be read is an ordinary failure. A read that worked but found no
    // token, or an empty one, counts as unauthorized further down.
    if (!token) {
        co_await fail(DetailFailure::other);
        co_return;
    }
    // Checked again before the request, so a selection dropped during the token read costs no call
    // to the service.
    if (!isAudioStorySelectionCurrent(ticket, stop))
        co_return;
    if (!*token || (*token)->isEmpty()) {
        co_await fail(DetailFailure::unauthorized);
        co_return;
    }
    const std::shared_ptr<AudioStoriesAPI> api = m_reads.storiesAPI;
    if (!api) {
        co_await fail(DetailFailure::other); // contractUnavailable
        co_return;
    }
    const QString accessToken = **token;
    auto fetching = api->storyDetail(ticket.projectID, fileID, storyID, accessToken, stop);
    APICallOutcome<AudioStoryDetail> reply = co_await std::move(fetching);
    if (!self)
        co_return;
    if (!reply) {
        co_await fail(detailFailureOf(reply.error()));
        co_return;
    }
    if (!isAudioStorySelectionCurrent(ticket, stop))
        co_return;
    // The reply must name the story and file that were asked for; another version is never shown
    // under this selection.
    if (reply->id != storyID || reply->fileID != fileID) {
        co_await fail(DetailFailure::other); // invalidResponse
        co_return;
    }

    // From here the read counts as finished, and the handle is free before observers hear of the
    // new state.
    m_reads.storyDetailTask = {};
    AudioStoryDetail detail = std::move(*reply);
    // In the loaded state the ID lies in the detail and storyID stays null. Code that wants the
    // shown story has to look at the kind first, as preservedAudioStorySelection does.
    publish(m_content.storyDetailState,
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, detail});
    // The detail can be moved now because the published state holds its own copy. Without force,
    // insights that came along are used as they are.
    loadStoryAnalysis(std::move(detail), ticket.projectID, accessToken, ticket.uploadGeneration, false);
}

} // namespace tavlin
