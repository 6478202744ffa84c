#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// Whether the main window may play local audio now: it is shown, not minimised, not hidden behind
// other windows, and the application is in front. One per main window.
class MaterialsPlaybackLifecycleOwner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    Q_PROPERTY(bool isWindowEligible READ isWindowEligible WRITE setWindowEligible NOTIFY changed)

public:
    using QObject::QObject;

    bool isWindowEligible() const { return m_isWindowEligible; }
    // Publishes only a change.
    void setWindowEligible(bool eligible);

Q_SIGNALS:
    void changed();

private:
    bool m_isWindowEligible = true;
};

} // namespace tavlin
