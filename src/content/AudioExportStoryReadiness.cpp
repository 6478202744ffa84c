/*
 * Reduces the state of the story list and of the story detail to one readiness value. The list is
 * judged first: until it is loaded and holds a story, the detail is not looked at.
 */
#include "content/AudioExportStoryReadiness.h"

#include <algorithm>

namespace tavlin {

AudioExportStoryReadiness exportStoryReadiness(const AudioStoriesState &stories,
                                               const AudioStoryDetailState &detail)
{
    using Readiness = AudioExportStoryReadiness;
    switch (stories.kind) {
    case AudioStoriesState::Kind::idle:
    case AudioStoriesState::Kind::loading:
        return Readiness::loadingStories();
    case AudioStoriesState::Kind::unavailable:
        return Readiness::storiesFailed();
    case AudioStoriesState::Kind::loaded:
        break;
    }
    if (stories.stories.isEmpty())
        return Readiness::noStories();

    const QUuid firstStoryID = stories.stories.first().id;
    switch (detail.kind) {
    // A detail that is loading or has failed reports its own story, without a check against the
    // list.
    case AudioStoryDetailState::Kind::loading:
        return Readiness::loadingStory(detail.storyID);
    case AudioStoryDetailState::Kind::unavailable:
        return Readiness::storyFailed(detail.storyID);
    case AudioStoryDetailState::Kind::idle:
        return Readiness::loadingStory(firstStoryID);
    case AudioStoryDetailState::Kind::loaded:
        break;
    }
    if (!detail.detail)
        return Readiness::loadingStory(firstStoryID);
    const AudioStoryDetail &loaded = *detail.detail;
    // Both identifiers must match, so a detail whose story is listed under another file waits for
    // the first story instead.
    const bool listed = std::ranges::any_of(stories.stories, [&](const AudioStorySummary &summary) {
        return summary.id == loaded.id && summary.fileID == loaded.fileID;
    });
    return listed ? Readiness::ready(loaded.id) : Readiness::loadingStory(firstStoryID);
}

} // namespace tavlin
