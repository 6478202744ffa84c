#pragma once

#include "media/TimelineAssetID.h"

#include <QString>

#include <cstdint>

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

enum class LocalMediaRootAvailability { available, stale, accessDenied, missing };

// One media root as the application shows it; order is its position in the stored list.
struct LocalMediaRootReference
{
    LocalMediaRootID id;
    std::int64_t order = 0;
    LocalMediaRootAvailability state = LocalMediaRootAvailability::available;

    bool operator==(const LocalMediaRootReference &) const = default;
};

} // namespace tavlin
