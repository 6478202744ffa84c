#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// Whether the pointer has moved in the window since its last press or release. A tool tip that would
// come up under a pointer that has rested since a click (a sheet or a menu closed, a control appeared
// where the pointer was) is not one the user pointed at, so the window lets it come up only after
// the pointer moves again.
class ToolTipPointerGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool pointerMovedSinceClick READ pointerMovedSinceClick NOTIFY pointerMovedSinceClickChanged)

public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool pointerMovedSinceClick() const { return m_moved; }

Q_SIGNALS:
    void windowChanged();
    void pointerMovedSinceClickChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMoved(bool moved);

    QPointer<QQuickWindow> m_window;
    QPointF m_clickPosition;
    bool m_moved = true;
};

} // namespace tavlin
