#pragma once

#include "content/TimelineDelivery.h"
#include "content/TimelineDeliveryTarget.h"

#include <QUuid>

namespace tavlin {

// The result of the last finished delivery of a story to an editor.
struct AudioWorkspaceDeliveryReceipt
{
    QUuid projectID;
    QUuid fileID; // the audio file of the delivered story
    QUuid storyID;
    TimelineDeliveryTarget target = TimelineDeliveryTarget::finalCut;
    TimelineDeliveryOutcome outcome = TimelineDeliveryOutcome::saved;

    bool operator==(const AudioWorkspaceDeliveryReceipt &) const = default;
};

} // namespace tavlin
