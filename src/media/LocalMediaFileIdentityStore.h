#pragma once

#include "core/Expected.h"
#include "media/LocalMediaFileIdentity.h"
#include "media/LocalMediaResolutionError.h"

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// The identities recorded for a project's bound media files, one per asset.
class LocalMediaFileIdentityStore
{
public:
    template<class T> using Result = std::expected<T, LocalMediaResolutionError>;

    virtual ~LocalMediaFileIdentityStore() = default;

    // Sets the entry under the identity's asset, replacing an older one.
    virtual QCoro::Task<Result<void>> saveIdentity(LocalMediaFileIdentity identity) = 0;
    virtual QCoro::Task<Result<std::optional<LocalMediaFileIdentity>>> identity(TimelineAssetID assetID) = 0;
    virtual QCoro::Task<Result<void>> removeIdentity(TimelineAssetID assetID) = 0;
};

} // namespace tavlin
