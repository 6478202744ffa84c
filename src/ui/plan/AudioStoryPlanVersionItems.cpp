/*
 * Decides what a plan item row shows and offers, using nothing but the arguments. Coverage comes
 * first: storyPlanItemAction() takes its result, and the header count applies the same test, so
 * rows and count agree when given the same beats.
 */
#include "ui/plan/AudioStoryPlanVersionItems.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

bool isStoryPlanItemCovered(const GeneratedAPI::StoryPlanItemResponse &item,
                            const QList<AudioStoryBeat> &beats)
{
    if (!item.startTime || !item.endTime)
        return item.covered;
    const double start = *item.startTime;
    const double end = *item.endTime;
    // Without beats an item that has both times is uncovered, whatever its own flag says.
    if (!std::isfinite(start) || !std::isfinite(end) || beats.isEmpty())
        return false;
    const double span = end - start;
    return std::ranges::any_of(beats, [&](const AudioStoryBeat &beat) {
        if (!std::isfinite(beat.startTime) || !std::isfinite(beat.endTime))
            return false;
        // An item from 10 to 20 is covered by a beat from 14 to 30 (6 / 10 = 0.6) but not by one
        // from 16 to 30 (0.4). The outer max turns the negative overlap of a distant beat into 0.
        // Overlaps of several beats are not added up.
        if (span > 0)
            return std::max(0.0, std::min(beat.endTime, end) - std::max(start, beat.startTime)) / span >= 0.5;
        // Also reached when the end lies before the start, which keeps the division above to
        // positive spans. Both ends count: a start of 5 is held by a beat from 2 to 5.
        return beat.startTime <= start && start <= beat.endTime;
    });
}

AudioStoryPlanVersionCoverage storyPlanVersionCoverage(const GeneratedAPI::StoryPlanResponse &plan,
                                                       const QList<AudioStoryBeat> &beats)
{
    if (!plan.items)
        return {0, plan.itemsTotal};
    const auto covered =
        std::ranges::count_if(*plan.items, [&](const GeneratedAPI::StoryPlanItemResponse &item) {
            return isStoryPlanItemCovered(item, beats);
        });
    return {qint64(covered), qint64(plan.items->size())};
}

AudioStoryPlanItemAction storyPlanItemAction(const GeneratedAPI::StoryPlanItemResponse &item, bool covered)
{
    if (!item.segmentId)
        return AudioStoryPlanItemAction::none;
    // A covered item with 2 missing segments passes on to addMissing; with 0 it stops here. An
    // active override is tested before canOverride, so it can be removed even where a new one is
    // not allowed.
    if (!item.reachable || (covered && item.windowMissingSegments < 1)) {
        if (item.overrideActive)
            return AudioStoryPlanItemAction::removeOverride;
        return item.canOverride ? AudioStoryPlanItemAction::includeOverride : AudioStoryPlanItemAction::none;
    }
    return covered ? AudioStoryPlanItemAction::addMissing : AudioStoryPlanItemAction::addToStory;
}

bool storyPlanItemHasWindowQuotes(const GeneratedAPI::StoryPlanItemResponse &item)
{
    return item.window && item.window->segments >= 2;
}

bool storyPlanItemInsertsMoment(const GeneratedAPI::StoryPlanItemResponse &item)
{
    return (item.window && item.window->segments > 1) || item.windowMissingSegments > 0;
}

} // namespace tavlin
