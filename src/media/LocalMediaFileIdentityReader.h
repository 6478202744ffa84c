#pragma once

#include "media/LocalMediaFileIdentityReading.h"
#include "media/PrivateFiles.h"

#include <optional>

namespace tavlin {

// Reads identities without following a final symbolic link, and refuses a file that changes,
// moves or is replaced while it is read. Keeps no state.
class LocalMediaFileIdentityReader final : public LocalMediaFileIdentityReading
{
public:
    static constexpr std::int64_t readChunkByteCount = 16'384;

    std::expected<LocalMediaResourceIdentity, LocalMediaResolutionError>
    resourceIdentity(const QUrl &url) const override;
    std::expected<LocalMediaFileIdentity, LocalMediaFailure>
    identity(const QUrl &url, const TimelineAssetID &assetID, std::stop_token stop) const override;

    // The UUID of the volume holding the opened file, when the path still names it; nothing
    // when the volume has no UUID. fileUnavailable when the path names another file now.
    std::expected<std::optional<QString>, LocalMediaResolutionError>
    volumeIdentifier(const QUrl &url, const FileStatus &openedFile) const;
    // Nothing when the volume's properties cannot be read.
    std::optional<bool> volumeSupportsCaseSensitiveNames(const QUrl &url) const;
};

} // namespace tavlin
