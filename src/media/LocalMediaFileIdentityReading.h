#pragma once

#include "media/LocalMediaFailure.h"
#include "media/LocalMediaFileIdentity.h"

#include <QUrl>

#include <expected>
#include <stop_token>

namespace tavlin {

// Takes identities of media files on disk. Blocking; run it off the GUI thread.
class LocalMediaFileIdentityReading
{
public:
    virtual ~LocalMediaFileIdentityReading() = default;

    // Fails with invalidLocator or fileUnavailable; reads no content.
    virtual std::expected<LocalMediaResourceIdentity, LocalMediaResolutionError>
    resourceIdentity(const QUrl &url) const = 0;
    // Fails with invalidLocator, fileUnavailable or the cancellation; reads at most 64 KiB.
    virtual std::expected<LocalMediaFileIdentity, LocalMediaFailure>
    identity(const QUrl &url, const TimelineAssetID &assetID, std::stop_token stop) const = 0;
};

} // namespace tavlin
