#pragma once

#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "ui/scripts/ScriptsReading.h"

#include <QObject>

namespace tavlin {

// What the scripts stage reads of the application: one reading per evaluation. The application's
// is AppModelScriptsSeam; tests supply their own. Main thread only; `changed` follows every published
// change of the model, its composer and the generator plan, `localeChanged` the chosen language,
// `thoughtsChanged` the composer's thoughts.
class ScriptsSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ScriptsReading reading() const = 0;
    // The thoughts of the composer's generations, kept across the stage's identities.
    virtual ScenarioGenerationThoughtLifecycleState thoughtLifecycle() const = 0;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void thoughtsChanged();
};

} // namespace tavlin
