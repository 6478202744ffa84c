#pragma once

#include "content/ScenarioGenerationThoughtLifecycle.h"

#include <QObject>
#include <QStringList>

namespace tavlin {

// The thoughts of the composer's generations as the generation overlay and its queue see them: a
// reading of their lifecycle with its change signal, and the writes the queue makes as the model's
// notes come in. The lifecycle outlives every overlay. Main thread only.
class ScenarioGenerationThoughts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ScenarioGenerationThoughtLifecycleState lifecycle() const = 0;
    virtual void receive(const QStringList &notes, bool settle) = 0;
    virtual void advance(qint64 milliseconds) = 0;
    virtual void settleAndStop() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tavlin
