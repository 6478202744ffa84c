#pragma once

#include "platform/ReduceMotionSetting.h"

#include <QString>

#include <memory>

namespace tavlin {

// Reads the desktop's "enable animations" switch through the desktop portal's settings interface
// and follows its changes. Without a portal, or without the setting, animations stay on.
class PortalReduceMotionSetting final : public ReduceMotionSetting
{
    Q_OBJECT

public:
    // The desktop portal on the session bus.
    explicit PortalReduceMotionSetting(QObject *parent = nullptr);
    // Another service on the bus connection of that name; tests run a portal of their own.
    PortalReduceMotionSetting(const QString &connectionName, const QString &service,
                              QObject *parent = nullptr);
    ~PortalReduceMotionSetting() override;

    bool reducesMotion() const override { return m_reducesMotion; }

private:
    class Listener;
    friend class Listener;

    void apply(const QVariant &value);

    std::unique_ptr<Listener> m_listener;
    bool m_reducesMotion = false;
};

} // namespace tavlin
