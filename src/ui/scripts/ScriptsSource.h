#pragma once

#include "ui/scripts/ScriptsReading.h"

#include <QObject>

namespace tavlin {

class ScenarioGenerationThoughtLifecycleStore;

// What the scripts stage reads of the application: one reading per evaluation. The application's
// is AppModelScriptsSeam; tests supply their own. Main thread only; `changed` follows every published
// change of the model, its composer and the generator plan, `localeChanged` the chosen language.
class ScriptsSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ScriptsReading reading() const = 0;
    // The thoughts of the composer's generations, kept across the stage's identities; may be null.
    virtual ScenarioGenerationThoughtLifecycleStore *thoughtLifecycleStore() const { return nullptr; }

Q_SIGNALS:
    void changed();
    void localeChanged();
};

} // namespace tavlin
