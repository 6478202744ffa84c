#pragma once

#include "ui/plan/AudioGeneratorPlanOwner.h"

#include <QObject>

namespace tavlin {

// What the story plan parts read of the application: the owner a plan is bound to now (the
// selected project, the workspace's file and the session). The application's is AppModelPlanSeam;
// tests supply their own. Main thread only; `changed` follows every published change of the owner.
class PlanSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AudioGeneratorPlanOwner currentOwner() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
