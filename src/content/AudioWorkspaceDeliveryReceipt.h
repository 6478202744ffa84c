#pragma once

#include "content/TimelineDelivery.h"
#include "content/TimelineDeliveryTarget.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// The result of the last finished delivery of a story to an editor.
struct AudioWorkspaceDeliveryReceipt
{
    QUuid projectID;
    QUuid fileID; // the audio file of the delivered story
    QUuid storyID;
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    TimelineDeliveryOutcome outcome = TimelineDeliveryOutcome::saved;
    // How long the saved timeline runs, head and tail buffers included; none when its file could
    // not be read back.
    std::optional<double> timelineSeconds;

    bool operator==(const AudioWorkspaceDeliveryReceipt &) const = default;
};

} // namespace tavlin
