/*
 * Lists the places in a story where a discovered quote can go, each as an edit intent with its
 * label.
 */
#include "ui/scripts/AudioStoryQuoteDiscoveryDestination.h"

namespace tavlin {

QList<AudioStoryQuoteDiscoveryDestination>
AudioStoryQuoteDiscoveryDestination::choices(const AudioStoryDetail &story,
                                             const AudioStoryQuoteDiscoveryCopy &copy)
{
    QList<AudioStoryQuoteDiscoveryDestination> choices;
    // An upper bound, as the last beat adds one entry, not two: three beats reserve 7 and fill 6.
    // A story without beats still offers its end.
    choices.reserve(1 + 2 * story.beats.size());
    choices.append({appending(story), copy.appendToStory()});
    for (qsizetype index = 0; index < story.beats.size(); ++index) {
        const qsizetype number = index + 1;
        // Also keeps beats[index + 1] in range.
        if (number < story.beats.size())
            choices.append(
                {AudioStoryQuoteEditIntent::insert(story.fileID, story.id, story.beats[index + 1].id),
                 copy.afterBeat(number)});
        choices.append({AudioStoryQuoteEditIntent::replace(story.fileID, story.id, story.beats[index].id),
                        copy.replaceBeat(number)});
    }
    return choices;
}

AudioStoryQuoteEditIntent AudioStoryQuoteDiscoveryDestination::appending(const AudioStoryDetail &story)
{
    // Leaving out the beat id is what makes the insertion go to the end.
    return AudioStoryQuoteEditIntent::insert(story.fileID, story.id);
}

} // namespace tavlin
