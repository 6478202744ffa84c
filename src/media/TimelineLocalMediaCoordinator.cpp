/*
 * Finds, for each source a timeline names, the local file that plays it, and gives back one sorted
 * reference per source. A coordinator is built from asset keys and locators. Its coroutines first
 * try the exact routes (a stored binding, then the file at the recorded locator), and the wider
 * searches take up just the sources these left unresolved. The media roots are searched for all
 * such sources in one call, the timeline's folder source by source. Trouble with one source is
 * mostly kept in that source's state, while a cancellation ends the whole run with a failure. The
 * coroutines take their arguments by value, so a suspended one depends on nothing of its caller's.
 */
#include "media/TimelineLocalMediaCoordinator.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaPublicationHold.h"
#include "media/LocalMediaRootWalk.h"
#include "media/TimelineAssetKeyRule.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace tavlin {

namespace {

using References = TimelineLocalMediaCoordinator::References;
using Passed = std::expected<References, LocalMediaFailure>;
using SearchResult = LocalMediaRecursiveSearchResult;

constexpr auto invalidLocator = LocalMediaResolutionError::invalidLocator;
constexpr auto coordinatorFileUnavailable = LocalMediaResolutionError::fileUnavailable;

// Wraps a failure so that the coroutines here can return it whatever value type their result
// holds.
std::unexpected<LocalMediaFailure> coordinatorFailure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// A failure that carries no resolution error equals none of them, so it gives false for any
// `error`.
bool failedWith(const LocalMediaFailure &coordinatorFailure, LocalMediaResolutionError error)
{
    return coordinatorFailure.error() == error;
}

// "X:/" followed by anything but another slash.
bool isCoordinatorDrivePath(const QString &text)
{
    return text.size() >= 4 && text[0].isLetter() && text[0].unicode() < 0x80 && text[1] == u':' &&
           text[2] == u'/' && text[3] != u'/';
}

// The last component of a file URL's path, trailing slashes ignored, percent escapes decoded.
QString lastPathComponent(const QUrl &url)
{
    // The path is split while still encoded, so that an escaped slash stays part of the name:
    // "/media/a%2Fb.mov/" is cut to "a%2Fb.mov" and only then decoded to "a/b.mov".
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and takes the whole path. A
    // path of slashes alone has been chopped to nothing by now and gives an empty name.
    const QString encoded = path.sliced(path.lastIndexOf(u'/') + 1);
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

// Writes a search's outcome into the reference. Only a unique find replaces the filename, with
// that of the file found; the other outcomes keep the name the source already had, so it can still
// be listed and sorted under it.
LocalMediaReference settled(LocalMediaReference reference, const SearchResult &result)
{
    switch (result.kind) {
    case SearchResult::Kind::unique:
        reference.state = LocalMediaAvailability::available;
        reference.filename = lastPathComponent(result.url);
        break;
    case SearchResult::Kind::missing:
        reference.state = LocalMediaAvailability::recursiveMissing;
        break;
    case SearchResult::Kind::ambiguous:
        reference.state = LocalMediaAvailability::recursiveAmbiguous;
        break;
    case SearchResult::Kind::limitExceeded:
        reference.state = LocalMediaAvailability::recursiveLimitExceeded;
        break;
    // A file that was found but could not be bound as found is reported like a search that failed,
    // not as a missing file.
    case SearchResult::Kind::candidateChanged:
        reference.state = LocalMediaAvailability::recursiveFailed;
        break;
    }
    return reference;
}

// The one test by which the wider searches pass a source over: any state but available is searched
// for again.
bool isResolved(const LocalMediaReference &reference)
{
    return reference.state == LocalMediaAvailability::available;
}

// The stored binding's reference, read with the asset's publication gate held.
QCoro::Task<std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>>
storedReference(LocalMediaResolver resolver, TimelineAssetID assetID, std::stop_token stop)
{
    // The hold is made only once the gate is acquired, and lives in the coroutine's frame until
    // the resolving awaited below has finished.
    co_await resolver.publicationGate->acquire(assetID);
    const LocalMediaPublicationHold hold(resolver.publicationGate, assetID);
    // The wait for the gate takes no stop token, so a stop requested meanwhile is noticed here,
    // before the bookmark is resolved.
    if (stop.stop_requested())
        co_return coordinatorFailure(cancelled);
    auto resolving = resolver.resolveStoredBookmark(assetID, stop);
    co_return co_await std::move(resolving);
}

// Binds the file at the source's recorded locator by the same route as a file the user chose. Its
// failures go up unchanged, as exactPaths tells by their kind whether the source merely needs
// relinking.
QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>>
bindAtLocator(LocalMediaResolver resolver, QString locator, TimelineAssetID assetID, std::stop_token stop)
{
    const auto url = LocalMediaResolver::fileURL(locator, true);
    if (!url)
        co_return coordinatorFailure(url.error());
    // Tested before binding, so that a path with no regular file gives fileUnavailable, which
    // exactPaths treats as an ordinary miss.
    if (!isRegularFileURL(*url))
        co_return coordinatorFailure(coordinatorFileUnavailable);
    auto binding = resolver.bindChosenFile(*url, std::move(assetID), stop);
    co_return co_await std::move(binding);
}

// Gives one reference for each entry of `sourceNames`. The stored binding goes first, since it may
// point to a file the user picked elsewhere; the locator is tried only where nothing is stored.
// The other searches start from this result.
QCoro::Task<Passed> exactPaths(TimelineLocalMediaCoordinator coordinator, std::stop_token stop,
                               WorkProgress steps)
{
    References references;
    references.reserve(coordinator.sourceNames.size());
    for (auto source = coordinator.sourceNames.cbegin(); source != coordinator.sourceNames.cend(); ++source) {
        const TimelineAssetID &assetID = source.key();
        // The answer for a source that neither route settles: it keeps the name from the timeline
        // and asks to be relinked.
        const LocalMediaReference unbound{assetID, *source, LocalMediaAvailability::needsRelink};
        if (stop.stop_requested())
            co_return coordinatorFailure(cancelled);
        // Counts the sources already done, so three sources report 0, 1 and 2 of 3.
        steps.report({references.size(), coordinator.sourceNames.size()});

        auto reading = storedReference(coordinator.resolver, assetID, stop);
        const auto stored = co_await std::move(reading);
        if (!stored) {
            // A bookmark that no longer resolves concerns this source alone, and its locator is
            // not tried in its place. Any other failure ends the run.
            if (!failedWith(stored.error(), LocalMediaResolutionError::bookmarkResolutionFailed))
                co_return coordinatorFailure(stored.error());
            references.append(unbound);
            continue;
        }
        // A stored reference is taken in whatever state it comes; one that is not available is
        // picked up by the wider searches through isResolved.
        if (*stored) {
            references.append(**stored);
            continue;
        }

        const auto locator = coordinator.sourceLocators.constFind(assetID);
        if (locator == coordinator.sourceLocators.cend()) {
            references.append(unbound);
            continue;
        }
        auto binding = bindAtLocator(coordinator.resolver, locator->locator, assetID, stop);
        const auto bound = co_await std::move(binding);
        if (bound) {
            references.append(*bound);
            continue;
        }
        const auto error = bound.error().error();
        // These four errors say that this locator leads to no file that can be bound, so the
        // source is left to be relinked. A failure with another error, or with none, as it is not
        // about one path, stops the run.
        if (!error || (*error != invalidLocator && *error != coordinatorFileUnavailable &&
                       *error != LocalMediaResolutionError::bookmarkCreationFailed &&
                       *error != LocalMediaResolutionError::bookmarkResolutionFailed))
            co_return coordinatorFailure(bound.error());
        references.append(unbound);
    }
    // The hash is visited in no dependable order, so the list gets its order here.
    TimelineLocalMediaCoordinator::sortReferences(references);
    co_return references;
}

// Runs the exact routes, then hands what is unresolved to a single search of the media roots.
// Sources the search has no result for keep the state they had.
QCoro::Task<Passed> inMediaRoots(TimelineLocalMediaCoordinator coordinator,
                                 TimelineLocalMediaCoordinator::Progress progress, std::stop_token stop,
                                 WorkProgress steps)
{
    auto resolving = exactPaths(coordinator, stop, steps);
    auto exact = co_await std::move(resolving);
    if (!exact)
        co_return coordinatorFailure(exact.error());
    References references = std::move(*exact);

    QList<TimelineAssetLocator> locators;
    QHash<TimelineAssetID, QString> filenames;
    for (const LocalMediaReference &reference : std::as_const(references)) {
        if (isResolved(reference))
            continue;
        // Each unresolved source is searched by name; its locator goes along as a further hint
        // where there is one.
        if (const auto locator = coordinator.sourceLocators.constFind(reference.assetID);
            locator != coordinator.sourceLocators.cend())
            locators.append(*locator);
        filenames.insert(reference.assetID, reference.filename);
    }
    // With nothing left to find, the roots are not even listed. The references are already sorted
    // by exactPaths.
    if (filenames.isEmpty())
        co_return references;

    auto listing = coordinator.resolver.mediaRootReferences(stop);
    const auto roots = co_await std::move(listing);
    if (!roots)
        co_return coordinatorFailure(roots.error());
    // No roots means no search took place, so the states stay as they are rather than turning into
    // recursiveMissing.
    if (roots->isEmpty())
        co_return references;

    const std::int64_t totalSources = filenames.size();
    // One search serves all the sources, so there is no current one to tell: the first number
    // stays 0 and only the count of visited entries moves. The captures are copies because the
    // reporter is moved into the search.
    LocalMediaResolver::SearchProgress reporter = [progress, totalSources](std::int64_t visited) {
        if (progress)
            progress({0, totalSources, visited});
    };
    auto searching =
        coordinator.resolver.searchMediaRoots(std::move(locators), std::move(filenames),
                                              coordinator.ambiguousFilenames(), std::move(reporter), stop);
    const auto results = co_await std::move(searching);
    if (!results)
        co_return coordinatorFailure(results.error());
    for (LocalMediaReference &reference : references) {
        if (isResolved(reference))
            continue;
        if (const auto result = results->constFind(reference.assetID); result != results->cend())
            reference = settled(std::move(reference), *result);
    }
    // settled may have changed filenames, so the earlier order no longer holds.
    TimelineLocalMediaCoordinator::sortReferences(references);
    co_return references;
}

// What the name and identity searches of the timeline's folder make of one source; nothing
// when the source failed on its own (recursiveFailed).
using SourceSearch = std::expected<std::optional<SearchResult>, LocalMediaFailure>;

// Looks for one source below the folder, first by filename, then by the identity stored for it. A
// file found is published before it counts as found. A cancellation comes back as an error that
// ends the run; other failures come back as an empty value, which costs only this source.
QCoro::Task<SourceSearch> searchFolderForSource(LocalMediaResolver resolver, LocalMediaReference reference,
                                                QUrl folder, bool ambiguousName,
                                                LocalMediaResolver::SearchProgress progress,
                                                std::stop_token stop)
{
    const std::optional<SearchResult> sourceFailed;
    const TimelineAssetID assetID = reference.assetID;

    // The name search of a shared name reports nothing. The callback is copied here because the
    // identity search below takes the original.
    LocalMediaResolver::SearchProgress nameProgress =
        ambiguousName ? LocalMediaResolver::SearchProgress() : progress;
    auto searching = resolver.searchRoot(reference.filename, folder, std::move(nameProgress), stop);
    const auto searched = co_await std::move(searching);
    if (!searched)
        co_return searched.error().isCancelled() ? SourceSearch(coordinatorFailure(cancelled))
                                                 : SourceSearch(sourceFailed);
    SearchResult result = *searched;
    // With two sources both called clip.mov, a single clip.mov in the folder could belong to
    // either, so it is not bound to one of them.
    if (result.kind == SearchResult::Kind::unique && ambiguousName) {
        result = SearchResult::ambiguous();
    } else if (result.kind == SearchResult::Kind::unique) {
        auto publishing = resolver.publishResolution(result.url, folder, assetID, stop);
        const auto published = co_await std::move(publishing);
        // A file that was there for the search but not for publishing counts as changed, whether
        // publishing says so by its state or by fileUnavailable. Both go on to the identity
        // search.
        if (published && published->state != LocalMediaAvailability::available)
            result = SearchResult::candidateChanged();
        else if (!published && published.error().isCancelled())
            co_return coordinatorFailure(cancelled);
        else if (!published && failedWith(published.error(), coordinatorFileUnavailable))
            result = SearchResult::candidateChanged();
        else if (!published)
            co_return sourceFailed;
    }

    // Unique, ambiguous and limitExceeded are final. Only a name that was not found, or a file
    // that changed, leaves room for the same medium under another name.
    if (result.kind != SearchResult::Kind::missing && result.kind != SearchResult::Kind::candidateChanged)
        co_return result;
    auto matching = resolver.storedIdentityMatch(assetID, folder, std::move(progress), stop);
    const auto matched = co_await std::move(matching);
    if (!matched)
        co_return matched.error().isCancelled() ? SourceSearch(coordinatorFailure(cancelled))
                                                : SourceSearch(sourceFailed);
    // From here the identity search's verdict stands in place of the name search's, even when it
    // is a plain miss after a changed candidate.
    if (matched->kind != SearchResult::Kind::unique)
        co_return *matched;
    auto publishing = resolver.publishIdentityMatch(assetID, matched->url, folder, stop);
    const auto published = co_await std::move(publishing);
    if (published)
        co_return *matched;
    if (published.error().isCancelled())
        co_return coordinatorFailure(cancelled);
    if (failedWith(published.error(), coordinatorFileUnavailable))
        co_return SearchResult::candidateChanged();
    co_return sourceFailed;
}

// Runs the exact routes, then takes the unresolved sources one at a time: first the tail of the
// old path below the folder, then the searches of searchFolderForSource.
QCoro::Task<Passed> inTimelineFolder(TimelineLocalMediaCoordinator coordinator, QUrl folder,
                                     TimelineLocalMediaCoordinator::Progress progress, std::stop_token stop,
                                     WorkProgress steps)
{
    auto resolving = exactPaths(coordinator, stop, steps);
    auto exact = co_await std::move(resolving);
    if (!exact)
        co_return coordinatorFailure(exact.error());
    References references = std::move(*exact);

    // Counted before the loop changes any state, so the total stays fixed: of five sources with
    // two resolved, progress runs from 1 to 3 of 3.
    const std::int64_t totalSources = std::count_if(
        references.cbegin(), references.cend(), [](const auto &reference) { return !isResolved(reference); });
    // Names are compared over all the sources, resolved ones included, since a file found may
    // belong to one of those.
    const QSet<QString> ambiguousNames = coordinator.ambiguousFilenames();
    std::int64_t currentSource = 0;
    for (LocalMediaReference &reference : references) {
        if (isResolved(reference))
            continue;
        if (stop.stop_requested())
            co_return coordinatorFailure(cancelled);
        // Counted before the locator is looked up, so that a source passed over still moves the
        // progress on.
        ++currentSource;
        if (progress)
            progress({currentSource, totalSources, 0});
        const auto locator = coordinator.sourceLocators.constFind(reference.assetID);
        if (locator == coordinator.sourceLocators.cend())
            continue;

        // Media that moved with the timeline keeps the tail of its old path below the folder.
        if (stop.stop_requested())
            co_return coordinatorFailure(cancelled);
        const auto candidates = LocalMediaResolver::relativeLocatorCandidates(locator->locator, folder, stop);
        if (!candidates && candidates.error().isCancelled())
            co_return coordinatorFailure(cancelled);
        // Only a lone candidate is taken; several would mean guessing. In that case, and when
        // publishing fails for a reason other than a cancellation, the source goes on to the
        // search by name.
        if (candidates && candidates->size() == 1) {
            auto publishing = coordinator.resolver.publishResolution(*candidates->cbegin(), folder,
                                                                     reference.assetID, stop);
            const auto published = co_await std::move(publishing);
            if (published) {
                reference = *published;
                continue;
            }
            if (published.error().isCancelled())
                co_return coordinatorFailure(cancelled);
        }

        LocalMediaResolver::SearchProgress folderProgress = [progress, currentSource,
                                                             totalSources](std::int64_t visited) {
            // Reports the first entry visited and then each hundredth, so 250 entries give three
            // reports: 1, 100 and 200.
            if (progress && (visited == 1 || visited % 100 == 0))
                progress({currentSource, totalSources, visited});
        };
        // The key must be made just as ambiguousFilenames makes it, or a shared name would not be
        // recognised.
        const bool ambiguousName = ambiguousNames.contains(localMediaFileNameKey(reference.filename, false));
        auto searching = searchFolderForSource(coordinator.resolver, reference, folder, ambiguousName,
                                               std::move(folderProgress), stop);
        const auto searched = co_await std::move(searching);
        if (!searched)
            co_return coordinatorFailure(searched.error());
        if (*searched)
            reference = settled(std::move(reference), **searched);
        else
            reference.state = LocalMediaAvailability::recursiveFailed;
    }
    TimelineLocalMediaCoordinator::sortReferences(references);
    co_return references;
}

// Stops a granted security-scoped access when it goes out of scope.
struct CoordinatorScopedAccess
{
    // A share of its own, so the client outlives the coordinator, which is moved from while the
    // access is still open.
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    QUrl url;

    // To be made only after startAccessing has succeeded, as the destructor stops the access
    // unconditionally.
    CoordinatorScopedAccess(std::shared_ptr<const SecurityScopedBookmarkClient> client, QUrl accessed)
        : bookmarks(std::move(client)), url(std::move(accessed))
    {
    }
    // A copy would stop the access a second time for a single start.
    CoordinatorScopedAccess(const CoordinatorScopedAccess &) = delete;
    CoordinatorScopedAccess &operator=(const CoordinatorScopedAccess &) = delete;
    ~CoordinatorScopedAccess() { bookmarks->stopAccessing(url); }
};

// Searches the folder that holds the timeline: "/v/cut.fcpxmld/" loses its slash, then its last
// component, and leaves "/v/". Access to the folder is opened first and stays open until the
// search has ended.
QCoro::Task<Passed> timelineNeighbors(TimelineLocalMediaCoordinator coordinator, QUrl timeline,
                                      TimelineLocalMediaCoordinator::Progress progress, std::stop_token stop,
                                      WorkProgress steps)
{
    // A bundle may be named with a trailing slash; its folder is still the one holding it.
    const QUrl folder = timeline.adjusted(QUrl::StripTrailingSlash).adjusted(QUrl::RemoveFilename);
    if (stop.stop_requested())
        co_return coordinatorFailure(cancelled);
    if (!folder.isLocalFile())
        co_return coordinatorFailure(invalidLocator);
    if (!coordinator.resolver.bookmarks->startAccessing(folder))
        co_return coordinatorFailure(LocalMediaResolutionError::accessDenied);
    // Lives in this coroutine's frame, which is why the search is awaited here and not handed back
    // as a task: the access would otherwise close before the search ran.
    const CoordinatorScopedAccess access(coordinator.resolver.bookmarks, folder);
    if (stop.stop_requested())
        co_return coordinatorFailure(cancelled);
    const QUrl standardized = FoundationLocalMediaFileInspection::standardizedFileURL(folder);
    if (!isDirectoryURL(standardized))
        co_return coordinatorFailure(coordinatorFileUnavailable);
    // The search gets the normalized path, so the files it finds are compared with the folder in
    // one form.
    const auto resolved = normalizedMediaRootPath(standardized);
    if (!resolved)
        co_return coordinatorFailure(coordinatorFileUnavailable);
    auto searching = inTimelineFolder(std::move(coordinator),
                                      FoundationLocalMediaFileInspection::fileURLFromPath(*resolved),
                                      std::move(progress), stop, std::move(steps));
    co_return co_await std::move(searching);
}

} // namespace

// Builds the coordinator all or nothing: the first key that breaks the rule, or locator that
// yields no filename, fails the whole set. Every source it accepts therefore has both a name and a
// locator.
std::expected<TimelineLocalMediaCoordinator, LocalMediaResolutionError>
TimelineLocalMediaCoordinator::make(const QHash<QString, QString> &locators, LocalMediaResolver resolver)
{
    TimelineLocalMediaCoordinator coordinator{{}, {}, std::move(resolver)};
    coordinator.sourceNames.reserve(locators.size());
    coordinator.sourceLocators.reserve(locators.size());
    for (auto entry = locators.cbegin(); entry != locators.cend(); ++entry) {
        if (!followsTimelineAssetKeyRule(entry.key()))
            return std::unexpected(LocalMediaResolutionError::invalidAssetID);
        auto name = sourceFilename(*entry);
        if (!name)
            return std::unexpected(name.error());
        const TimelineAssetID assetID{entry.key()};
        coordinator.sourceNames.insert(assetID, std::move(*name));
        coordinator.sourceLocators.insert(assetID, TimelineAssetLocator{assetID, *entry});
    }
    return coordinator;
}

// Takes the filename from a locator in any of three forms: a drive or share path, a file URL, or a
// file URL with such a path escaped inside it. "D:\Media\a.mov" becomes "D:/Media/a.mov" and gives
// "a.mov". It works on the text alone, so the file need not exist.
std::expected<QString, LocalMediaResolutionError>
TimelineLocalMediaCoordinator::sourceFilename(const QString &locator)
{
    const QString trimmed = locator.trimmed();
    // The limit is in UTF-8 bytes, not characters: an "é" counts as two.
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > LocalMediaResolver::largestLocatorUTF8Size)
        return std::unexpected(invalidLocator);

    // A copy for the drive and share test only; the URL below is read from the text with its
    // backslashes as written.
    QString slashed = trimmed;
    slashed.replace(u'\\', u'/');
    if (isCoordinatorDrivePath(slashed) || slashed.startsWith(QStringLiteral("//"))) {
        const QStringList pieces = slashed.split(u'/', Qt::SkipEmptyParts);
        // Slashes alone, such as "//", leave no piece to name.
        if (pieces.isEmpty())
            return std::unexpected(invalidLocator);
        return pieces.last();
    }

    const auto url = LocalMediaResolver::fileURL(trimmed, false);
    if (!url)
        return std::unexpected(invalidLocator);
    // An editor on Windows may escape the backslashes of a share or a drive path inside a file URL
    // ("file://localhost/%5c%5cnas01%5cMedia%5ca.mov"): the name follows the last of them.
    QString decoded = url->path(QUrl::FullyDecoded);
    if (decoded.contains(u'\\')) {
        // The URL's own leading slash goes first, as "/C:\a.mov" would not be known for a drive
        // path otherwise. The share in the example above becomes "//nas01/Media/a.mov".
        decoded.remove(0, decoded.startsWith(u'/') ? 1 : 0);
        decoded.replace(u'\\', u'/');
        // Backslashes in any other path are taken as characters of the name, which is then read
        // from the URL as usual.
        if (isCoordinatorDrivePath(decoded) || decoded.startsWith(QStringLiteral("//"))) {
            const QStringList pieces = decoded.split(u'/', Qt::SkipEmptyParts);
            // One piece is just a host, with no file after it.
            if (pieces.size() < 2)
                return std::unexpected(invalidLocator);
            return pieces.last();
        }
    }
    QString name = lastPathComponent(*url);
    if (name.isEmpty())
        return std::unexpected(invalidLocator);
    return name;
}

// Gives the keys, not the names, of filenames that more than one source bears. Whoever looks a
// name up must pass it through localMediaFileNameKey with the same arguments.
QSet<QString> TimelineLocalMediaCoordinator::ambiguousFilenames() const
{
    QHash<QString, int> counts;
    for (const QString &name : sourceNames)
        ++counts[localMediaFileNameKey(name, false)];
    QSet<QString> ambiguous;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (*count > 1)
            ambiguous.insert(count.key());
    }
    return ambiguous;
}

// Sorts by filename as people read it, then by asset identity. Indices are sorted instead of the
// references, so each name is normalized once and each reference moved once.
void TimelineLocalMediaCoordinator::sortReferences(References &references)
{
    // The C locale has no collation at all (plain code point order); Finder-like order needs one.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    // Digits compare as numbers, so "clip 2" comes before "clip 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> names;
    names.reserve(references.size());
    // Composed and decomposed forms of an accented name become equal here, so that they do not
    // sort apart.
    for (const LocalMediaReference &reference : std::as_const(references))
        names.push_back(reference.filename.normalized(QString::NormalizationForm_C));

    // Names the collation cannot tell apart fall back to the identity too, so the order never
    // depends on the order the sources were visited in.
    std::vector<qsizetype> order(references.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (names[a] != names[b]) {
            // "Take.mov" and "take.mov" differ as text but compare as 0, and then the identity
            // decides as it does for equal names.
            if (const int compared = collator.compare(names[a], names[b]); compared != 0)
                return compared < 0;
        }
        return references[a].assetID < references[b].assetID;
    });
    // Filled only after the sort, whose comparisons still read the identities that moving takes
    // out of `references`.
    References sorted;
    sorted.reserve(references.size());
    for (const qsizetype index : order)
        sorted.append(std::move(references[index]));
    references = std::move(sorted);
}

// Passes a copy of the coordinator into the coroutine, so the task may outlive the object it was
// called on. The three methods below do the same.
TimelineLocalMediaCoordinator::Outcome<TimelineLocalMediaCoordinator::References>
TimelineLocalMediaCoordinator::resolveExactPaths(std::stop_token stop, WorkProgress steps) const
{
    return exactPaths(*this, std::move(stop), std::move(steps));
}

TimelineLocalMediaCoordinator::Outcome<TimelineLocalMediaCoordinator::References>
TimelineLocalMediaCoordinator::resolveInMediaRoots(Progress progress, std::stop_token stop,
                                                   WorkProgress steps) const
{
    return inMediaRoots(*this, std::move(progress), std::move(stop), std::move(steps));
}

TimelineLocalMediaCoordinator::Outcome<TimelineLocalMediaCoordinator::References>
TimelineLocalMediaCoordinator::resolveTimelineNeighbors(QUrl timeline, Progress progress,
                                                        std::stop_token stop, WorkProgress steps) const
{
    return timelineNeighbors(*this, std::move(timeline), std::move(progress), std::move(stop),
                             std::move(steps));
}

// Searches the given folder as it stands, without opening access to it or normalizing it;
// resolveTimelineNeighbors does both before the same search.
TimelineLocalMediaCoordinator::Outcome<TimelineLocalMediaCoordinator::References>
TimelineLocalMediaCoordinator::searchTimelineFolder(QUrl folder, Progress progress, std::stop_token stop,
                                                    WorkProgress steps) const
{
    return inTimelineFolder(*this, std::move(folder), std::move(progress), std::move(stop), std::move(steps));
}

} // namespace tavlin
