#pragma once

#include "core/Expected.h"
#include "media/LocalMediaFailure.h"
#include "media/LocalMediaFileIdentityReading.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <expected>
#include <memory>
#include <stop_token>

namespace tavlin {

// A file's identity read for an asset off the calling thread.
QCoro::Task<std::expected<LocalMediaFileIdentity, LocalMediaFailure>>
readFileIdentity(std::shared_ptr<const LocalMediaFileIdentityReading> reader, QUrl url,
                 TimelineAssetID assetID, std::stop_token stop);

} // namespace tavlin
