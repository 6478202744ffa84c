#pragma once

#include "media/LocalMediaPublicationGate.h"

#include <memory>

namespace tavlin {

// Holds one asset's publication gate, acquired beforehand, until it goes out of scope.
struct LocalMediaPublicationHold
{
    std::shared_ptr<LocalMediaPublicationGate> gate;
    TimelineAssetID assetID;

    LocalMediaPublicationHold(std::shared_ptr<LocalMediaPublicationGate> heldGate,
                              TimelineAssetID heldAssetID)
        : gate(std::move(heldGate)), assetID(std::move(heldAssetID))
    {
    }
    LocalMediaPublicationHold(const LocalMediaPublicationHold &) = delete;
    LocalMediaPublicationHold &operator=(const LocalMediaPublicationHold &) = delete;
    ~LocalMediaPublicationHold() { gate->release(assetID); }
};

} // namespace tavlin
