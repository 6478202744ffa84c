#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QUrl>

#include <QCoro/QCoroTask>

namespace tavlin {

// Opens a saved timeline in the editor of its target.
class FCPXMLFileOpening
{
public:
    virtual ~FCPXMLFileOpening() = default;

    // Whether the editor was launched with the file.
    virtual QCoro::Task<bool> open(QUrl file, TimelineDeliveryTarget target) = 0;
};

} // namespace tavlin
