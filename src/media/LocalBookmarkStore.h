#pragma once

#include "core/Expected.h"
#include "media/LocalMediaResolutionError.h"
#include "media/TimelineAssetID.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace tavlin {

// The security-scoped bookmark of the local file bound to each timeline asset of a project.
// The store keeps bytes only; what they mean is the resolver's business.
class LocalBookmarkStore
{
public:
    template<class T> using Result = std::expected<T, LocalMediaResolutionError>;

    virtual ~LocalBookmarkStore() = default;

    // Sets the asset's entry, replacing an older one.
    virtual QCoro::Task<Result<void>> saveBookmark(QByteArray bookmark, TimelineAssetID assetID) = 0;
    virtual QCoro::Task<Result<std::optional<QByteArray>>> bookmark(TimelineAssetID assetID) = 0;
    virtual QCoro::Task<Result<void>> removeBookmark(TimelineAssetID assetID) = 0;
};

} // namespace tavlin
