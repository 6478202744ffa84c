#pragma once

#include "media/TimelineAssetID.h"

#include <QString>

namespace tavlin {

// An asset identity with the locator the sanitiser replaced by it.
struct TimelineAssetLocator
{
    TimelineAssetID assetID;
    QString locator;

    bool operator==(const TimelineAssetLocator &) const = default;
};

} // namespace tavlin
