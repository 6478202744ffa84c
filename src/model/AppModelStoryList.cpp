// The revision-guarded read of the current audio's story versions.
#include "model/AppModel.h"

#include "api/operations/StoryOperations.h"
#include "platform/LogCategories.h"

#include <algorithm>

namespace tavlin {

std::optional<QUuid> AppModel::preservedAudioStorySelection(QUuid projectID, QUuid fileID) const
{
    const AudioStoriesState &stories = m_content.storiesState;
    if (m_content.storiesProjectID != projectID || stories.kind != AudioStoriesState::Kind::loaded)
        return std::nullopt;
    const AudioStoryDetailState &detail = m_content.storyDetailState;
    std::optional<QUuid> storyID;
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

void AppModel::selectAudioStory(QUuid storyID)
{
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    const Generation selection = ++m_reads.storySelectionGeneration;
    publish(m_content.storyDetailState,
            AudioStoryDetailState{AudioStoryDetailState::Kind::loading, storyID, {}});
    QPointer<AppModel> self(this);
    m_reads.storyDetailTask =
        startNamedTask(QStringLiteral("audio story detail"), std::nullopt,
                       [self, storyID, selection](std::stop_token stop) -> QCoro::Task<void> {
                           if (self)
                               co_await self->loadAudioStoryDetail(storyID, selection, stop);
                       });
}

QCoro::Task<void> AppModel::loadAudioStoryDetail(QUuid, Generation, std::stop_token)
{
    // The detail read and its analysis belong to the story flows.
    co_return;
}

QCoro::Task<void> AppModel::readAudioStories(QUuid projectID, QUuid fileID, QString token,
                                             Generation uploadGeneration, Generation sessionGeneration,
                                             Generation cloudHydrationGeneration, qint64 materialRevision,
                                             std::stop_token stop)
{
    const ContentReadArguments read{
        projectID, fileID, uploadGeneration, sessionGeneration, cloudHydrationGeneration, materialRevision};
    const Generation contentRead = m_refresh.contentReadGeneration;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    const auto api = m_reads.storiesAPI;
    if (!api) {
        publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::unavailable, {}});
        co_return;
    }
    const std::optional<QUuid> preserved = preservedAudioStorySelection(projectID, fileID);
    const Generation selection = m_reads.storySelectionGeneration;
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loading, {}});
    m_content.storiesProjectID.reset();
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    publish(m_content.storyDetailState, AudioStoryDetailState{});

    QPointer<AppModel> self(this);
    APICallOutcome<QList<AudioStorySummary>> reply = co_await api->stories(projectID, fileID, token, stop);
    if (!self)
        co_return;
    if (reply && stop.stop_requested())
        reply = std::unexpected(APICallError{Cancelled{}});
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    if (!reply) {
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
    m_content.storiesProjectID = projectID;
    sortStorySummaries(stories);
    const bool keepsSelection =
        preserved &&
        std::ranges::any_of(stories, [&](const AudioStorySummary &story) { return story.id == *preserved; });
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
    // A story the user picked during the read wins over the one shown before it.
    if (keepsSelection && m_reads.storySelectionGeneration == selection)
        selectAudioStory(*preserved);
}

} // namespace tavlin
