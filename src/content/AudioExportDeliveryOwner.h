#pragma once

#include <QUuid>

#include <cstdint>

namespace tavlin {

// Whom a side-file delivery belongs to: the model's session generation and the story version.
struct AudioExportDeliveryOwner
{
    std::uint64_t session = 0;
    QUuid projectID;
    QUuid fileID;
    QUuid storyID;

    bool operator==(const AudioExportDeliveryOwner &) const = default;
};

} // namespace tavlin
