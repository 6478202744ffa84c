#pragma once

#include "media/TimelineAssetID.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavlin {

inline constexpr std::int64_t mediaFingerprintWindowByteCount = 65'536;

// What recognises a bound media file after it was moved, renamed or copied: its size, its
// volume's UUID (32 lower-case hex digits), its inode (lower-case hex) and the SHA-256 of its
// first 64 KiB (64 lower-case hex digits).
struct LocalMediaFileIdentity
{
    TimelineAssetID assetID;
    std::int64_t sizeBytes = 0;
    std::optional<QString> volumeIdentifier;
    std::optional<QString> fileResourceIdentifier;
    std::optional<QString> quickFingerprint;

    bool operator==(const LocalMediaFileIdentity &) const = default;
};

// The same facts without the fingerprint, taken without reading the file's content.
struct LocalMediaResourceIdentity
{
    std::int64_t sizeBytes = 0;
    std::optional<QString> volumeIdentifier;
    QString fileResourceIdentifier;

    bool operator==(const LocalMediaResourceIdentity &) const = default;
};

// Whether the candidate is the recorded file: equal sizes, then equal fingerprints when one
// was recorded, otherwise equal volume and file identifiers, all present. Asset IDs are not
// compared.
bool identityMatches(const LocalMediaFileIdentity &candidate, const LocalMediaFileIdentity &recorded);
// Every candidate matches when nothing was recorded.
bool identityMatchesIfRecorded(const LocalMediaFileIdentity &candidate,
                               const std::optional<LocalMediaFileIdentity> &recorded);

} // namespace tavlin
