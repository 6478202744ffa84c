#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioStoryDetail.h"

#include <QList>

#include <cstdint>

namespace tavlin {

// Whether the story's beats cover a plan item. An item without both times keeps the service's
// own flag; otherwise one finite beat must overlap at least half of the item's span, or, for an
// item of no length, hold its start. Beats with a time that is not finite are skipped.
bool isStoryPlanItemCovered(const GeneratedAPI::StoryPlanItemResponse &item,
                            const QList<AudioStoryBeat> &beats);

// The header's count: covered items and all items; a plan without an item list counts its
// itemsTotal, none of them covered.
struct AudioStoryPlanVersionCoverage
{
    qint64 covered = 0;
    qint64 total = 0;

    bool operator==(const AudioStoryPlanVersionCoverage &) const = default;
};

AudioStoryPlanVersionCoverage storyPlanVersionCoverage(const GeneratedAPI::StoryPlanResponse &plan,
                                                       const QList<AudioStoryBeat> &beats);

// What the button at the end of a plan item row does.
enum class AudioStoryPlanItemAction : std::uint8_t {
    none,
    removeOverride,  // takes the item out of the next generation again
    includeOverride, // brings the item into the next generation
    addMissing,      // adds the rest of a partly covered item's window to the story
    addToStory,      // adds an uncovered item to the story
};

// Items the story already holds, or cannot place, get the next-generation override; the others
// can be added. An item without a segment has no action.
AudioStoryPlanItemAction storyPlanItemAction(const GeneratedAPI::StoryPlanItemResponse &item, bool covered);

// The item's window has quotes to list (two segments or more).
bool storyPlanItemHasWindowQuotes(const GeneratedAPI::StoryPlanItemResponse &item);

// An insertion takes the segment's whole moment when the window holds more than one segment or
// part of it is still missing from the story.
bool storyPlanItemInsertsMoment(const GeneratedAPI::StoryPlanItemResponse &item);

} // namespace tavlin
