/*
 * Turns an asset's stored bookmark into a reference whose state tells whether the file can be
 * used, and records an identity for bindings that lack one. resolveStoredBookmark loads and
 * resolves the bookmark, starts scoped access and checks the file, then awaits backfillIdentity
 * while that access is still open. Cancellation and failures to load or resolve the bookmark are
 * returned as errors, whereas a stale bookmark, refused access, an unusable file or a failed
 * backfill gives needsRelink.
 */
#include "media/LocalMediaResolver.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaIdentityReadTask.h"
#include "media/LocalMediaRootWalk.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto bookmarksPersistenceFailed = LocalMediaResolutionError::persistenceFailed;
constexpr auto bookmarksFileUnavailable = LocalMediaResolutionError::fileUnavailable;

// A file bound to this asset ID is reported available without an identity backfill.
const TimelineAssetID bookmarksLegacySearchRootAssetID{QStringLiteral("asset://local-media-search-root")};

std::unexpected<LocalMediaFailure> bookmarksFailure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// Stops a granted security-scoped access when it goes out of scope.
struct BookmarkScopedAccess
{
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    QUrl url;
    // Runs for each instance, so create one only after startAccessing has returned true, and do
    // not copy it: the copy would stop the same URL a second time.
    ~BookmarkScopedAccess() { bookmarks->stopAccessing(url); }
};

bool isReadablePath(const QUrl &url)
{
    const auto path = FoundationLocalMediaFileInspection::localPath(url);
    // AT_EACCESS makes the check use the effective user and group IDs, the ones that apply when
    // the file is opened. A URL without a local path counts as unreadable.
    return path && ::faccessat(AT_FDCWD, QFile::encodeName(*path).constData(), R_OK, AT_EACCESS) == 0;
}

// An empty optional means that no bookmark is stored, which differs from needsRelink, where a
// bookmark exists but does not lead to a usable file.
QCoro::Task<std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>>
resolveBookmark(LocalMediaResolver resolver, TimelineAssetID assetID, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);
    const auto stored = co_await resolver.store->bookmark(assetID);
    if (!stored)
        co_return bookmarksFailure(bookmarksPersistenceFailed);
    if (!*stored)
        co_return std::optional<LocalMediaReference>();
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);
    const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
    if (!resolution)
        co_return bookmarksFailure(LocalMediaResolutionError::bookmarkResolutionFailed);
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);

    const QUrl url = FoundationLocalMediaFileInspection::standardizedFileURL(resolution->url);
    LocalMediaReference reference{assetID, url.fileName(), LocalMediaAvailability::needsRelink};
    // A stale bookmark returns before startAccessing is called, so on either of these returns
    // there is no access to stop.
    if (resolution->isStale || !resolver.bookmarks->startAccessing(url))
        co_return reference;
    // Stays in the coroutine frame until the return, so the access also covers the identity read
    // inside the backfill.
    const BookmarkScopedAccess access{resolver.bookmarks, url};
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);
    if (!isRegularFileURL(url) || !isReadablePath(url))
        co_return reference;
    if (assetID == bookmarksLegacySearchRootAssetID) {
        reference.state = LocalMediaAvailability::available;
        co_return reference;
    }
    auto backfilling = resolver.backfillIdentity(assetID, **stored, url, stop);
    const auto backfilled = co_await std::move(backfilling);
    // Only cancellation is passed on as an error. After any other backfill failure the state keeps
    // its initial value, needsRelink.
    if (backfilled)
        reference.state = LocalMediaAvailability::available;
    else if (backfilled.error().isCancelled())
        co_return bookmarksFailure(cancelled);
    co_return reference;
}

// Records an identity only where none exists; having no identity store, or a record already,
// counts as success. The read suspends the coroutine, so the bookmark, the file and the record are
// all checked again before the save.
QCoro::Task<std::expected<void, LocalMediaFailure>> backfill(LocalMediaResolver resolver,
                                                             TimelineAssetID assetID, QByteArray bookmark,
                                                             QUrl url, std::stop_token stop)
{
    const auto identityStore = resolver.fileIdentityStore;
    if (!identityStore)
        co_return {};
    const auto recorded = co_await identityStore->identity(assetID);
    if (!recorded)
        co_return bookmarksFailure(bookmarksPersistenceFailed);
    if (*recorded)
        co_return {};
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);
    auto reading = readFileIdentity(resolver.fileIdentityReader, url, assetID, stop);
    auto identity = co_await std::move(reading);
    if (!identity)
        co_return bookmarksFailure(identity.error());
    if (stop.stop_requested())
        co_return bookmarksFailure(cancelled);

    // The binding or the file may have changed while the identity was read.
    const auto current = co_await resolver.store->bookmark(assetID);
    if (!current)
        co_return bookmarksFailure(bookmarksPersistenceFailed);
    // If the asset was bound to another bookmark meanwhile, the identity just read describes the
    // old file and must not be recorded for the new binding.
    if (*current != std::optional<QByteArray>(bookmark))
        co_return bookmarksFailure(bookmarksFileUnavailable);
    if (resolver.readableRegularFile(url) != std::optional<QUrl>(url))
        co_return bookmarksFailure(bookmarksFileUnavailable);
    const auto recordedMeanwhile = co_await identityStore->identity(assetID);
    if (!recordedMeanwhile)
        co_return bookmarksFailure(bookmarksPersistenceFailed);
    // A record that appeared during the read is kept, and the one read here is dropped.
    if (*recordedMeanwhile)
        co_return {};

    const auto saved = co_await identityStore->saveIdentity(std::move(*identity));
    // Two cases go on to the removal. A failed save ends in persistenceFailed even if the removal
    // works. A stop after a successful save ends in cancelled, provided the new record could be
    // removed.
    const bool wasCancelled = saved && stop.stop_requested();
    if (saved && !wasCancelled)
        co_return {};
    const auto removed = co_await identityStore->removeIdentity(assetID);
    if (!removed || !wasCancelled)
        co_return bookmarksFailure(bookmarksPersistenceFailed);
    co_return bookmarksFailure(cancelled);
}

} // namespace

LocalMediaResolver::Outcome<std::optional<LocalMediaReference>>
LocalMediaResolver::resolveStoredBookmark(TimelineAssetID assetID, std::stop_token stop) const
{
    return resolveBookmark(*this, std::move(assetID), std::move(stop));
}

LocalMediaResolver::Outcome<void> LocalMediaResolver::backfillIdentity(TimelineAssetID assetID,
                                                                       QByteArray bookmark, QUrl url,
                                                                       std::stop_token stop) const
{
    return backfill(*this, std::move(assetID), std::move(bookmark), std::move(url), std::move(stop));
}

} // namespace tavlin
