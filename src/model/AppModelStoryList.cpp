// The story versions of the current audio: the revision-guarded content read, and the export
// stage's own read and choice of the version it exports.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/StoryOperations.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

// Finds the story to select again after a reload: the one loading or loaded, provided the present
// list has it under the same file. After a change of audio the file differs, so nothing is carried
// over.
std::optional<QUuid> AppModel::preservedAudioStorySelection(QUuid projectID, QUuid fileID) const
{
    const AudioStoriesState &stories = m_content.storiesState;
    if (m_content.storiesProjectID != projectID || stories.kind != AudioStoriesState::Kind::loaded)
        return std::nullopt;
    const AudioStoryDetailState &detail = m_content.storyDetailState;
    std::optional<QUuid> storyID;
    // The ID sits in a different place for each kind. An idle or unavailable detail gives none, so
    // a failed read is not repeated by a reload.
    if (detail.kind == AudioStoryDetailState::Kind::loading)
        storyID = detail.storyID;
    else if (detail.kind == AudioStoryDetailState::Kind::loaded && detail.detail)
        storyID = detail.detail->id;
    if (!storyID)
        return std::nullopt;
    const bool listed = std::ranges::any_of(stories.stories, [&](const AudioStorySummary &story) {
        return story.id == *storyID && story.fileID == fileID;
    });
    return listed ? storyID : std::nullopt;
}

QCoro::Task<void> AppModel::readAudioStories(QUuid projectID, QUuid fileID, QString token,
                                             Generation uploadGeneration, Generation sessionGeneration,
                                             Generation cloudHydrationGeneration, qint64 materialRevision,
                                             std::stop_token stop)
{
    const ContentReadArguments read{
        projectID, fileID, uploadGeneration, sessionGeneration, cloudHydrationGeneration, materialRevision};
    // Noted before the wait so that the check after the reply can tell whether another content
    // read has begun. The first check has nothing to compare with yet and passes none.
    const Generation contentRead = m_refresh.contentReadGeneration;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    const auto api = m_reads.storiesAPI;
    if (!api) {
        publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::unavailable, {}});
        co_return;
    }
    // Has to come before the list and detail are cleared below, since it is worked out from both.
    const std::optional<QUuid> preserved = preservedAudioStorySelection(projectID, fileID);
    // Compared again at the end: a higher number then means that a selection was made during the
    // read, and the old one is not brought back.
    const Generation selection = m_reads.storySelectionGeneration;
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loading, {}});
    // Without a project here, selectAudioStory and ensureExportStorySelection return at once, so
    // nothing is picked from a list that is being replaced.
    m_content.storiesProjectID.reset();
    // The shown detail belongs to the old list. Its read is stopped and its state cleared, so it
    // can't appear beside the new list.
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    publish(m_content.storyDetailState, AudioStoryDetailState{});

    QPointer<AppModel> self(this);
    APICallOutcome<QList<AudioStorySummary>> reply = co_await api->stories(projectID, fileID, token, stop);
    if (!self)
        co_return;
    // A list that arrives after the stop request is turned into a cancelled outcome and so is not
    // shown.
    if (reply && stop.stop_requested())
        reply = std::unexpected(APICallError{Cancelled{}});
    // Must come before the model's state is touched, for success and failure alike, as a newer
    // read may already have published its own loading state.
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    if (!reply) {
        // Cancellation puts the list back to its default state; unavailable is kept for real
        // failures, which ensureExportStorySelection can retry.
        if (reply.error().isCancelled()) {
            publish(m_content.storiesState, AudioStoriesState{});
        } else {
            publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::unavailable, {}});
            qCInfo(lcApp, "audio stories retrieval failed");
        }
        co_return;
    }
    QList<AudioStorySummary> stories = std::move(*reply);
    if (std::ranges::any_of(stories, [&](const AudioStorySummary &story) { return story.fileID != fileID; }))
        co_return;
    // Set before the selection below, because selectAudioStory returns early unless this matches
    // the selected project.
    m_content.storiesProjectID = projectID;
    // The order matters beyond display: ensureExportStorySelection takes the first entry as the
    // newest.
    sortStorySummaries(stories);
    // Worked out before the list is moved into the published state, after which stories can no
    // longer be searched. The file needs no check here, since all entries have been matched
    // against it.
    const bool keepsSelection =
        preserved &&
        std::ranges::any_of(stories, [&](const AudioStorySummary &story) { return story.id == *preserved; });
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
    // A story the user picked during the read wins over the one shown before it.
    if (keepsSelection && m_reads.storySelectionGeneration == selection)
        selectAudioStory(*preserved);
}

// Sees to it that the export stage has a version to export, and leaves a usable choice alone. It
// can be called repeatedly: while a detail is loading, or loaded and listed, it changes nothing.
// The retry flag decides only whether failed reads are tried again.
void AppModel::ensureExportStorySelection(bool retry)
{
    using Stories = AudioStoriesState::Kind;
    using Detail = AudioStoryDetailState::Kind;
    const AudioStoriesState &stories = m_content.storiesState;
    // Comes before the project check, because a failed export list read leaves storiesProjectID
    // empty and a retry would otherwise never get through.
    if (stories.kind == Stories::unavailable) {
        if (retry)
            retryExportStoryList();
        return;
    }
    const std::optional<QUuid> &selected = m_projects.selectedProjectID;
    if (!selected || m_content.storiesProjectID != selected)
        return;
    // An empty list is a valid result with nothing to select.
    if (stories.kind != Stories::loaded || stories.stories.isEmpty())
        return;
    // Taken by value, so it doesn't depend on the list staying unchanged during the selection.
    const QUuid newest = stories.stories.first().id;
    // Without a file ID the story ID alone decides. An unavailable detail is looked up that way,
    // by its storyID only.
    const auto listed = [&](QUuid storyID, std::optional<QUuid> fileID) {
        return std::ranges::any_of(stories.stories, [&](const AudioStorySummary &story) {
            return story.id == storyID && (!fileID || story.fileID == *fileID);
        });
    };
    const AudioStoryDetailState &detail = m_content.storyDetailState;
    switch (detail.kind) {
    case Detail::loaded:
        // A loaded version that has left the list is replaced: with A and B listed and C shown, A
        // is selected.
        if (!detail.detail || !listed(detail.detail->id, detail.detail->fileID))
            selectAudioStory(newest);
        return;
    case Detail::unavailable:
        // A retry asks for the same version again and does not jump to the newest. Without retry
        // the failure stays on show.
        if (retry && listed(detail.storyID, std::nullopt))
            selectAudioStory(detail.storyID);
        return;
    case Detail::idle:
        selectAudioStory(newest);
        return;
    // The read under way will settle the state; selecting again would cancel it and start over.
    case Detail::loading:
        return;
    }
}

void AppModel::retryExportStoryList()
{
    const std::optional<QUuid> projectID = m_projects.selectedProjectID;
    if (!projectID)
        return;
    const std::shared_ptr<AudioStoriesAPI> api = m_reads.storiesAPI;
    if (!api)
        return;
    // The read needs a file that the materials report as readable. If there is none, or it belongs
    // to another project, the materials are refreshed first and no list is asked for here.
    const auto identity = effectiveMaterials().audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != *projectID) {
        refreshStoryMaterialsAuthoritatively();
        return;
    }
    // The handle stays until the new read replaces it.
    m_upload.exportStoryListRetryTask.cancel();
    // The raised counter makes an earlier retry stale even if its cancellation comes too late. The
    // service is carried in the ticket, so the read uses the one checked above.
    const ExportStoryListTicket ticket{*projectID,
                                       *identity,
                                       ++m_upload.exportStoryListRetryGeneration,
                                       m_session.generation,
                                       m_refresh.contentReadGeneration,
                                       api};
    // The loading state must be out before the task starts, as isExportStoryListReadCurrent takes
    // the read for stale in any other state.
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loading, {}});
    m_content.storiesProjectID.reset();
    m_reads.storyDetailTask.cancel();
    publish(m_content.storyDetailState, AudioStoryDetailState{});
    // An export made for the earlier selection doesn't outlast it, just as in selectAudioStory.
    resetNarrativeExport(true);
    QPointer<AppModel> self(this);
    m_upload.exportStoryListRetryTask =
        startNamedTask(std::nullopt, std::nullopt, [self, ticket](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->readExportStoryList(ticket, stop);
        });
}

bool AppModel::isExportStoryListReadCurrent(const ExportStoryListTicket &ticket,
                                            const std::stop_token &stop) const
{
    // Decides after each wait whether the read may still change the model. The project, three
    // counters, the audio identity and the loading state must all still fit the ticket.
    if (stop.stop_requested() || m_projects.selectedProjectID != ticket.projectID)
        return false;
    if (m_session.generation != ticket.sessionGeneration ||
        m_upload.exportStoryListRetryGeneration != ticket.readGeneration ||
        m_refresh.contentReadGeneration != ticket.contentReadGeneration)
        return false;
    // The materials are asked afresh. If they no longer name a readable file, the empty result
    // differs from the ticket's identity and the read is stale.
    if (effectiveMaterials().audioReadDisposition.readableIdentity() != ticket.identity)
        return false;
    // As soon as a list or a failure has been published, a late result finds another kind here and
    // is dropped.
    return m_content.storiesState.kind == AudioStoriesState::Kind::loading;
}

QCoro::Task<void> AppModel::readExportStoryList(ExportStoryListTicket ticket, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // Unauthorized hands the session to its clear; anything else leaves the list unavailable.
    auto fail = [self, ticket, stop](bool unauthorized) -> QCoro::Task<void> {
        // Since this checks for itself whether the read is current, callers may report a failure
        // straight after a wait.
        if (!self || !self->isExportStoryListReadCurrent(ticket, stop))
            co_return;
        // Still the current retry, so the handle is its own and can be dropped.
        self->m_upload.exportStoryListRetryTask = {};
        if (unauthorized) {
            co_await self->scheduleUnauthorizedSessionClear(ticket.sessionGeneration, false);
            co_return;
        }
        self->publish(self->m_content.storiesState,
                      AudioStoriesState{AudioStoriesState::Kind::unavailable, {}});
    };

    // Held by value so that the store outlives the wait even if the model does not.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto reading = tokenStore->read();
    const auto token = co_await std::move(reading);
    if (!self)
        co_return;
    // A failed token read makes the list unavailable, while a missing or empty token further down
    // goes to the session clear.
    if (!token) {
        co_await fail(false);
        co_return;
    }
    if (!isExportStoryListReadCurrent(ticket, stop))
        co_return;
    if (!*token || (*token)->isEmpty()) {
        co_await fail(true);
        co_return;
    }
    const QUuid fileID = ticket.identity.fileID;
    auto listing = ticket.api->stories(ticket.projectID, fileID, **token, stop);
    APICallOutcome<QList<AudioStorySummary>> reply = co_await std::move(listing);
    if (!self)
        co_return;
    if (!reply) {
        // Null when the failure is not an API error, for instance a cancelled call, and the
        // failure then counts as not unauthorized.
        const APIError *error = reply.error().apiError();
        co_await fail(error && *error == APIError::unauthorized);
        co_return;
    }
    if (!isExportStoryListReadCurrent(ticket, stop))
        co_return;
    QList<AudioStorySummary> stories = std::move(*reply);
    // A single story of another file refuses the whole list. An empty list passes, is published as
    // loaded, and ensureExportStorySelection then selects nothing.
    if (std::ranges::any_of(stories,
                            [&](const AudioStorySummary &story) { return story.fileID != fileID; })) {
        co_await fail(false); // invalidResponse
        co_return;
    }

    m_upload.exportStoryListRetryTask = {};
    // Needed before the selection below, which compares it with the selected project.
    m_content.storiesProjectID = ticket.identity.projectID;
    sortStorySummaries(stories);
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
    // Fills the selection from the new list. No retry is asked for, so this call can't start
    // another list read and run in a circle.
    ensureExportStorySelection(false);
}

} // namespace tavlin
