#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace tavlin {

// Asks the user where a timeline is saved.
class TimelineSavePanelPresenting
{
public:
    virtual ~TimelineSavePanelPresenting() = default;

    // The chosen destination, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QUrl>> choose(QString suggestedFilename,
                                                    TimelineDeliveryTarget target) = 0;
};

} // namespace tavlin
