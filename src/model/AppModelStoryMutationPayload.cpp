// The reply of a confirmed story write folded into the story list and the shown detail.
#include "model/AppModelFlowStates.h"

#include <algorithm>

namespace tavlin {

namespace {

// Inherits the call operators of all the lambdas it is built from, so std::visit picks the branch
// by the type the payload holds. A payload alternative that no lambda accepts fails to compile
// rather than being skipped.
template<class... Cases> struct Overloaded : Cases...
{
    using Cases::operator()...;
};

// Builds the list row from a full detail, for replies that carry no summary of their own.
AudioStorySummary summaryOf(const AudioStoryDetail &detail)
{
    AudioStorySummary summary;
    summary.id = detail.id;
    summary.fileID = detail.fileID;
    summary.title = detail.title;
    summary.mode = detail.mode;
    summary.totalDuration = detail.totalDuration;
    // The row stores only how many beats there are: a detail holding three beats gives 3.
    summary.beatsCount = detail.beats.size();
    summary.isStale = detail.isStale;
    summary.createdAt = detail.createdAt;
    summary.isShort = detail.isShort;
    summary.shortCategory = detail.shortCategory;
    summary.quality = detail.quality;
    return summary;
}

// The shown detail under the renamed summary's facts; its beats stay as they are.
AudioStoryDetail renamedDetail(AudioStoryDetail detail, const AudioStorySummary &summary)
{
    // The id is not copied, because the caller has already checked that the shown detail and the
    // summary share it.
    detail.title = summary.title;
    detail.mode = summary.mode;
    detail.totalDuration = summary.totalDuration;
    detail.isStale = summary.isStale;
    detail.createdAt = summary.createdAt;
    detail.isShort = summary.isShort;
    detail.shortCategory = summary.shortCategory;
    detail.quality = summary.quality;
    return detail;
}

// Only the first row with the same id is replaced. A new row goes to the end, and its place does
// not matter because loadedStories sorts afterwards.
void replaceOrAppend(QList<AudioStorySummary> &list, AudioStorySummary summary)
{
    const auto found = std::ranges::find(list, summary.id, &AudioStorySummary::id);
    if (found != list.end())
        *found = std::move(summary);
    else
        list.append(std::move(summary));
}

AudioStoriesState loadedStories(QList<AudioStorySummary> list)
{
    sortStorySummaries(list);
    return AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(list)};
}

} // namespace

// Checks that the reply answers this very edit: a rename needs a summary, a deletion the deleted
// story's id, and every other mutation a full detail. A reply of another kind fails even when its
// ids are right.
bool AppModel::storyMutationPayloadMatches(const AudioStoryMutation &mutation,
                                           const AudioStoryMutationPayload &payload)
{
    const QUuid fileID = mutation.fileID();
    const QUuid storyID = mutation.storyID();
    if (mutation.as<AudioStoryMutation::Rename>()) {
        const AudioStorySummary *summary = payload.asSummary();
        return summary && summary->id == storyID && summary->fileID == fileID;
    }
    if (mutation.as<AudioStoryMutation::DeleteStory>()) {
        const AudioStoryMutationPayload::DeletedStory *deleted = payload.asDeletedStory();
        return deleted && deleted->storyID == storyID;
    }
    const AudioStoryDetail *detail = payload.asDetail();
    return detail && detail->id == storyID && detail->fileID == fileID;
}

bool AppModel::applyStoryMutationPayload(const AudioStoryMutationResponse &response,
                                         const AudioStoryMutation &mutation, QUuid projectID)
{
    // Returning false here happens before anything is published, so the caller can read the
    // stories again from an untouched list.
    if (m_content.storiesProjectID != projectID ||
        m_content.storiesState.kind != AudioStoriesState::Kind::loaded ||
        !storyMutationPayloadMatches(mutation, response.payload))
        return false;
    // A working copy: observers see the edited list in a single publication, already sorted.
    QList<AudioStorySummary> list = m_content.storiesState.stories;
    // Read at the moment of each decision: every publication notifies observers.
    const auto isShown = [this](const QUuid &storyID) {
        const AudioStoryDetailState &shown = m_content.storyDetailState;
        return shown.kind == AudioStoryDetailState::Kind::loaded && shown.detail &&
               shown.detail->id == storyID;
    };
    std::visit(
        Overloaded{
            [&](const AudioStorySummary &summary) {
                replaceOrAppend(list, summary);
                publish(m_content.storiesState, loadedStories(std::move(list)));
                // A rename refreshes the detail only if that story is on screen; unlike a full
                // detail reply, it does not change which story is shown.
                if (isShown(summary.id)) {
                    AudioStoryDetail detail = renamedDetail(*m_content.storyDetailState.detail, summary);
                    publish(
                        m_content.storyDetailState,
                        AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, std::move(detail)});
                }
            },
            [&](const AudioStoryDetail &detail) {
                replaceOrAppend(list, summaryOf(detail));
                publish(m_content.storiesState, loadedStories(std::move(list)));
                // The story just written becomes the shown one.
                publish(m_content.storyDetailState,
                        AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, detail});
            },
            [&](const AudioStoryMutationPayload::DeletedStory &deleted) {
                // The detail is emptied before the shorter list is published, so the deleted story
                // is not left on screen while the list's observers run.
                list.removeIf([&](const AudioStorySummary &story) { return story.id == deleted.storyID; });
                if (isShown(deleted.storyID))
                    publish(m_content.storyDetailState, AudioStoryDetailState{});
                publish(m_content.storiesState, loadedStories(std::move(list)));
            },
        },
        response.payload.value);
    // True means the payload was published, not that the write is still current: observers ran
    // meanwhile, so the caller checks that again.
    return true;
}

} // namespace tavlin
