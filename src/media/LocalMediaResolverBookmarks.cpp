#include "media/LocalMediaResolver.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaIdentityReadTask.h"
#include "media/LocalMediaRootWalk.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr auto persistenceFailed = LocalMediaResolutionError::persistenceFailed;
constexpr auto fileUnavailable = LocalMediaResolutionError::fileUnavailable;

const TimelineAssetID legacySearchRootAssetID{QStringLiteral("asset://local-media-search-root")};

std::unexpected<LocalMediaFailure> failure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// Stops a granted security-scoped access when it goes out of scope.
struct ScopedAccess
{
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    QUrl url;
    ~ScopedAccess() { bookmarks->stopAccessing(url); }
};

bool isReadablePath(const QUrl &url)
{
    const auto path = FoundationLocalMediaFileInspection::localPath(url);
    return path && ::faccessat(AT_FDCWD, QFile::encodeName(*path).constData(), R_OK, AT_EACCESS) == 0;
}

QCoro::Task<std::expected<std::optional<LocalMediaReference>, LocalMediaFailure>>
resolveBookmark(LocalMediaResolver resolver, TimelineAssetID assetID, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto stored = co_await resolver.store->bookmark(assetID);
    if (!stored)
        co_return failure(persistenceFailed);
    if (!*stored)
        co_return std::optional<LocalMediaReference>();
    if (stop.stop_requested())
        co_return failure(cancelled);
    const auto resolution = resolver.bookmarks->resolveBookmarkData(**stored);
    if (!resolution)
        co_return failure(LocalMediaResolutionError::bookmarkResolutionFailed);
    if (stop.stop_requested())
        co_return failure(cancelled);

    const QUrl url = FoundationLocalMediaFileInspection::standardizedFileURL(resolution->url);
    LocalMediaReference reference{assetID, url.fileName(), LocalMediaAvailability::needsRelink};
    if (resolution->isStale || !resolver.bookmarks->startAccessing(url))
        co_return reference;
    const ScopedAccess access{resolver.bookmarks, url};
    if (stop.stop_requested())
        co_return failure(cancelled);
    if (!isRegularFileURL(url) || !isReadablePath(url))
        co_return reference;
    if (assetID == legacySearchRootAssetID) {
        reference.state = LocalMediaAvailability::available;
        co_return reference;
    }
    auto backfilling = resolver.backfillIdentity(assetID, **stored, url, stop);
    const auto backfilled = co_await std::move(backfilling);
    if (backfilled)
        reference.state = LocalMediaAvailability::available;
    else if (backfilled.error().isCancelled())
        co_return failure(cancelled);
    co_return reference;
}

QCoro::Task<std::expected<void, LocalMediaFailure>> backfill(LocalMediaResolver resolver,
                                                             TimelineAssetID assetID, QByteArray bookmark,
                                                             QUrl url, std::stop_token stop)
{
    const auto identityStore = resolver.fileIdentityStore;
    if (!identityStore)
        co_return {};
    const auto recorded = co_await identityStore->identity(assetID);
    if (!recorded)
        co_return failure(persistenceFailed);
    if (*recorded)
        co_return {};
    if (stop.stop_requested())
        co_return failure(cancelled);
    auto reading = readFileIdentity(resolver.fileIdentityReader, url, assetID, stop);
    auto identity = co_await std::move(reading);
    if (!identity)
        co_return failure(identity.error());
    if (stop.stop_requested())
        co_return failure(cancelled);

    // The binding or the file may have changed while the identity was read.
    const auto current = co_await resolver.store->bookmark(assetID);
    if (!current)
        co_return failure(persistenceFailed);
    if (*current != std::optional<QByteArray>(bookmark))
        co_return failure(fileUnavailable);
    if (resolver.readableRegularFile(url) != std::optional<QUrl>(url))
        co_return failure(fileUnavailable);
    const auto recordedMeanwhile = co_await identityStore->identity(assetID);
    if (!recordedMeanwhile)
        co_return failure(persistenceFailed);
    if (*recordedMeanwhile)
        co_return {};

    const auto saved = co_await identityStore->saveIdentity(std::move(*identity));
    const bool wasCancelled = saved && stop.stop_requested();
    if (saved && !wasCancelled)
        co_return {};
    const auto removed = co_await identityStore->removeIdentity(assetID);
    if (!removed || !wasCancelled)
        co_return failure(persistenceFailed);
    co_return failure(cancelled);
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
