#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The plan item under a dragged row and the side of the insertion indicator.
struct AudioStoryPlanDropTarget
{
    Q_GADGET
    QML_VALUE_TYPE(audioStoryPlanDropTarget)
    Q_PROPERTY(QString itemID MEMBER itemID)
    Q_PROPERTY(bool after MEMBER after)

public:
    QString itemID;
    bool after = false;

    bool operator==(const AudioStoryPlanDropTarget &) const = default;
};

} // namespace tavlin
