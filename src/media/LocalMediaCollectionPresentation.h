#pragma once

#include "media/LocalMediaReference.h"

#include <QList>

namespace tavlin {

// A timeline's sources split into those found on this computer and all others, each in the
// order of the input.
struct LocalMediaCollectionPresentation
{
    QList<LocalMediaReference> resolved;
    QList<LocalMediaReference> unresolved;

    bool operator==(const LocalMediaCollectionPresentation &) const = default;
};

// One pass: available references to resolved, every other state to unresolved.
LocalMediaCollectionPresentation partitionByFlag(const QList<LocalMediaReference> &references);

} // namespace tavlin
