#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace tavlin {

// Asks the user where a timeline is saved.
class TimelineSavePanelPresenting
{
public:
    virtual ~TimelineSavePanelPresenting() = default;

    // The chosen destination, or none when the user cancelled; the panel starts in the folders of the
    // project the timeline is saved for.
    virtual QCoro::Task<std::optional<QUrl>> choose(QString suggestedFilename, TimelineDeliveryTarget target,
                                                    std::optional<QUuid> project) = 0;
};

} // namespace tavlin
