#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QQuickWindow>

namespace tavlin {

// An invisible item behind the whole shell that watches its window for what ends the sidebar's transient
// state: a mouse button going down to the right of the sidebar (`activateOutside`), the window losing
// activation, being resized or moved, the application becoming inactive, or a wheel scroll in the window
// (`clearTransientOwnership`). Each of them first takes keyboard focus off a sidebar button. It never takes
// clicks and never swallows or alters an event.
class TavlinWebsiteSidebarOutsideActivationMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)

public:
    explicit TavlinWebsiteSidebarOutsideActivationMonitor(QQuickItem *parent = nullptr);
    ~TavlinWebsiteSidebarOutsideActivationMonitor() override;

    qreal sidebarWidth() const { return m_sidebarWidth; }
    void setSidebarWidth(qreal width);
    // The window the monitor currently watches; none outside a window.
    QQuickWindow *observedWindow() const { return m_observed; }

    // Releases keyboard focus only when a sidebar button holds it.
    void resignSidebarButtonFocus();

Q_SIGNALS:
    void sidebarWidthChanged();
    void activateOutside();
    void clearTransientOwnership();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void attach(QQuickWindow *window);
    void detach();
    void transientOwnershipInvalidated();

    qreal m_sidebarWidth = 56;
    QPointer<QQuickWindow> m_observed;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tavlin
