/*
 * Watches one window's mouse events through an event filter and keeps a single flag: a press,
 * release or double click stores its position and clears the flag, and the first move to a
 * different position sets it. The filter returns false throughout, so the window still receives
 * its events.
 */
#include "ui/common/ToolTipPointerGate.h"

#include <QMouseEvent>

namespace tavlin {

void ToolTipPointerGate::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // Detach before the pointer is replaced, or the old window would go on sending its events
    // here.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool ToolTipPointerGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_clickPosition = static_cast<QMouseEvent *>(event)->scenePosition();
        setMoved(false);
        break;
    case QEvent::MouseMove:
        // A move event that leaves the pointer where it was clicked is no movement.
        if (!m_moved && static_cast<QMouseEvent *>(event)->scenePosition() != m_clickPosition)
            setMoved(true);
        break;
    default:
        break;
    }
    return false;
}

void ToolTipPointerGate::setMoved(bool moved)
{
    if (m_moved == moved)
        return;
    m_moved = moved;
    Q_EMIT pointerMovedSinceClickChanged();
}

} // namespace tavlin
