#pragma once
#include "core/PublishedValue.h"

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
    Q_PROPERTY(
        bool isWindowEligible READ isWindowEligible WRITE setWindowEligible NOTIFY isWindowEligibleChanged)

public:
    using QObject::QObject;

    bool isWindowEligible() const { return m_isWindowEligible; }
    // Publishes only a change.
    void setWindowEligible(bool eligible);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isWindowEligible;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isWindowEligibleChanged();

private:
    bool m_isWindowEligible = true;
};

} // namespace tavlin
