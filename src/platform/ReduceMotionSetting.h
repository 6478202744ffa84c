#pragma once

#include <QObject>

namespace tavlin {

// The desktop's "reduce motion" choice, followed while the application runs. Main thread only.
class ReduceMotionSetting : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False until the desktop has answered, and wherever it cannot: animations stay on.
    virtual bool reducesMotion() const = 0;

Q_SIGNALS:
    void changed();
};

// Holds a value that tests set.
class VolatileReduceMotionSetting final : public ReduceMotionSetting
{
    Q_OBJECT

public:
    using ReduceMotionSetting::ReduceMotionSetting;

    bool reducesMotion() const override { return m_reducesMotion; }
    void setReducesMotion(bool reducesMotion)
    {
        if (reducesMotion == m_reducesMotion)
            return;
        m_reducesMotion = reducesMotion;
        Q_EMIT changed();
    }

private:
    bool m_reducesMotion = false;
};

} // namespace tavlin
