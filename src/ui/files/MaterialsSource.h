#pragma once

#include "ui/files/MaterialsStageState.h"

#include <QObject>

namespace tavlin {

// What the files stage reads of the application: the model's published state as one value. The
// application's reads the central model; tests supply their own. Main thread only; `changed`
// follows every published change.
class MaterialsSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Everything but what the stage's host adds itself: the audio artifact's identity and the
    // clips whose sound the mix leaves out.
    virtual MaterialsStageState state() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
