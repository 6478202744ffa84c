/*
 * Walks the media roots in list order and files what it finds under each asset in three groups:
 * same name, the recorded file itself, and copies of it. A file is first resolved within its root
 * and matched by name, then its identity is read only if its size equals a recorded one. All roots
 * draw on one visit budget, and the first root to exceed it ends the search with a partial plan.
 * Cancellation or a root that cannot be walked gives an error and no plan.
 */
#include "media/LocalMediaGlobalSearchPlan.h"
#include "platform/LocalFilePath.h"

#include "media/FoundationLocalMediaFileInspection.h"
#include "media/LocalMediaFileIdentityReader.h"
#include "media/LocalMediaRootWalk.h"

#include <QFile>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

// One candidate file; its identity is read at most once.
struct Candidate
{
    QUrl url;
    // Empty until an asset of the same size asks for it, then the result of that one read, which
    // further assets of that size reuse.
    std::optional<std::expected<LocalMediaFileIdentity, LocalMediaFailure>> identity;
};

} // namespace

std::expected<LocalMediaGlobalSearchPlan, LocalMediaFailure>
planGlobalSearch(const QList<LocalMediaAccessibleRoot> &roots,
                 const QHash<TimelineAssetID, QString> &filenames,
                 const QHash<TimelineAssetID, LocalMediaFileIdentity> &storedIdentities,
                 LocalMediaRecursiveSearchLimits limits, const LocalMediaFileIdentityReading &reader,
                 const LocalMediaResolver::SearchProgress &progress, std::stop_token stop)
{
    LocalMediaGlobalSearchPlan plan;
    // Assets by recorded size, so that a file is only read for assets it can be.
    QMultiHash<std::int64_t, TimelineAssetID> recordedBySize;
    // Identities of assets that are not being searched for are left out, so they cause no file
    // reads.
    for (auto it = storedIdentities.cbegin(); it != storedIdentities.cend(); ++it)
        if (filenames.contains(it.key()))
            recordedBySize.insert(it->sizeBytes, it.key());

    std::int64_t visited = 0;
    for (const LocalMediaAccessibleRoot &root : roots) {
        if (stop.stop_requested())
            return std::unexpected(cancelled);
        const auto rootPath = FoundationLocalMediaFileInspection::localPath(root.url);
        if (!rootPath)
            return std::unexpected(LocalMediaResolutionError::recursiveSearchUnavailable);
        // With the slash, "/a/clips/" is no prefix of "/a/clips2/x.mov". The folder "/" already
        // ends in one and stays as it is.
        const QString prefix = rootPath->endsWith(u'/') ? *rootPath : *rootPath + u'/';
        // Case sensitivity belongs to the volume, so the name keys are built anew for each root.
        // When it cannot be determined, names must match in case.
        const bool caseSensitive =
            LocalMediaFileIdentityReader().volumeSupportsCaseSensitiveNames(root.url).value_or(true);
        QMultiHash<QString, TimelineAssetID> assetsByName;
        for (auto it = filenames.cbegin(); it != filenames.cend(); ++it)
            assetsByName.insert(localMediaFileNameKey(*it, caseSensitive), it.key());

        // A walk counts from zero, so the total so far is kept aside. With a limit of 10,000 and
        // 4,000 entries visited in earlier roots, this root may visit 6,000, and its tenth entry
        // is reported as 4,010.
        const std::int64_t before = visited;
        const LocalMediaRecursiveSearchLimits rootLimits{limits.maximumDepth,
                                                         limits.maximumVisitedEntries - before};
        const auto counting = [&](std::int64_t rootVisited) {
            visited = before + rootVisited;
            if (progress)
                progress(visited);
        };
        const auto outcome = LocalMediaRootWalk::run(
            *rootPath, rootLimits, counting, stop, [&](const QString &path, QStringView name) {
                // Returning here skips just this file; the cancellation itself is reported after
                // the loop at the latest.
                if (stop.stop_requested())
                    return;
                const auto resolved = readableFileWithinRoot(path, prefix);
                if (!resolved)
                    return;
                Candidate file{FoundationLocalMediaFileInspection::fileURLFromPath(*resolved), {}};
                const LocalMediaGlobalCandidate candidate{root.id, root.url, file.url};

                const auto named = assetsByName.equal_range(localMediaFileNameKey(name, caseSensitive));
                // The sets drop a file met twice under one root. The root is part of a candidate's
                // equality, so one file reached through two overlapping roots counts as two
                // candidates.
                for (auto it = named.first; it != named.second; ++it)
                    plan.filenameMatches[*it].insert(candidate);

                if (recordedBySize.isEmpty())
                    return;
                // Read from the open file: a non-empty regular file, its volume and inode.
                const auto stat = reader.resourceIdentity(file.url);
                if (!stat || stat->sizeBytes < 1)
                    return;
                const auto sized = recordedBySize.equal_range(stat->sizeBytes);
                for (auto it = sized.first; it != sized.second; ++it) {
                    const TimelineAssetID &assetID = *it;
                    const LocalMediaFileIdentity &recorded = storedIdentities[assetID];
                    if (!file.identity)
                        file.identity = reader.identity(file.url, assetID, stop);
                    // A failed or cancelled read ends identity matching for this file with every
                    // asset, while the name matches entered above stay.
                    if (!*file.identity)
                        return;
                    LocalMediaFileIdentity read = **file.identity;
                    read.assetID = assetID;
                    // The size was taken in an earlier step; a file that grew or shrank since then
                    // no longer belongs to this size group.
                    if (read.sizeBytes != stat->sizeBytes)
                        continue;
                    // A recorded fingerprint decides alone, so a copy on another volume still
                    // matches. Without one, inode and volume must both be known on both sides and
                    // agree, because an inode number is unique only within its volume.
                    const bool same =
                        recorded.quickFingerprint
                            ? read.quickFingerprint == recorded.quickFingerprint
                            : recorded.fileResourceIdentifier && recorded.volumeIdentifier &&
                                  read.fileResourceIdentifier && read.volumeIdentifier &&
                                  *read.fileResourceIdentifier == *recorded.fileResourceIdentifier &&
                                  *read.volumeIdentifier == *recorded.volumeIdentifier;
                    if (!same)
                        continue;
                    // Separates the recorded file from a copy with the same fingerprint. If either
                    // side lacks the volume identifier, the file counts as a copy even when the
                    // inode is equal.
                    const bool itself = recorded.fileResourceIdentifier == stat->fileResourceIdentifier &&
                                        recorded.volumeIdentifier && stat->volumeIdentifier &&
                                        *recorded.volumeIdentifier == *stat->volumeIdentifier;
                    (itself ? plan.resourceMatches : plan.digestMatches)[assetID].insert(candidate);
                }
            });
        if (!outcome)
            return std::unexpected(outcome.error());
        // Running out of budget is a result and not an error: later roots are not walked, and
        // callers must check limitExceeded before they take a single candidate as unique.
        if (*outcome == LocalMediaRootWalk::Outcome::limitExceeded) {
            plan.visitedEntries = visited;
            plan.limitExceeded = true;
            return plan;
        }
    }
    // A stop during the last root makes the callback skip files, so without this check an
    // incomplete plan could pass for a full one.
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    plan.visitedEntries = visited;
    return plan;
}

} // namespace tavlin
