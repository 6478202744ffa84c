/*
 * Searches a root for the file that matches the identity recorded for an asset, and publishes a
 * match that the caller hands back. The search loads the recorded identity, then walks the root on
 * a worker thread, comparing size and resource identifiers before the full identity, and boils the
 * hits down to one result. Publishing is a separate call that holds the asset's publication gate,
 * loads the identity again, checks the candidate against the root and leaves the rest to the
 * resolver's binding.
 */
#include "media/LocalMediaResolver.h"
#include "platform/LocalFilePath.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaPublicationHold.h"
#include "media/LocalMediaRootWalk.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto identitySearchFileUnavailable = LocalMediaResolutionError::fileUnavailable;

// Taking the failure type by value lets the coroutines below pass a plain error code or a store's
// own error through the same call.
std::unexpected<LocalMediaFailure> identitySearchFailure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// The walk of storedIdentityMatch on the calling thread.
std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>
searchMediaRootByIdentity(const LocalMediaFileIdentity &recorded, const TimelineAssetID &assetID,
                          const QUrl &root, LocalMediaRecursiveSearchLimits limits,
                          const LocalMediaFileIdentityReading &reader,
                          const LocalMediaRootWalk::Progress &progress, std::stop_token stop)
{
    const auto rootPath = normalizedMediaRootPath(root);
    if (!rootPath)
        return std::unexpected(LocalMediaResolutionError::recursiveSearchUnavailable);
    // The closing slash separates siblings: /media/a.mov starts with the prefix for /media,
    // /media2/a.mov does not. A root of "/" stays as it is instead of becoming "//".
    const QString prefix = rootPath->endsWith(u'/') ? *rootPath : *rootPath + u'/';

    // Strong matches agree in resource and volume identifiers as well as identity, weak ones in
    // identity alone. Sets of resolved paths count a file once when several walk entries resolve
    // to it.
    QSet<QString> strong;
    QSet<QString> weak;
    bool changed = false;
    const auto outcome =
        LocalMediaRootWalk::run(*rootPath, limits, progress, stop, [&](const QString &path, QStringView) {
            if (stop.stop_requested())
                return;
            const auto resolved = readableFileWithinRoot(path, prefix);
            if (!resolved)
                return;
            const QUrl candidate = FoundationLocalMediaFileInspection::fileURLFromPath(*resolved);
            const auto resource = reader.resourceIdentity(candidate);
            if (!resource)
                return;
            // A volume identifier absent on either side makes this false, because a file
            // identifier says little without its volume.
            const bool resourceMatch = recorded.fileResourceIdentifier == resource->fileResourceIdentifier &&
                                       recorded.volumeIdentifier && resource->volumeIdentifier &&
                                       *recorded.volumeIdentifier == *resource->volumeIdentifier;
            // A different size rules the file out before the full identity is read. If it is the
            // recorded resource, it still counts as changed.
            if (resource->sizeBytes != recorded.sizeBytes) {
                changed = changed || resourceMatch;
                return;
            }
            // A cancelled read ends the walk at its next entry.
            const auto identity = reader.identity(candidate, assetID, stop);
            // A file whose identity cannot be read is skipped without being marked as changed.
            if (!identity)
                return;
            if (identityMatches(*identity, recorded))
                (resourceMatch ? strong : weak).insert(*resolved);
            else
                changed = changed || resourceMatch;
        });
    if (!outcome)
        return std::unexpected(outcome.error());
    // A stop makes the callback skip entries, so the sets may be incomplete and must not be
    // judged.
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    // The limit outranks a match already found, since the part not walked could hold a second one.
    if (*outcome == LocalMediaRootWalk::Outcome::limitExceeded)
        return LocalMediaRecursiveSearchResult::limitExceeded();
    // One strong and two weak matches give the strong file as unique; no strong and two weak give
    // ambiguous.
    const QSet<QString> &matches = strong.isEmpty() ? weak : strong;
    if (matches.size() == 1)
        return LocalMediaRecursiveSearchResult::unique(
            FoundationLocalMediaFileInspection::fileURLFromPath(*matches.begin()));
    if (matches.size() > 1)
        return LocalMediaRecursiveSearchResult::ambiguous();
    // Reached with no match at all, so a changed file is reported only when nothing else fits.
    return changed ? LocalMediaRecursiveSearchResult::candidateChanged()
                   : LocalMediaRecursiveSearchResult::missing();
}

QCoro::Task<std::expected<LocalMediaRecursiveSearchResult, LocalMediaFailure>>
searchByIdentity(LocalMediaResolver resolver, TimelineAssetID assetID, QUrl root,
                 LocalMediaResolver::SearchProgress progress, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return identitySearchFailure(cancelled);
    // Without a store, or without a recorded identity further down, there is nothing to compare,
    // which counts as missing and not as an error.
    if (!resolver.fileIdentityStore)
        co_return LocalMediaRecursiveSearchResult::missing();
    const auto recorded = co_await resolver.fileIdentityStore->identity(assetID);
    if (!recorded)
        co_return identitySearchFailure(recorded.error());
    if (!*recorded)
        co_return LocalMediaRecursiveSearchResult::missing();
    // The walk watches the caller's stop token itself, so cancelling the caller ends it.
    auto walk =
        QtConcurrent::run([recorded = **recorded, assetID = std::move(assetID), root = std::move(root),
                           limits = resolver.recursiveSearchLimits, reader = resolver.fileIdentityReader,
                           progress = std::move(progress), stop] {
            return searchMediaRootByIdentity(recorded, assetID, root, limits, *reader, progress, stop);
        });
    co_return co_await walk;
}

QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>> publishMatch(LocalMediaResolver resolver,
                                                                                TimelineAssetID assetID,
                                                                                QUrl candidate, QUrl root,
                                                                                std::stop_token stop)
{
    // The hold is made after the wait ends and lives until the coroutine finishes, so it spans the
    // binding awaited at the end.
    co_await resolver.publicationGate->acquire(assetID);
    const LocalMediaPublicationHold hold(resolver.publicationGate, assetID);
    // The stop may have come while this call was queued at the gate.
    if (stop.stop_requested())
        co_return identitySearchFailure(cancelled);
    // The search answers missing in this case; publishing has no such result and fails instead.
    if (!resolver.fileIdentityStore)
        co_return identitySearchFailure(identitySearchFileUnavailable);
    auto recorded = co_await resolver.fileIdentityStore->identity(assetID);
    if (!recorded)
        co_return identitySearchFailure(recorded.error());
    if (!*recorded)
        co_return identitySearchFailure(identitySearchFileUnavailable);
    const auto contained = resolver.containedRegularFile(candidate, root);
    if (!contained)
        co_return identitySearchFailure(identitySearchFileUnavailable);
    // Repeats the containment check from the original candidate and root. The captures are copies,
    // so the check does not depend on this coroutine's variables.
    LocalMediaResolver::Revalidation revalidate = [files = resolver.files, candidate, root] {
        return files->containedRegularFile(candidate, root);
    };
    std::optional<LocalMediaFileIdentity> expected = std::move(*recorded);
    auto binding =
        resolver.bindVerifiedFile(*contained, assetID, std::move(expected), std::move(revalidate), stop);
    co_return co_await std::move(binding);
}

} // namespace

LocalMediaResolver::Outcome<LocalMediaRecursiveSearchResult>
LocalMediaResolver::storedIdentityMatch(TimelineAssetID assetID, QUrl root, SearchProgress progress,
                                        std::stop_token stop) const
{
    // The coroutine receives a copy of the resolver, so it can go on after this object is gone.
    return searchByIdentity(*this, std::move(assetID), std::move(root), std::move(progress), std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaReference>
LocalMediaResolver::publishIdentityMatch(TimelineAssetID assetID, QUrl candidate, QUrl root,
                                         std::stop_token stop) const
{
    return publishMatch(*this, std::move(assetID), std::move(candidate), std::move(root), std::move(stop));
}

} // namespace tavlin
