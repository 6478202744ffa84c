/*
 * Maintains the ordered list of media roots and searches a single root by file name. Adding,
 * replacing, listing and taking a snapshot each hold the root mutation gate and load the records
 * under it; a change then saves the whole list and advances the root generation. Loading also
 * converts an older single bookmark into a list, and saving writes the previous list back when it
 * fails or is cancelled. Neither of the two takes the gate, so a caller must already hold it;
 * acquiring it again inside them would wait forever. The name search needs neither gate nor store.
 */
#include "media/LocalMediaResolver.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaRootWalk.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

using Records = std::optional<QList<LocalMediaRootRecord>>;

constexpr auto persistenceFailed = LocalMediaResolutionError::persistenceFailed;

// Key of the older single root in the bookmark store, read by loadRecords while no list is stored.
const TimelineAssetID legacySearchRootAssetID{QStringLiteral("asset://local-media-search-root")};

// Lower case without braces is the form validatedLocalMediaRootID demands; any other would make
// the saved list invalid.
LocalMediaRootID newRootID()
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()};
}

// Holds the root mutation gate until it goes out of scope.
struct RootGateHold
{
    std::shared_ptr<LocalMediaRootMutationGate> gate;
    // Releases unconditionally, so create a hold only after acquire has finished, and do not copy
    // it: each copy would release once more.
    ~RootGateHold() { gate->release(); }
};

// Stops a granted security-scoped access when it goes out of scope.
struct ScopedAccess
{
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    QUrl url;
    // Takes the same URL that startAccessing was given; create this only after access was granted.
    ~ScopedAccess() { bookmarks->stopAccessing(url); }
};

std::unexpected<LocalMediaFailure> failure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// A folder to bookmark as a root: the URL standardized and its symbolic links resolved.
std::expected<QUrl, LocalMediaResolutionError> checkedFolder(const QUrl &standardized)
{
    if (!isDirectoryURL(standardized))
        return std::unexpected(LocalMediaResolutionError::fileUnavailable);
    const auto resolved = normalizedMediaRootPath(standardized);
    if (!resolved)
        return std::unexpected(LocalMediaResolutionError::fileUnavailable);
    return FoundationLocalMediaFileInspection::fileURLFromPath(*resolved);
}

enum class RootChange { add, replace };

// For add the given identifier is ignored and a new one is made; for replace it must name an
// existing record. Returns the identifier of the record written.
QCoro::Task<std::expected<LocalMediaRootID, LocalMediaFailure>> changeRoot(LocalMediaResolver resolver,
                                                                           RootChange change,
                                                                           LocalMediaRootID id, QUrl url,
                                                                           std::stop_token stop)
{
    co_await resolver.rootMutationGate->acquire();
    const RootGateHold hold{resolver.rootMutationGate};
    if (stop.stop_requested())
        co_return failure(cancelled);
    if (!FoundationLocalMediaFileInspection::localPath(url))
        co_return failure(LocalMediaResolutionError::invalidLocator);
    if (!resolver.bookmarks->startAccessing(url))
        co_return failure(LocalMediaResolutionError::accessDenied);
    // Declared after the gate hold and therefore destroyed before it: access ends while the gate
    // is still held.
    const ScopedAccess access{resolver.bookmarks, url};
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto folder = checkedFolder(FoundationLocalMediaFileInspection::standardizedFileURL(url));
    if (!folder)
        co_return failure(folder.error());
    // An empty bookmark would fail validation on saving anyway; catching it here gives the more
    // exact error.
    const auto bookmark = resolver.bookmarks->makeBookmark(*folder);
    if (!bookmark || bookmark->isEmpty())
        co_return failure(LocalMediaResolutionError::bookmarkCreationFailed);

    const auto loaded = co_await resolver.loadRootRecords(stop);
    if (!loaded)
        co_return failure(loaded.error());
    // No list is edited as an empty one, while *loaded keeps the difference so that a failed save
    // can put back "no list".
    QList<LocalMediaRootRecord> records = loaded->value_or(QList<LocalMediaRootRecord>());
    if (change == RootChange::add) {
        id = newRootID();
        // A new root goes to the end of the order. With 64 roots stored this makes 65, which
        // saveRecords refuses with persistenceFailed before writing anything.
        records.append({id, *bookmark});
    } else {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const LocalMediaRootRecord &record) { return record.id == id; });
        if (found == records.end())
            co_return failure(LocalMediaResolutionError::bookmarkMissing);
        // Only the bookmark changes; the root keeps its identifier and its place in the order.
        found->bookmark = *bookmark;
    }
    auto saving = resolver.saveRootRecords(std::move(records), *loaded, stop);
    const auto saved = co_await std::move(saving);
    if (!saved)
        co_return failure(saved.error());
    // Advanced after the save has succeeded and before the gate is released, so a snapshot cannot
    // pair the new list with the old generation.
    resolver.rootGeneration->advance();
    // The change stays even when the caller has gone meanwhile.
    if (stop.stop_requested())
        co_return failure(cancelled);
    co_return id;
}

// Runs changeRoot and drops the identifier, which the caller already knows.
QCoro::Task<std::expected<void, LocalMediaFailure>>
replaceRoot(LocalMediaResolver resolver, LocalMediaRootID id, QUrl url, std::stop_token stop)
{
    auto replacing =
        changeRoot(std::move(resolver), RootChange::replace, std::move(id), std::move(url), std::move(stop));
    const auto replaced = co_await std::move(replacing);
    if (!replaced)
        co_return failure(replaced.error());
    co_return {};
}

// Probes each root in turn. A root that cannot be reached gets a state of its own and does not
// fail the listing.
QCoro::Task<std::expected<QList<LocalMediaRootReference>, LocalMediaFailure>>
rootReferences(LocalMediaResolver resolver, std::stop_token stop)
{
    co_await resolver.rootMutationGate->acquire();
    const RootGateHold hold{resolver.rootMutationGate};
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto loaded = co_await resolver.loadRootRecords(stop);
    if (!loaded)
        co_return failure(loaded.error());
    const QList<LocalMediaRootRecord> records = loaded->value_or(QList<LocalMediaRootRecord>());
    QList<LocalMediaRootReference> references;
    references.reserve(records.size());
    for (qsizetype order = 0; order < records.size(); ++order) {
        const LocalMediaRootRecord &record = records.at(order);
        // Stays missing when the bookmark does not resolve, or when access is granted but the URL
        // is not a directory.
        auto state = LocalMediaRootAvailability::missing;
        const auto resolution = resolver.bookmarks->resolveBookmarkData(record.bookmark);
        // Checked before access is tried, so a stale bookmark is reported as stale even if its
        // folder could still be opened.
        if (resolution && resolution->isStale) {
            state = LocalMediaRootAvailability::stale;
        } else if (resolution) {
            if (!resolver.bookmarks->startAccessing(resolution->url)) {
                state = LocalMediaRootAvailability::accessDenied;
            } else {
                const ScopedAccess access{resolver.bookmarks, resolution->url};
                if (isDirectoryURL(FoundationLocalMediaFileInspection::standardizedFileURL(resolution->url)))
                    state = LocalMediaRootAvailability::available;
            }
        }
        // The order is the position in the stored list: three roots get 0, 1 and 2.
        references.append({record.id, std::int64_t(order), state});
    }
    co_return references;
}

QCoro::Task<std::expected<LocalMediaRootRecordsSnapshot, LocalMediaFailure>>
recordsSnapshot(LocalMediaResolver resolver, std::stop_token stop)
{
    co_await resolver.rootMutationGate->acquire();
    const RootGateHold hold{resolver.rootMutationGate};
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto loaded = co_await resolver.loadRootRecords(stop);
    if (!loaded)
        co_return failure(loaded.error());
    // List and generation are read under one hold of the gate, and changeRoot advances the
    // generation under that gate, so the two belong together.
    co_return LocalMediaRootRecordsSnapshot{loaded->value_or(QList<LocalMediaRootRecord>()),
                                            resolver.rootGeneration->value()};
}

// Gives the stored list, a list converted from the older bookmark, or no value when there is
// neither. The conversion writes to both stores, which is why even a plain read needs the gate.
QCoro::Task<std::expected<std::optional<QList<LocalMediaRootRecord>>, LocalMediaFailure>>
loadRecords(LocalMediaResolver resolver, std::stop_token stop)
{
    const auto stored = co_await resolver.rootStore->loadRoots();
    if (!stored)
        co_return failure(persistenceFailed);
    // A stored empty list counts as a list, so the older bookmark is not brought back after it.
    if (*stored) {
        // One invalid record fails the whole load; no partial list is returned.
        if (!validateRootRecords(**stored))
            co_return failure(persistenceFailed);
        co_return *stored;
    }
    const auto legacy = co_await resolver.store->bookmark(legacySearchRootAssetID);
    if (!legacy)
        co_return failure(persistenceFailed);
    if (!*legacy)
        co_return Records();
    if ((*legacy)->isEmpty())
        co_return failure(persistenceFailed);

    // The fresh identifier is saved before it is returned, so later loads give the same one
    // instead of making another.
    const QList<LocalMediaRootRecord> converted{{newRootID(), **legacy}};
    bool interrupted = stop.stop_requested();
    if (!interrupted) {
        // Arguments are built as the parameter type first: GCC 12 loses converted temporaries
        // passed to a coroutine.
        Records list = converted;
        // The save comes before the older bookmark is removed. If it fails, that bookmark is still
        // there and the next load tries again.
        auto saving = resolver.rootStore->saveRoots(std::move(list));
        const auto saved = co_await std::move(saving);
        if (!saved)
            co_return failure(persistenceFailed);
        interrupted = stop.stop_requested();
    }
    if (interrupted) {
        // Back to no list; the caller sees the cancellation whatever that gives.
        Records none;
        auto restoring = resolver.rootStore->saveRoots(std::move(none));
        const auto restored = co_await std::move(restoring);
        Q_UNUSED(restored);
        co_return failure(cancelled);
    }
    // A legacy entry left behind is harmless: it is only read while no list exists.
    const auto removed = co_await resolver.store->removeBookmark(legacySearchRootAssetID);
    Q_UNUSED(removed);
    co_return converted;
}

// An invalid list is refused before anything is written. After that, a failed save or a stop leads
// to the previous list being written back.
QCoro::Task<std::expected<void, LocalMediaFailure>>
saveRecords(LocalMediaResolver resolver, QList<LocalMediaRootRecord> records,
            std::optional<QList<LocalMediaRootRecord>> previous, std::stop_token stop)
{
    if (!validateRootRecords(records))
        co_return failure(persistenceFailed);
    bool wasCancelled = stop.stop_requested();
    if (!wasCancelled) {
        Records list = records;
        auto saving = resolver.rootStore->saveRoots(std::move(list));
        const auto saved = co_await std::move(saving);
        if (saved) {
            // A stop that arrives during a successful save still undoes it, so a cancelled save
            // does not leave the new list behind.
            if (!stop.stop_requested())
                co_return {};
            wasCancelled = true;
        }
    }
    // A previous value without a list removes the stored one, which returns a project that had
    // none to that state.
    auto restoring = resolver.rootStore->saveRoots(std::move(previous));
    const auto restored = co_await std::move(restoring);
    // Cancellation is reported only when a stop caused the write-back and the write-back worked. A
    // failed save gives persistenceFailed even if the previous list was restored.
    if (!restored || !wasCancelled)
        co_return failure(persistenceFailed);
    co_return failure(cancelled);
}

// Takes the limits alone, since the walk needs nothing else from the resolver.
QCoro::Task<std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>>
searchByName(LocalMediaRecursiveSearchLimits limits, QString fileName, QUrl root,
             LocalMediaResolver::SearchProgress progress, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return failure(cancelled);
    // The walk watches the caller's stop token itself, so cancelling the caller ends it.
    auto walk = QtConcurrent::run(
        [limits, fileName = std::move(fileName), root = std::move(root), progress = std::move(progress),
         stop] { return searchMediaRootByName(fileName, root, limits, progress, stop); });
    co_return co_await walk;
}

} // namespace

LocalMediaResolver::Outcome<LocalMediaRecursiveSearchResult>
LocalMediaResolver::searchRoot(QString fileName, QUrl root, SearchProgress progress,
                               std::stop_token stop) const
{
    return searchByName(recursiveSearchLimits, std::move(fileName), std::move(root), std::move(progress),
                        std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaRootID> LocalMediaResolver::addMediaRoot(QUrl url,
                                                                               std::stop_token stop) const
{
    // A placeholder that changeRoot overwrites when adding.
    LocalMediaRootID unassigned;
    return changeRoot(*this, RootChange::add, std::move(unassigned), std::move(url), std::move(stop));
}

LocalMediaResolver::Outcome<void> LocalMediaResolver::replaceMediaRoot(LocalMediaRootID id, QUrl url,
                                                                       std::stop_token stop) const
{
    return replaceRoot(*this, std::move(id), std::move(url), std::move(stop));
}

LocalMediaResolver::Outcome<QList<LocalMediaRootReference>>
LocalMediaResolver::mediaRootReferences(std::stop_token stop) const
{
    return rootReferences(*this, std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaRootRecordsSnapshot>
LocalMediaResolver::rootRecordsSnapshot(std::stop_token stop) const
{
    return recordsSnapshot(*this, std::move(stop));
}

LocalMediaResolver::Outcome<std::optional<QList<LocalMediaRootRecord>>>
LocalMediaResolver::loadRootRecords(std::stop_token stop) const
{
    return loadRecords(*this, std::move(stop));
}

LocalMediaResolver::Outcome<void>
LocalMediaResolver::saveRootRecords(QList<LocalMediaRootRecord> records,
                                    std::optional<QList<LocalMediaRootRecord>> previous,
                                    std::stop_token stop) const
{
    return saveRecords(*this, std::move(records), std::move(previous), std::move(stop));
}

} // namespace tavlin
