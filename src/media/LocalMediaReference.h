#pragma once

#include "media/TimelineAssetID.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <utility>

namespace tavlin {

enum class LocalMediaAvailability {
    available,
    needsRelink,
    recursiveMissing,
    recursiveAmbiguous,
    recursiveLimitExceeded,
    recursiveFailed,
};

// One source of a timeline as the application shows it.
struct LocalMediaReference
{
    TimelineAssetID assetID;
    QString filename;
    LocalMediaAvailability state = LocalMediaAvailability::needsRelink;

    bool operator==(const LocalMediaReference &) const = default;
};

struct LocalMediaRootID
{
    QString rawValue;

    bool operator==(const LocalMediaRootID &) const = default;
};

inline size_t qHash(const LocalMediaRootID &id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

enum class LocalMediaRootAvailability { available, stale, accessDenied, missing };

// One media root as the application shows it; order is its position in the stored list.
struct LocalMediaRootReference
{
    LocalMediaRootID id;
    std::int64_t order = 0;
    LocalMediaRootAvailability state = LocalMediaRootAvailability::available;

    bool operator==(const LocalMediaRootReference &) const = default;
};

// The outcome of a search for one asset; only unique carries the URL of its one candidate.
struct LocalMediaRecursiveSearchResult
{
    enum class Kind { unique, missing, ambiguous, limitExceeded, candidateChanged };
    Kind kind = Kind::missing;
    QUrl url;

    static LocalMediaRecursiveSearchResult unique(QUrl url) { return {Kind::unique, std::move(url)}; }
    static LocalMediaRecursiveSearchResult missing() { return {Kind::missing, {}}; }
    static LocalMediaRecursiveSearchResult ambiguous() { return {Kind::ambiguous, {}}; }
    static LocalMediaRecursiveSearchResult limitExceeded() { return {Kind::limitExceeded, {}}; }
    static LocalMediaRecursiveSearchResult candidateChanged() { return {Kind::candidateChanged, {}}; }

    bool operator==(const LocalMediaRecursiveSearchResult &) const = default;
};

// One file found under a media root for an asset; fileURL has its symbolic links resolved and
// lies under rootURL.
struct LocalMediaGlobalCandidate
{
    LocalMediaRootID rootID;
    QUrl rootURL;
    QUrl fileURL;

    bool operator==(const LocalMediaGlobalCandidate &) const = default;
};

inline size_t qHash(const LocalMediaGlobalCandidate &candidate, size_t seed = 0) noexcept
{
    return qHashMulti(seed, candidate.rootID.rawValue, candidate.rootURL, candidate.fileURL);
}

} // namespace tavlin
