/*
 * Watches the window it sits in and reports when the sidebar should let go. Presses to the right
 * of the sidebar raise activateOutside; wheel turns, window moves, resizes and loss of activation
 * raise clearTransientOwnership. Either way a focused sidebar button gives up focus before the
 * signal goes out. The event filter and connections follow the item from window to window through
 * attach and detach.
 */
#include "ui/shell/TavlinWebsiteSidebarOutsideActivationMonitor.h"

#include "ui/shell/TavlinSidebarButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

namespace tavlin {

TavlinWebsiteSidebarOutsideActivationMonitor::TavlinWebsiteSidebarOutsideActivationMonitor(QQuickItem *parent)
    : QQuickItem(parent)
{
    // The item takes no mouse or hover input itself; it sees presses through the window's filter,
    // so it does not block items beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    attach(window()); // a parent given to the constructor is set before this class's itemChange runs
}

TavlinWebsiteSidebarOutsideActivationMonitor::~TavlinWebsiteSidebarOutsideActivationMonitor()
{
    detach();
}

void TavlinWebsiteSidebarOutsideActivationMonitor::setSidebarWidth(qreal width)
{
    if (qFuzzyCompare(m_sidebarWidth, width))
        return;
    m_sidebarWidth = width;
    Q_EMIT sidebarWidthChanged();
}

void TavlinWebsiteSidebarOutsideActivationMonitor::resignSidebarButtonFocus()
{
    QQuickWindow *w = window();
    // Focus held by anything other than a sidebar button, such as a text field in the content, is
    // left alone.
    if (w && qobject_cast<SidebarButton *>(w->activeFocusItem()))
        SidebarButton::resignWindowFocus(w);
}

bool TavlinWebsiteSidebarOutsideActivationMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_observed)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Measured from this item's own left edge, and height plays no part. With a width of 224,
        // a press at 224 still counts as inside and one at 225 as outside.
        if (mapFromScene(mouse->scenePosition()).x() > m_sidebarWidth) {
            resignSidebarButtonFocus();
            Q_EMIT activateOutside();
        }
        break;
    }
    case QEvent::Wheel:
        transientOwnershipInvalidated();
        break;
    default:
        break;
    }
    // Events are observed, not consumed, so the press still reaches the item under the pointer.
    return false;
}

void TavlinWebsiteSidebarOutsideActivationMonitor::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // The window is null when the item leaves its scene; attach then only detaches.
    if (change == ItemSceneChange)
        attach(data.window);
}

// At most one filter and one set of connections exist, and only while the monitor is in a window.
void TavlinWebsiteSidebarOutsideActivationMonitor::attach(QQuickWindow *window)
{
    // Comes first because the constructor and a scene change can both attach; without it
    // connections would pile up and signals repeat.
    detach();
    if (!window)
        return;
    m_observed = window;
    window->installEventFilter(this);
    const auto invalidate = [this] { transientOwnershipInvalidated(); };
    m_connections = {
        connect(window, &QWindow::activeChanged, this,
                [this, window] {
                    if (!window->isActive())
                        transientOwnershipInvalidated();
                }),
        connect(window, &QWindow::widthChanged, this, invalidate),
        connect(window, &QWindow::heightChanged, this, invalidate),
        connect(window, &QWindow::xChanged, this, invalidate),
        connect(window, &QWindow::yChanged, this, invalidate),
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive)
                        transientOwnershipInvalidated();
                }),
    };
}

void TavlinWebsiteSidebarOutsideActivationMonitor::detach()
{
    if (m_observed)
        m_observed->removeEventFilter(this);
    m_observed = nullptr;
    // Dropped by hand because the application object, and possibly the old window, live on after
    // the item moves.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void TavlinWebsiteSidebarOutsideActivationMonitor::transientOwnershipInvalidated()
{
    resignSidebarButtonFocus();
    Q_EMIT clearTransientOwnership();
}

} // namespace tavlin
