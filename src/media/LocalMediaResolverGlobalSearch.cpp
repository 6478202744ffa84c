/*
 * Searches all accessible media roots for the files of many assets at once and binds the assets
 * for which exactly one candidate remains. searchMediaRoots takes a snapshot of the roots,
 * collects locator matches, runs the walk on a pool thread and decides asset by asset. The single
 * matches then go to publishGlobalMatches, which stores them all or puts the old bindings back.
 * The snapshot's generation links the steps: if the resolver's root generation has moved on, the
 * search ends as cancelled.
 */
#include "media/LocalMediaResolver.h"
#include "platform/LocalFilePath.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaGlobalSearchPlan.h"
#include "media/LocalMediaIdentityReadTask.h"
#include "media/LocalMediaRootWalk.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tavlin {

namespace {

constexpr auto globalSearchPersistenceFailed = LocalMediaResolutionError::persistenceFailed;
constexpr auto globalSearchFileUnavailable = LocalMediaResolutionError::fileUnavailable;

using Results = QHash<TimelineAssetID, LocalMediaRecursiveSearchResult>;

std::unexpected<LocalMediaFailure> globalSearchFailure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// Security-scoped accesses started by one search, stopped in reverse order when it ends.
struct StartedScopes
{
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    // Holds only URLs for which startAccessing returned true, since the destructor stops each of
    // them.
    std::vector<QUrl> urls;

    explicit StartedScopes(std::shared_ptr<const SecurityScopedBookmarkClient> client)
        : bookmarks(std::move(client))
    {
    }
    // A copy would stop the same accesses twice, so copying is disabled.
    StartedScopes(const StartedScopes &) = delete;
    StartedScopes &operator=(const StartedScopes &) = delete;
    ~StartedScopes()
    {
        for (auto url = urls.rbegin(); url != urls.rend(); ++url)
            bookmarks->stopAccessing(*url);
    }
};

// The publication gates of several assets, released in reverse order of acquisition.
struct GateHolds
{
    std::shared_ptr<LocalMediaPublicationGate> gate;
    // An asset is added only after its acquire has completed, so if the coroutine ends early, just
    // the gates really held are released.
    std::vector<TimelineAssetID> held;

    explicit GateHolds(std::shared_ptr<LocalMediaPublicationGate> assetGate) : gate(std::move(assetGate)) {}
    GateHolds(const GateHolds &) = delete;
    GateHolds &operator=(const GateHolds &) = delete;
    ~GateHolds()
    {
        for (auto assetID = held.rbegin(); assetID != held.rend(); ++assetID)
            gate->release(*assetID);
    }
};

// One asset's new binding, fully prepared before the first write. The identity is empty when the
// resolver has no identity store.
struct LocalMediaGlobalPublication
{
    TimelineAssetID assetID;
    QUrl url;
    QByteArray bookmark;
    std::optional<LocalMediaFileIdentity> identity;
};

// What was stored for an asset before publication. An empty member means there was no such record,
// so restoring it means removing whatever is there now.
struct LocalMediaStoredBinding
{
    std::optional<QByteArray> bookmark;
    std::optional<LocalMediaFileIdentity> identity;
};

// Puts the captured bindings back and stops at the first failure with persistenceFailed. It takes
// no stop token, because it also has to run after a cancellation.
QCoro::Task<std::expected<void, LocalMediaFailure>>
restoreBindings(LocalMediaResolver resolver, std::vector<TimelineAssetID> assetIDs,
                QHash<TimelineAssetID, LocalMediaStoredBinding> captured)
{
    for (const TimelineAssetID &assetID : assetIDs) {
        const auto found = captured.constFind(assetID);
        // Capturing may have ended early. An asset without a captured binding was not written
        // either, because the writes start only when every capture has succeeded.
        if (found == captured.cend())
            continue;
        if (found->bookmark) {
            QByteArray bookmark = *found->bookmark;
            const auto saved = co_await resolver.store->saveBookmark(std::move(bookmark), assetID);
            if (!saved)
                co_return globalSearchFailure(globalSearchPersistenceFailed);
        } else {
            const auto removed = co_await resolver.store->removeBookmark(assetID);
            if (!removed)
                co_return globalSearchFailure(globalSearchPersistenceFailed);
        }
        if (!resolver.fileIdentityStore)
            continue;
        if (found->identity) {
            LocalMediaFileIdentity identity = *found->identity;
            const auto saved = co_await resolver.fileIdentityStore->saveIdentity(std::move(identity));
            if (!saved)
                co_return globalSearchFailure(globalSearchPersistenceFailed);
        } else {
            const auto removed = co_await resolver.fileIdentityStore->removeIdentity(assetID);
            if (!removed)
                co_return globalSearchFailure(globalSearchPersistenceFailed);
        }
    }
    co_return {};
}

// Works in phases: acquire all gates, prepare every new binding, capture the old ones, write, and
// roll back on failure. Until the writes begin an error can simply return. With assets A and B, if
// A is saved and saving B fails, both get their captured bindings back and B's error is returned.
QCoro::Task<std::expected<void, LocalMediaFailure>>
publishMatches(LocalMediaResolver resolver, QHash<TimelineAssetID, LocalMediaGlobalCandidate> matches,
               QHash<TimelineAssetID, LocalMediaFileIdentity> storedIdentities, std::uint64_t rootGeneration,
               std::stop_token stop)
{
    std::vector<TimelineAssetID> assetIDs(matches.keyBegin(), matches.keyEnd());
    // The sorted order keeps two overlapping publications from deadlocking. If one needs A and B
    // and the other B and A, both ask for A first, so neither can hold one gate while waiting for
    // the other's.
    std::sort(assetIDs.begin(), assetIDs.end());
    GateHolds holds(resolver.publicationGate);
    for (const TimelineAssetID &assetID : assetIDs) {
        co_await resolver.publicationGate->acquire(assetID);
        holds.held.push_back(assetID);
    }
    // Tested after each long phase and before each write, because the roots can change while this
    // coroutine is suspended.
    const auto unchanged = [&] {
        return !stop.stop_requested() && resolver.rootGeneration->value() == rootGeneration;
    };
    if (!unchanged())
        co_return globalSearchFailure(cancelled);

    std::vector<LocalMediaGlobalPublication> publications;
    for (const TimelineAssetID &assetID : assetIDs) {
        // The ID comes from the keys of matches, so the lookup finds an existing entry and inserts
        // nothing, and the reference stays valid across the awaits below.
        const LocalMediaGlobalCandidate &candidate = matches[assetID];
        const auto url = resolver.containedRegularFile(candidate.fileURL, candidate.rootURL);
        if (!url)
            co_return globalSearchFailure(globalSearchFileUnavailable);
        const auto bookmark = resolver.bookmarks->makeBookmark(*url);
        if (!bookmark || bookmark->isEmpty())
            co_return globalSearchFailure(LocalMediaResolutionError::bookmarkCreationFailed);
        std::optional<LocalMediaFileIdentity> identity;
        if (resolver.fileIdentityStore) {
            auto reading = readFileIdentity(resolver.fileIdentityReader, *url, assetID, stop);
            auto read = co_await std::move(reading);
            if (!read)
                co_return globalSearchFailure(read.error());
            const auto current = co_await resolver.fileIdentityStore->identity(assetID);
            if (!current)
                co_return globalSearchFailure(current.error());
            // The match was chosen on the basis of the identity known at planning time. If the
            // store now holds a different one, or one where there was none, that choice no longer
            // counts, even if the file itself is unchanged.
            const auto planned = storedIdentities.constFind(assetID);
            const std::optional<LocalMediaFileIdentity> recorded =
                planned == storedIdentities.cend() ? std::nullopt : std::optional(*planned);
            if (*current != recorded || !identityMatchesIfRecorded(*read, recorded))
                co_return globalSearchFailure(globalSearchFileUnavailable);
            identity = std::move(*read);
        }
        // The identity read was awaited, so the candidate must still lead to the same URL inside
        // its root.
        if (resolver.containedRegularFile(candidate.fileURL, candidate.rootURL) != url)
            co_return globalSearchFailure(globalSearchFileUnavailable);
        publications.push_back({assetID, *url, *bookmark, std::move(identity)});
    }
    if (!unchanged())
        co_return globalSearchFailure(cancelled);

    // All old bindings are captured before the first write. A failed read sets writeFailure, which
    // makes the write loop stop before it saves anything.
    QHash<TimelineAssetID, LocalMediaStoredBinding> captured;
    std::optional<LocalMediaFailure> writeFailure;
    for (const TimelineAssetID &assetID : assetIDs) {
        const auto bookmark = co_await resolver.store->bookmark(assetID);
        if (!bookmark) {
            writeFailure = bookmark.error();
            break;
        }
        LocalMediaStoredBinding binding{*bookmark, std::nullopt};
        if (resolver.fileIdentityStore) {
            const auto identity = co_await resolver.fileIdentityStore->identity(assetID);
            if (!identity) {
                writeFailure = identity.error();
                break;
            }
            binding.identity = *identity;
        }
        captured.insert(assetID, std::move(binding));
    }
    for (const LocalMediaGlobalPublication &publication : publications) {
        if (writeFailure)
            break;
        const LocalMediaGlobalCandidate &candidate = matches[publication.assetID];
        // A stop, a changed root generation and a moved file are all reported as cancelled at this
        // point, so the caller ends the whole search instead of marking single assets as changed.
        if (!unchanged() || resolver.containedRegularFile(candidate.fileURL, candidate.rootURL) !=
                                std::optional(publication.url)) {
            writeFailure = cancelled;
            break;
        }
        const auto saved = co_await resolver.store->saveBookmark(publication.bookmark, publication.assetID);
        if (!saved) {
            writeFailure = saved.error();
            break;
        }
        if (resolver.fileIdentityStore && publication.identity) {
            const auto savedIdentity =
                co_await resolver.fileIdentityStore->saveIdentity(*publication.identity);
            // There is no break here: the test at the top of the loop, or the end of the loop,
            // leads to the rollback.
            if (!savedIdentity)
                writeFailure = savedIdentity.error();
        }
    }
    // Covers a change during the last write, which no further pass through the loop would notice.
    if (!writeFailure && !unchanged())
        writeFailure = cancelled;
    if (!writeFailure)
        co_return {};

    auto restoring = restoreBindings(resolver, std::move(assetIDs), std::move(captured));
    const auto restored = co_await std::move(restoring);
    if (!restored)
        co_return globalSearchFailure(globalSearchPersistenceFailed);
    co_return globalSearchFailure(*writeFailure);
}

// The one candidate set that decides an asset, or its result when no set does.
std::variant<QSet<LocalMediaGlobalCandidate>, LocalMediaRecursiveSearchResult>
decide(const TimelineAssetID &assetID, const QString &name, bool hasIdentity,
       const QHash<TimelineAssetID, QSet<LocalMediaGlobalCandidate>> &locatorMatches,
       const LocalMediaGlobalSearchPlan &plan, const QSet<QString> &ambiguousNames,
       const QHash<QString, int> &nameCounts)
{
    // An asset with a recorded identity is matched by identity alone, with resource matches ahead
    // of digest matches. If both are empty, the empty set is returned and neither locators nor
    // names are tried.
    if (hasIdentity) {
        const auto strong = plan.resourceMatches.value(assetID);
        return strong.isEmpty() ? plan.digestMatches.value(assetID) : strong;
    }
    // Locator matches come before the limit and name tests, so they still count when the walk was
    // cut short or the name is shared.
    if (const auto located = locatorMatches.value(assetID); !located.isEmpty())
        return located;
    if (plan.limitExceeded)
        return LocalMediaRecursiveSearchResult::limitExceeded();
    // Names are compared by key, so ambiguousNames has to contain keys made the same way. If two
    // assets are both called clip.mov, the count is 2 and the result is ambiguous even when only
    // one such file was found, since the name cannot tell which asset owns it.
    const QString key = localMediaFileNameKey(name, false);
    if (ambiguousNames.contains(key) || nameCounts.value(key) > 1)
        return LocalMediaRecursiveSearchResult::ambiguous();
    return plan.filenameMatches.value(assetID);
}

// The keys of filenames define which assets get a result; a locator for an asset that is not among
// them has no effect on the outcome.
QCoro::Task<std::expected<Results, LocalMediaFailure>>
searchRoots(LocalMediaResolver resolver, QList<TimelineAssetLocator> locators,
            QHash<TimelineAssetID, QString> filenames, QSet<QString> ambiguousNames,
            LocalMediaResolver::SearchProgress progress, std::stop_token stop)
{
    auto snapshotting = resolver.rootRecordsSnapshot(stop);
    const auto snapshot = co_await std::move(snapshotting);
    if (!snapshot)
        co_return globalSearchFailure(snapshot.error());
    if (snapshot->records.isEmpty())
        co_return globalSearchFailure(LocalMediaResolutionError::bookmarkMissing);

    // Declared in the coroutine's outer scope so that access to the roots lasts through the walk
    // and the publication.
    StartedScopes scopes(resolver.bookmarks);
    QList<LocalMediaAccessibleRoot> roots;
    for (const LocalMediaRootRecord &record : snapshot->records) {
        const auto resolution = resolver.bookmarks->resolveBookmarkData(record.bookmark);
        // A root that cannot be resolved or accessed is left out, and the search goes on with the
        // others.
        if (!resolution || resolution->isStale || !resolver.bookmarks->startAccessing(resolution->url))
            continue;
        // Noted before the path checks below, so a root that they skip still has its access
        // stopped.
        scopes.urls.push_back(resolution->url);
        const auto path = normalizedMediaRootPath(resolution->url);
        if (!path)
            continue;
        const QUrl url = FoundationLocalMediaFileInspection::fileURLFromPath(*path);
        if (!isDirectoryURL(url))
            continue;
        roots.append({record.id, url});
    }
    if (stop.stop_requested())
        co_return globalSearchFailure(cancelled);

    QHash<TimelineAssetID, QSet<LocalMediaGlobalCandidate>> locatorMatches;
    for (const TimelineAssetLocator &entry : locators) {
        for (const LocalMediaAccessibleRoot &root : roots) {
            const auto found = LocalMediaResolver::relativeLocatorCandidates(entry.locator, root.url, stop);
            // A locator without a file-URL form (a Windows path) only goes without locator matches.
            if (!found && found.error().isCancelled())
                co_return globalSearchFailure(cancelled);
            // This error comes from converting the locator, which does not involve the root, so
            // trying the other roots would fail in the same way.
            if (!found)
                break;
            for (const QUrl &url : *found)
                locatorMatches[entry.assetID].insert({root.id, root.url, url});
        }
    }

    QHash<TimelineAssetID, LocalMediaFileIdentity> storedIdentities;
    if (resolver.fileIdentityStore) {
        for (auto it = filenames.cbegin(); it != filenames.cend(); ++it) {
            const auto recorded = co_await resolver.fileIdentityStore->identity(it.key());
            if (!recorded)
                co_return globalSearchFailure(recorded.error());
            if (*recorded)
                storedIdentities.insert(it.key(), **recorded);
        }
    }

    // The walk watches the caller's stop token itself, so cancelling the caller ends it.
    auto planning =
        QtConcurrent::run([roots, filenames, storedIdentities, limits = resolver.recursiveSearchLimits,
                           reader = resolver.fileIdentityReader, progress, stop] {
            // Uses the lambda's own copies, and the captured reader pointer keeps the reader alive
            // for the whole walk. The progress callback is handed over on this pool thread, so it
            // must not rely on running on the caller's thread.
            return planGlobalSearch(roots, filenames, storedIdentities, limits, *reader, progress, stop);
        });
    const auto plan = co_await planning;
    if (!plan)
        co_return globalSearchFailure(plan.error());
    // A plan made for an older set of roots is dropped before any result is derived from it.
    if (stop.stop_requested() || resolver.rootGeneration->value() != snapshot->generation)
        co_return globalSearchFailure(cancelled);

    // Counts all requested assets, including those with an identity. If A has an identity and B
    // has none, and both are named clip.mov, B is still ambiguous by name.
    QHash<QString, int> nameCounts;
    for (const QString &name : std::as_const(filenames))
        ++nameCounts[localMediaFileNameKey(name, false)];
    Results results;
    QHash<TimelineAssetID, LocalMediaGlobalCandidate> unique;
    for (auto it = filenames.cbegin(); it != filenames.cend(); ++it) {
        const auto decided = decide(it.key(), *it, storedIdentities.contains(it.key()), locatorMatches, *plan,
                                    ambiguousNames, nameCounts);
        if (const auto *result = std::get_if<LocalMediaRecursiveSearchResult>(&decided)) {
            results.insert(it.key(), *result);
            continue;
        }
        const auto &candidates = std::get<QSet<LocalMediaGlobalCandidate>>(decided);
        // One candidate goes on to publication and several are ambiguous. With none, missing is
        // reported only if the walk stayed within its limits, because a walk cut short does not
        // show that the file is absent.
        if (candidates.size() == 1)
            unique.insert(it.key(), *candidates.cbegin());
        else if (candidates.size() > 1)
            results.insert(it.key(), LocalMediaRecursiveSearchResult::ambiguous());
        else
            results.insert(it.key(), plan->limitExceeded ? LocalMediaRecursiveSearchResult::limitExceeded()
                                                         : LocalMediaRecursiveSearchResult::missing());
    }

    auto publishing = resolver.publishGlobalMatches(unique, storedIdentities, snapshot->generation, stop);
    const auto published = co_await std::move(publishing);
    // Publication succeeds or fails as a whole, so one file that changed during preparation turns
    // all the single matches into candidateChanged. Results already decided for other assets are
    // kept. Any other error ends the search without results.
    if (published) {
        for (auto it = unique.cbegin(); it != unique.cend(); ++it)
            results.insert(it.key(), LocalMediaRecursiveSearchResult::unique(it->fileURL));
    } else if (published.error() == LocalMediaFailure(globalSearchFileUnavailable)) {
        for (auto it = unique.cbegin(); it != unique.cend(); ++it)
            results.insert(it.key(), LocalMediaRecursiveSearchResult::candidateChanged());
    } else {
        co_return globalSearchFailure(published.error());
    }
    if (stop.stop_requested() || resolver.rootGeneration->value() != snapshot->generation)
        co_return globalSearchFailure(cancelled);
    co_return results;
}

} // namespace

// Looks for the file under root by trying shorter and shorter tails of the locator's path. For
// /a/b/clip.mov it tries root/a/b/clip.mov and then root/b/clip.mov. The bare name clip.mov is not
// tried, since a name alone says too little about the location. Tails that lead to the same file
// collapse into one entry of the set.
std::expected<QSet<QUrl>, LocalMediaFailure>
LocalMediaResolver::relativeLocatorCandidates(const QString &locator, const QUrl &root, std::stop_token stop)
{
    const auto url = fileURL(locator, false);
    if (!url)
        return std::unexpected(url.error());
    const QStringList components = url->path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    QSet<QUrl> found;
    // A locator needs at least one folder besides the file name. Dot components are turned away
    // because they could make a joined path climb out of the root.
    if (components.size() < 2 ||
        std::any_of(components.cbegin(), components.cend(),
                    [](const QString &component) { return component == u"." || component == u".."; }))
        return found;
    const auto base = normalizedMediaRootPath(root);
    if (!base)
        return found;
    // The trailing slash makes the prefix test below respect folder borders: with /media/one as
    // the root, /media/one2/clip.mov does not pass.
    const QString basePath = base->endsWith(u'/') ? *base : *base + u'/';
    for (qsizetype start = 0; start + 1 < components.size(); ++start) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        const QString joined = basePath + components.sliced(start).join(u'/');
        const QUrl standardized =
            FoundationLocalMediaFileInspection::standardizedFileURL(QUrl::fromLocalFile(joined));
        const auto path = FoundationLocalMediaFileInspection::localPath(standardized);
        // Symbolic links are resolved before the prefix test, so a link inside the root that
        // points outside it yields no candidate.
        const auto resolved = path ? resolvingSymbolicLinks(*path) : std::nullopt;
        if (!resolved || !resolved->startsWith(basePath))
            continue;
        const QUrl candidate = FoundationLocalMediaFileInspection::fileURLFromPath(*resolved);
        if (isRegularFileURL(candidate))
            found.insert(candidate);
    }
    return found;
}

LocalMediaResolver::Outcome<QHash<TimelineAssetID, LocalMediaRecursiveSearchResult>>
LocalMediaResolver::searchMediaRoots(QList<TimelineAssetLocator> locators,
                                     QHash<TimelineAssetID, QString> filenames, QSet<QString> ambiguousNames,
                                     SearchProgress progress, std::stop_token stop) const
{
    return searchRoots(*this, std::move(locators), std::move(filenames), std::move(ambiguousNames),
                       std::move(progress), std::move(stop));
}

// Expects the identities and the root generation that the matches were planned with, because both
// are compared with the current state before anything is written.
LocalMediaResolver::Outcome<void>
LocalMediaResolver::publishGlobalMatches(QHash<TimelineAssetID, LocalMediaGlobalCandidate> matches,
                                         QHash<TimelineAssetID, LocalMediaFileIdentity> storedIdentities,
                                         std::uint64_t rootGeneration, std::stop_token stop) const
{
    return publishMatches(*this, std::move(matches), std::move(storedIdentities), rootGeneration,
                          std::move(stop));
}

} // namespace tavlin
