/*
 * Walks the assets one after another and binds again those whose stored bookmark still resolves
 * but comes back stale. The first failed lookup or rebind ends the walk with false, and nothing
 * here undoes the bindings made before it.
 */
#include "media/LocalMediaChangedSources.h"

#include <QSet>

namespace tavlin {

QCoro::Task<bool> rebindChangedSources(LocalMediaResolver resolver, QList<TimelineAssetID> assets,
                                       std::stop_token stop, WorkProgress steps)
{
    QSet<TimelineAssetID> seen;
    bool rebound = false;
    std::int64_t examined = 0;
    for (const TimelineAssetID &asset : assets) {
        if (stop.stop_requested())
            co_return false;
        // Counted before the duplicate check, so a list A, A, B reports 0, 1 and 2 of 3.
        steps.report({examined++, assets.size()});
        if (seen.contains(asset))
            continue;
        seen.insert(asset);
        const auto stored = co_await resolver.store->bookmark(asset);
        if (!stored)
            co_return false;
        if (!*stored)
            continue;
        const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
        // A bookmark that does not resolve is passed over, while a failed lookup or rebind ends
        // the walk.
        if (!resolution || !resolution->isStale)
            continue;
        auto binding = resolver.bindChosenFile(resolution->url, asset, stop);
        const auto bound = co_await std::move(binding);
        if (!bound || bound->state != LocalMediaAvailability::available)
            co_return false;
        rebound = true;
    }
    // A stop that arrives during the last rebind still gives false, even though that asset was
    // bound.
    co_return rebound && !stop.stop_requested();
}

} // namespace tavlin
