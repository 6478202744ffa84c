/*
 * Binds a media file to an asset by storing a bookmark and, when the resolver has a file identity
 * store, an identity record beside it. bindChosenFile accepts a readable regular file, while
 * publishResolution needs a candidate inside a given root and compares it with the identity
 * already recorded. Both acquire the asset's publication gate, check the file and go through
 * bindVerifiedFile, which makes the bookmark, checks the file again and hands the write to
 * writeBinding or replaceStoredBookmark. Those two read the old values before they write, so a
 * cancelled write can be undone.
 */
#include "media/LocalMediaResolver.h"

#include "media/LocalMediaIdentityReadTask.h"
#include "media/LocalMediaPublicationHold.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

namespace {

constexpr auto bindingPersistenceFailed = LocalMediaResolutionError::persistenceFailed;
constexpr auto bindingFileUnavailable = LocalMediaResolutionError::fileUnavailable;

std::unexpected<LocalMediaFailure> bindingFailure(LocalMediaFailure value)
{
    return std::unexpected(std::move(value));
}

// Puts the asset's bookmark back as it was: the previous one, or none.
QCoro::Task<bool> restoreBookmark(LocalMediaResolver resolver, std::optional<QByteArray> previous,
                                  TimelineAssetID assetID)
{
    if (previous) {
        const auto restored = co_await resolver.store->saveBookmark(*previous, assetID);
        co_return restored.has_value();
    }
    const auto removed = co_await resolver.store->removeBookmark(assetID);
    co_return removed.has_value();
}

// Writes bookmark and identity as a pair: success means both were saved, and otherwise both old
// values go back before the first error is returned. Suppose the old bookmark is A, there is no
// old identity, saving bookmark B works and saving the identity fails: the rollback saves A again,
// removes the identity and returns the identity store's error. If the rollback itself fails,
// persistenceFailed is returned instead of that error.
QCoro::Task<std::expected<void, LocalMediaFailure>>
writeStoredBinding(LocalMediaResolver resolver, QByteArray bookmark, LocalMediaFileIdentity identity,
                   std::shared_ptr<LocalMediaFileIdentityStore> identityStore, TimelineAssetID assetID,
                   std::stop_token stop)
{
    // Both old values are read before the first write because the rollback has no other source for
    // them. A failed read returns with nothing written.
    const auto previousBookmark = co_await resolver.store->bookmark(assetID);
    if (!previousBookmark)
        co_return bindingFailure(bindingPersistenceFailed);
    const auto previousIdentity = co_await identityStore->identity(assetID);
    if (!previousIdentity)
        co_return bindingFailure(bindingPersistenceFailed);

    // Every path that reaches the rollback has set this, so it can be dereferenced at the end; the
    // one path that leaves it empty returns success.
    std::optional<LocalMediaFailure> first;
    // A stop seen before the first write still takes the rollback path, which stores the unchanged
    // old values again and then reports cancelled.
    if (stop.stop_requested()) {
        first = cancelled;
    } else {
        const auto saved = co_await resolver.store->saveBookmark(bookmark, assetID);
        if (!saved) {
            first = saved.error();
        } else if (stop.stop_requested()) {
            first = cancelled;
        } else {
            const auto savedIdentity = co_await identityStore->saveIdentity(identity);
            if (!savedIdentity)
                first = savedIdentity.error();
            else if (stop.stop_requested())
                first = cancelled;
            else
                co_return {};
        }
    }

    // Both records go back, whatever step failed; a failed restore ends the rollback.
    auto restoring = restoreBookmark(resolver, *previousBookmark, assetID);
    if (!co_await std::move(restoring))
        co_return bindingFailure(bindingPersistenceFailed);
    if (*previousIdentity) {
        LocalMediaFileIdentity previous = **previousIdentity;
        const auto restored = co_await identityStore->saveIdentity(std::move(previous));
        if (!restored)
            co_return bindingFailure(bindingPersistenceFailed);
    } else {
        const auto removed = co_await identityStore->removeIdentity(assetID);
        if (!removed)
            co_return bindingFailure(bindingPersistenceFailed);
    }
    co_return bindingFailure(*first);
}

// Stores the bookmark alone, for a resolver that has no identity store. A stop seen before or
// after the save leads to the same end: the old bookmark is put back and cancelled is returned, or
// persistenceFailed if putting it back fails.
QCoro::Task<std::expected<void, LocalMediaFailure>> replaceBookmark(LocalMediaResolver resolver,
                                                                    QByteArray bookmark,
                                                                    TimelineAssetID assetID,
                                                                    std::stop_token stop)
{
    const auto previous = co_await resolver.store->bookmark(assetID);
    if (!previous)
        co_return bindingFailure(bindingPersistenceFailed);
    if (!stop.stop_requested()) {
        const auto saved = co_await resolver.store->saveBookmark(bookmark, assetID);
        if (!saved)
            co_return bindingFailure(bindingPersistenceFailed);
        if (!stop.stop_requested())
            co_return {};
    }
    auto restoring = restoreBookmark(resolver, *previous, assetID);
    if (!co_await std::move(restoring))
        co_return bindingFailure(bindingPersistenceFailed);
    co_return bindingFailure(cancelled);
}

// Expects url in exactly the form that revalidate returns, since the two are compared for
// equality: an empty result and a different URL both end in fileUnavailable. Both callers in the
// binding code hold the asset's gate before they get here. Nothing is stored until all checks have
// passed, so the early returns have nothing to undo.
QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>>
bindVerified(LocalMediaResolver resolver, QUrl url, TimelineAssetID assetID,
             std::optional<LocalMediaFileIdentity> expectedIdentity,
             LocalMediaResolver::Revalidation revalidate, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return bindingFailure(cancelled);
    const auto bookmark = resolver.bookmarks->makeBookmark(url);
    if (!bookmark || bookmark->isEmpty())
        co_return bindingFailure(LocalMediaResolutionError::bookmarkCreationFailed);
    // The file may have been moved or replaced since the caller checked it, so it is looked up
    // again once the bookmark exists.
    if (revalidate() != std::optional<QUrl>(url))
        co_return bindingFailure(bindingFileUnavailable);

    if (!resolver.fileIdentityStore) {
        auto replacing = resolver.replaceStoredBookmark(*bookmark, assetID, stop);
        const auto replaced = co_await std::move(replacing);
        if (!replaced)
            co_return bindingFailure(replaced.error());
    } else {
        auto reading = readFileIdentity(resolver.fileIdentityReader, url, assetID, stop);
        auto identity = co_await std::move(reading);
        if (!identity)
            co_return bindingFailure(identity.error());
        // The identity read runs on another thread while this coroutine is suspended, which gives
        // the file time to change. Without this second lookup, the identity could be stored for a
        // file that url no longer names.
        if (revalidate() != std::optional<QUrl>(url))
            co_return bindingFailure(bindingFileUnavailable);
        // A mismatch with the expected identity is refused here, before the stored bookmark is
        // touched.
        if (!identityMatchesIfRecorded(*identity, expectedIdentity))
            co_return bindingFailure(bindingFileUnavailable);
        auto writing =
            resolver.writeBinding(*bookmark, std::move(*identity), resolver.fileIdentityStore, assetID, stop);
        const auto written = co_await std::move(writing);
        if (!written)
            co_return bindingFailure(written.error());
    }
    co_return LocalMediaReference{assetID, url.fileName(), LocalMediaAvailability::available};
}

QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>>
bindChosen(LocalMediaResolver resolver, QUrl url, TimelineAssetID assetID, std::stop_token stop)
{
    // The hold is created only once acquire has completed, and it lives in the coroutine frame
    // until the binding below has finished. The file check, the identity read and the writes
    // therefore share one acquisition.
    co_await resolver.publicationGate->acquire(assetID);
    const LocalMediaPublicationHold hold(resolver.publicationGate, assetID);
    // Waiting for the gate can take a while, so stop is tested when the wait ends, before any work
    // on the file.
    if (stop.stop_requested())
        co_return bindingFailure(cancelled);
    const auto checked = resolver.readableRegularFile(url);
    if (!checked)
        co_return bindingFailure(bindingFileUnavailable);
    // Repeats the lookup from the original url, not from the checked result: if the first call
    // returned X, the later calls must return X too.
    LocalMediaResolver::Revalidation revalidate = [files = resolver.files, url] {
        return files->readableRegularFile(url);
    };
    // No expectation is passed on, so an identity recorded earlier does not restrict which file
    // can be bound.
    std::optional<LocalMediaFileIdentity> noExpectation;
    auto binding =
        resolver.bindVerifiedFile(*checked, assetID, std::move(noExpectation), std::move(revalidate), stop);
    co_return co_await std::move(binding);
}

QCoro::Task<std::expected<LocalMediaReference, LocalMediaFailure>>
publishCandidate(LocalMediaResolver resolver, QUrl candidate, QUrl root, TimelineAssetID assetID,
                 std::stop_token stop)
{
    co_await resolver.publicationGate->acquire(assetID);
    const LocalMediaPublicationHold hold(resolver.publicationGate, assetID);
    if (stop.stop_requested())
        co_return bindingFailure(cancelled);
    std::optional<LocalMediaFileIdentity> expected;
    // The recorded identity is read after the gate is acquired, so another publication that takes
    // the same gate cannot change it between this read and the write.
    if (resolver.fileIdentityStore) {
        auto recorded = co_await resolver.fileIdentityStore->identity(assetID);
        if (!recorded)
            co_return bindingFailure(recorded.error());
        expected = std::move(*recorded);
    }
    const auto contained = resolver.containedRegularFile(candidate, root);
    if (!contained)
        co_return bindingFailure(bindingFileUnavailable);
    // Tests containment in root again as well as the file itself, so a candidate that has since
    // left the root is refused.
    LocalMediaResolver::Revalidation revalidate = [files = resolver.files, candidate, root] {
        return files->containedRegularFile(candidate, root);
    };
    auto binding =
        resolver.bindVerifiedFile(*contained, assetID, std::move(expected), std::move(revalidate), stop);
    co_return co_await std::move(binding);
}

} // namespace

// Runs the reader on the Qt Concurrent thread pool, which keeps file access off the calling
// thread. The job owns its copies of the arguments, and its shared pointer keeps the reader alive
// until the job ends. A stop seen at the start returns cancelled without queuing a job; after that
// the reader gets the token itself.
QCoro::Task<std::expected<LocalMediaFileIdentity, LocalMediaFailure>>
readFileIdentity(std::shared_ptr<const LocalMediaFileIdentityReading> reader, QUrl url,
                 TimelineAssetID assetID, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return bindingFailure(cancelled);
    auto reading =
        QtConcurrent::run([reader = std::move(reader), url = std::move(url), assetID = std::move(assetID),
                           stop] { return reader->identity(url, assetID, stop); });
    co_return co_await reading;
}

LocalMediaResolver::Outcome<void>
LocalMediaResolver::writeBinding(QByteArray bookmark, LocalMediaFileIdentity identity,
                                 std::shared_ptr<LocalMediaFileIdentityStore> identityStore,
                                 TimelineAssetID assetID, std::stop_token stop) const
{
    // The coroutine receives a copy of the resolver, so it does not depend on this object while it
    // is suspended. The other members here forward in the same way.
    return writeStoredBinding(*this, std::move(bookmark), std::move(identity), std::move(identityStore),
                              std::move(assetID), std::move(stop));
}

LocalMediaResolver::Outcome<void> LocalMediaResolver::replaceStoredBookmark(QByteArray bookmark,
                                                                            TimelineAssetID assetID,
                                                                            std::stop_token stop) const
{
    return replaceBookmark(*this, std::move(bookmark), std::move(assetID), std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaReference>
LocalMediaResolver::bindVerifiedFile(QUrl url, TimelineAssetID assetID,
                                     std::optional<LocalMediaFileIdentity> expectedIdentity,
                                     Revalidation revalidate, std::stop_token stop) const
{
    return bindVerified(*this, std::move(url), std::move(assetID), std::move(expectedIdentity),
                        std::move(revalidate), std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaReference>
LocalMediaResolver::bindChosenFile(QUrl url, TimelineAssetID assetID, std::stop_token stop) const
{
    return bindChosen(*this, std::move(url), std::move(assetID), std::move(stop));
}

LocalMediaResolver::Outcome<LocalMediaReference>
LocalMediaResolver::publishResolution(QUrl candidate, QUrl root, TimelineAssetID assetID,
                                      std::stop_token stop) const
{
    return publishCandidate(*this, std::move(candidate), std::move(root), std::move(assetID),
                            std::move(stop));
}

} // namespace tavlin
