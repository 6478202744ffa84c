/*
 * Gathers the distinct assets of the clips, tallies their local sources in one pass and then tests
 * the tally of each asset.
 */
#include "media/LocalAudioMixdownBlock.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace tavlin {

std::optional<LocalAudioMixdownBlock> mixdownSourcesBlock(const QList<TimelineAudioMixdownClip> &clips,
                                                          const QList<LocalMediaReference> &sources)
{
    QSet<TimelineAssetID> assets;
    for (const TimelineAudioMixdownClip &clip : clips)
        assets.insert(clip.assetID);
    if (assets.isEmpty())
        return LocalAudioMixdownBlock::noUsableAudio;
    QHash<TimelineAssetID, std::pair<int, LocalMediaAvailability>> entries;
    for (const LocalMediaReference &source : sources) {
        if (!assets.contains(source.assetID))
            continue;
        // The first access inserts an entry with a count of zero. The state kept is that of the
        // last source seen, which matters only at a count of 1: two available sources count 2 and
        // block the mixdown.
        auto &entry = entries[source.assetID];
        ++entry.first;
        entry.second = source.state;
    }
    for (const TimelineAssetID &asset : std::as_const(assets)) {
        const auto entry = entries.constFind(asset);
        if (entry == entries.cend() || entry->first != 1 ||
            entry->second != LocalMediaAvailability::available)
            return LocalAudioMixdownBlock::mediaUnavailable;
    }
    return std::nullopt;
}

} // namespace tavlin
