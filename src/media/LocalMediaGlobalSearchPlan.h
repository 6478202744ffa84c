#pragma once

#include "media/LocalMediaFailure.h"
#include "media/LocalMediaFileIdentityReading.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaResolver.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <stop_token>

namespace tavlin {

// A media root opened for a search: its folder standardized with links resolved; the caller
// holds its security-scoped access throughout.
struct LocalMediaAccessibleRoot
{
    LocalMediaRootID id;
    QUrl url;

    bool operator==(const LocalMediaAccessibleRoot &) const = default;
};

// What one walk of all media roots found per asset: by name, the recorded file itself (same
// inode and volume) and copies of it (same recorded identity, another file). An asset without
// candidates of a kind has no key there.
struct LocalMediaGlobalSearchPlan
{
    using Candidates = QHash<TimelineAssetID, QSet<LocalMediaGlobalCandidate>>;

    Candidates filenameMatches;
    Candidates resourceMatches;
    Candidates digestMatches;
    std::int64_t visitedEntries = 0;
    bool limitExceeded = false;

    bool operator==(const LocalMediaGlobalSearchPlan &) const = default;
};

// Walks the roots in order once for every asset, the visit limit counted over all of them.
// Blocking; recursiveSearchUnavailable when a root cannot be walked.
std::expected<LocalMediaGlobalSearchPlan, LocalMediaFailure>
planGlobalSearch(const QList<LocalMediaAccessibleRoot> &roots,
                 const QHash<TimelineAssetID, QString> &filenames,
                 const QHash<TimelineAssetID, LocalMediaFileIdentity> &storedIdentities,
                 LocalMediaRecursiveSearchLimits limits, const LocalMediaFileIdentityReading &reader,
                 const LocalMediaResolver::SearchProgress &progress, std::stop_token stop);

} // namespace tavlin
