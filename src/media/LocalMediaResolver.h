#pragma once

#include "core/Expected.h"
#include "media/LocalBookmarkStore.h"
#include "media/LocalMediaFailure.h"
#include "media/LocalMediaFileIdentityReading.h"
#include "media/LocalMediaFileIdentityStore.h"
#include "media/LocalMediaFileInspection.h"
#include "media/LocalMediaPublicationGate.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaResolutionError.h"
#include "media/LocalMediaRootGeneration.h"
#include "media/LocalMediaRootMutationGate.h"
#include "media/LocalMediaRootRecord.h"
#include "media/LocalMediaRootStore.h"
#include "media/TimelineAssetLocator.h"
#include "platform/SecurityScopedBookmarkClient.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// Bounds of every directory walk: the deepest level at which files are considered (a root's
// direct children are level 1) and the directory entries a walk may visit before it stops.
struct LocalMediaRecursiveSearchLimits
{
    std::int64_t maximumDepth = 16;
    std::int64_t maximumVisitedEntries = 10'000;

    bool operator==(const LocalMediaRecursiveSearchLimits &) const = default;
};

// The media-root list with the generation it was read at.
struct LocalMediaRootRecordsSnapshot
{
    QList<LocalMediaRootRecord> records;
    std::uint64_t generation = 0;

    bool operator==(const LocalMediaRootRecordsSnapshot &) const = default;
};

// Finds a project's timeline sources on this machine and binds them. A value: copies share
// every store, gate and counter, so a binding made through one copy is seen by all.
struct LocalMediaResolver
{
    std::shared_ptr<const SecurityScopedBookmarkClient> bookmarks;
    std::shared_ptr<LocalBookmarkStore> store;
    std::shared_ptr<LocalMediaRootStore> rootStore;
    std::shared_ptr<const LocalMediaFileInspection> files;
    LocalMediaRecursiveSearchLimits recursiveSearchLimits;
    std::shared_ptr<LocalMediaPublicationGate> publicationGate;
    std::shared_ptr<const LocalMediaFileIdentityReading> fileIdentityReader;
    // When absent no identity is recorded, read for comparison or matched.
    std::shared_ptr<LocalMediaFileIdentityStore> fileIdentityStore;
    std::shared_ptr<LocalMediaRootGeneration> rootGeneration;
    std::shared_ptr<LocalMediaRootMutationGate> rootMutationGate;

    static constexpr qsizetype largestLocatorUTF8Size = 16'384;

    // A locator of a timeline as a file URL: an absolute path or file URL text, with white
    // space around it ignored; invalidLocator for anything else or over 16 KiB.
    static std::expected<QUrl, LocalMediaResolutionError> fileURL(const QString &locator, bool standardize);

    std::optional<QUrl> readableRegularFile(const QUrl &url) const { return files->readableRegularFile(url); }
    std::optional<QUrl> containedRegularFile(const QUrl &candidate, const QUrl &root) const
    {
        return files->containedRegularFile(candidate, root);
    }

    template<class T> using Outcome = QCoro::Task<std::expected<T, LocalMediaFailure>>;
    using SearchProgress = std::function<void(std::int64_t visitedEntries)>;

    // Looks for regular files of this name below a root folder the caller holds access to,
    // within recursiveSearchLimits, off the calling thread. Progress is called from that thread.
    Outcome<LocalMediaRecursiveSearchResult> searchRoot(QString fileName, QUrl root, SearchProgress progress,
                                                        std::stop_token stop) const;

    // The media roots. Each of the four operations below holds the root mutation gate
    // throughout; a change advances the root generation. A failure leaves the list as it was.
    Outcome<LocalMediaRootID> addMediaRoot(QUrl url, std::stop_token stop) const;
    // bookmarkMissing when no root has the id; the root keeps its id and position.
    Outcome<void> replaceMediaRoot(LocalMediaRootID id, QUrl url, std::stop_token stop) const;
    Outcome<QList<LocalMediaRootReference>> mediaRootReferences(std::stop_token stop) const;
    Outcome<LocalMediaRootRecordsSnapshot> rootRecordsSnapshot(std::stop_token stop) const;

    // Steps of the above; call them only with the gate held. Loading converts the legacy
    // single search root into a one-root list.
    Outcome<std::optional<QList<LocalMediaRootRecord>>> loadRootRecords(std::stop_token stop) const;
    Outcome<void> saveRootRecords(QList<LocalMediaRootRecord> records,
                                  std::optional<QList<LocalMediaRootRecord>> previous,
                                  std::stop_token stop) const;

    // Bindings. Each public operation holds the asset's publication gate throughout; the file is
    // checked again after its bookmark and its identity are taken, and a file that changed in
    // between is refused (fileUnavailable). A failure or cancellation leaves the binding as it was.
    using Revalidation = std::function<std::optional<QUrl>()>;

    Outcome<LocalMediaReference> bindChosenFile(QUrl url, TimelineAssetID assetID,
                                                std::stop_token stop) const;
    // A candidate found under a media root; compared with the asset's recorded identity if any.
    Outcome<LocalMediaReference> publishResolution(QUrl candidate, QUrl root, TimelineAssetID assetID,
                                                   std::stop_token stop) const;
    // Call the three below only with the asset's gate held. The bound file must match
    // expectedIdentity when one is given.
    Outcome<LocalMediaReference> bindVerifiedFile(QUrl url, TimelineAssetID assetID,
                                                  std::optional<LocalMediaFileIdentity> expectedIdentity,
                                                  Revalidation revalidate, std::stop_token stop) const;
    // Writes the bookmark alone; the previous one is restored on cancellation.
    Outcome<void> replaceStoredBookmark(QByteArray bookmark, TimelineAssetID assetID,
                                        std::stop_token stop) const;
    // Replaces bookmark and identity together; on any failure both previous records are put back.
    Outcome<void> writeBinding(QByteArray bookmark, LocalMediaFileIdentity identity,
                               std::shared_ptr<LocalMediaFileIdentityStore> identityStore,
                               TimelineAssetID assetID, std::stop_token stop) const;

    // The asset's stored bookmark as a source: nothing without a bookmark, needsRelink when it
    // is stale or its file unusable. Records the file's identity when none is recorded yet.
    // Call it with the asset's gate held.
    Outcome<std::optional<LocalMediaReference>> resolveStoredBookmark(TimelineAssetID assetID,
                                                                      std::stop_token stop) const;
    // Records the identity of the file a bookmark resolved to unless one is recorded; writes
    // nothing when the bookmark or the recorded identity changed meanwhile.
    Outcome<void> backfillIdentity(TimelineAssetID assetID, QByteArray bookmark, QUrl url,
                                   std::stop_token stop) const;

    // Looks for the asset's recorded file below a root folder the caller holds access to,
    // whatever its name now, within recursiveSearchLimits, off the calling thread.
    Outcome<LocalMediaRecursiveSearchResult> storedIdentityMatch(TimelineAssetID assetID, QUrl root,
                                                                 SearchProgress progress,
                                                                 std::stop_token stop) const;
    // Binds a candidate of storedIdentityMatch after checking it again against the recorded identity.
    Outcome<LocalMediaReference> publishIdentityMatch(TimelineAssetID assetID, QUrl candidate, QUrl root,
                                                      std::stop_token stop) const;

    // Searches every media root once for all these sources and binds the unique matches
    // together; one result per asset of `filenames`. bookmarkMissing without media roots; a
    // change of the media roots meanwhile ends it with the cancellation. ambiguousNames are
    // names that several sources of the timeline share, keyed as localMediaFileNameKey keys them
    // without case.
    Outcome<QHash<TimelineAssetID, LocalMediaRecursiveSearchResult>>
    searchMediaRoots(QList<TimelineAssetLocator> locators, QHash<TimelineAssetID, QString> filenames,
                     QSet<QString> ambiguousNames, SearchProgress progress, std::stop_token stop) const;
    // The existing regular files at every tail of at least two components of the locator's
    // path, re-rooted under the folder; invalidLocator for a locator without a file-URL form.
    static std::expected<QSet<QUrl>, LocalMediaFailure>
    relativeLocatorCandidates(const QString &locator, const QUrl &root, std::stop_token stop);
    // Binds one candidate per asset, all or none, holding every asset's gate; fails with the
    // cancellation when the media roots changed since rootGeneration, and with fileUnavailable
    // when an asset's recorded identity differs from storedIdentities or its file changed.
    Outcome<void> publishGlobalMatches(QHash<TimelineAssetID, LocalMediaGlobalCandidate> matches,
                                       QHash<TimelineAssetID, LocalMediaFileIdentity> storedIdentities,
                                       std::uint64_t rootGeneration, std::stop_token stop) const;
};

// The resolver that keeps nothing on disk: in-memory bookmark and root stores, no identity
// store, fresh gates and generation.
LocalMediaResolver makeEphemeralLocalMediaStores();

// A project's resolver with its file stores in the project's folder under the user's
// Application Support folder; when they cannot be set up, stores that fail every call.
LocalMediaResolver makeProjectLocalMediaStores(QUuid projectID);
// The same below a given Application Support folder ("<anchor>/Tavlin").
LocalMediaResolver makeProjectLocalMediaStores(QUuid projectID, const QString &applicationSupport,
                                               std::optional<QString> anchor);

} // namespace tavlin
