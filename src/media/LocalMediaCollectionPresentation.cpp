/*
 * Splits references by whether their state is available, so each one lands in exactly one list and
 * duplicates are kept.
 */
#include "media/LocalMediaCollectionPresentation.h"

namespace tavlin {

LocalMediaCollectionPresentation partitionByFlag(const QList<LocalMediaReference> &references)
{
    LocalMediaCollectionPresentation result;
    for (const LocalMediaReference &reference : references) {
        if (reference.state == LocalMediaAvailability::available)
            result.resolved.append(reference);
        else
            result.unresolved.append(reference);
    }
    return result;
}

} // namespace tavlin
