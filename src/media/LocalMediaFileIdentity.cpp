/*
 * Decides whether two recorded sets of file facts describe the same file, trying the cheapest and
 * strongest facts first.
 */
#include "media/LocalMediaFileIdentity.h"

namespace tavlin {

bool identityMatches(const LocalMediaFileIdentity &candidate, const LocalMediaFileIdentity &recorded)
{
    if (candidate.sizeBytes != recorded.sizeBytes)
        return false;
    // A recorded fingerprint decides alone: a copy with another inode matches, and a candidate
    // without a fingerprint does not.
    if (recorded.quickFingerprint)
        return candidate.quickFingerprint == recorded.quickFingerprint;
    // Two absent identifiers do not count as equal. An inode number is unique only within its
    // volume, so both must agree.
    return recorded.fileResourceIdentifier && recorded.volumeIdentifier && candidate.fileResourceIdentifier &&
           candidate.volumeIdentifier &&
           *candidate.fileResourceIdentifier == *recorded.fileResourceIdentifier &&
           *candidate.volumeIdentifier == *recorded.volumeIdentifier;
}

bool identityMatchesIfRecorded(const LocalMediaFileIdentity &candidate,
                               const std::optional<LocalMediaFileIdentity> &recorded)
{
    return !recorded || identityMatches(candidate, *recorded);
}

} // namespace tavlin
