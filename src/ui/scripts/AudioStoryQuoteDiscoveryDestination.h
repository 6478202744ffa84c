#pragma once

#include "content/AudioStoryDetail.h"
#include "content/AudioStoryQuoteDiscoveryTypes.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"

#include <QList>
#include <QString>

namespace tavlin {

// One place a discovered quote can go, as the destination choice offers it.
struct AudioStoryQuoteDiscoveryDestination
{
    AudioStoryQuoteEditIntent intent;
    QString label;

    bool operator==(const AudioStoryQuoteDiscoveryDestination &) const = default;

    // The end of the story first, then for each beat in story order "after" it (inserting before
    // the next beat; the last beat has none, the end stands for it) and "replace" it.
    static QList<AudioStoryQuoteDiscoveryDestination> choices(const AudioStoryDetail &story,
                                                              const AudioStoryQuoteDiscoveryCopy &copy);
    // What the choice shows without an intent of the store's: the end of the story.
    static AudioStoryQuoteEditIntent appending(const AudioStoryDetail &story);
};

} // namespace tavlin
