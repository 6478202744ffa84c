#pragma once

#include "content/AppModelContentStates.h"

#include <QString>
#include <QUuid>

namespace tavlin {

// Whether the export stage has one loaded story version to work with.
struct AudioExportStoryReadiness
{
    enum class Kind {
        loadingStory,   // the list is there; this story's detail is (or will be) loading
        storyFailed,    // this story's detail could not be loaded
        ready,          // this listed story's detail is loaded
        loadingStories, // the list is loading or not asked for yet
        storiesFailed,
        noStories
    };
    Kind kind = Kind::loadingStories;
    QUuid storyID; // loadingStory, storyFailed, ready

    static AudioExportStoryReadiness loadingStory(const QUuid &storyID)
    {
        return {Kind::loadingStory, storyID};
    }
    static AudioExportStoryReadiness storyFailed(const QUuid &storyID)
    {
        return {Kind::storyFailed, storyID};
    }
    static AudioExportStoryReadiness ready(const QUuid &storyID) { return {Kind::ready, storyID}; }
    static AudioExportStoryReadiness loadingStories() { return {Kind::loadingStories, {}}; }
    static AudioExportStoryReadiness storiesFailed() { return {Kind::storiesFailed, {}}; }
    static AudioExportStoryReadiness noStories() { return {Kind::noStories, {}}; }

    bool hasStory() const
    {
        return kind == Kind::loadingStory || kind == Kind::storyFailed || kind == Kind::ready;
    }

    // Only the cases that name a story compare it.
    bool operator==(const AudioExportStoryReadiness &other) const
    {
        return kind == other.kind && (!hasStory() || storyID == other.storyID);
    }
};

// Ready only when the loaded detail belongs to a listed story of the same file; a detail that is
// idle or does not match the list waits for the first listed story.
AudioExportStoryReadiness exportStoryReadiness(const AudioStoriesState &stories,
                                               const AudioStoryDetailState &detail);

} // namespace tavlin
