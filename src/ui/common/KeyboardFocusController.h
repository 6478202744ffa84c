#pragma once

#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTimer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The ring's colour in a theme: it stands out at 3:1 or more against every surface a control sits on.
QColor keyboardFocusRingColor(TavlinTheme theme);

// Whether an item takes keyboard focus the way a control does (a button, a field, a picker), as opposed to a
// focus scope, a popup's frame or the window's content.
bool isKeyboardFocusControl(const QQuickItem *item);
// Whether an item is a push button of the controls (a button, a check box, a link, a menu item).
bool isPushButton(const QQuickItem *item);
// The part of the item that is drawn in the window: its bounds cut by every clipping item above it, in
// window coordinates; empty when the item or any item above it is hidden or fully transparent.
QRectF visibleFrameInWindow(const QQuickItem *item);
// Moves every scrolling view that holds the item just far enough to show all of it (or its top, when it
// is taller than the view), with a margin, and clear of the bars laid over the view's edges (items with a
// `keyboardFocusObscures` property set to true).
void scrollItemIntoView(QQuickItem *item, qreal margin = 8);
// For the views: brings an item into view in every scrolling view that holds it (scrollItemIntoView).
class ScrollIntoView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static void show(QQuickItem *item) { scrollItemIntoView(item); }
};

// The topmost shown part of the window that keeps Tab inside it: a modal popup, or an item with a
// `keyboardFocusFence` property set to true (a dialog drawn over the window); none when there is none.
QQuickItem *keyboardFocusFence(const QQuickWindow *window);

// The window's keyboard habits, kept in one place for every control:
// - Return and Enter press the focused button as Space does (a shortcut on the same key waits);
// - the control that took focus from the keyboard gets a ring, drawn by the window over everything
//   (KeyboardFocusRing), and is scrolled into view; a click takes the ring away until Tab is pressed again;
// - an item that is hidden while it holds focus gives it up, so no key reaches what is not shown; a control
//   that is hidden or goes away hands focus to the control after it (before it, when it was the last one),
//   so the keyboard carries on where it was instead of at the window's first control;
// - Tab and Shift+Tab go round the controls of the topmost modal part of the window (keyboardFocusFence),
//   never to what it covers.
// Controls that draw their own ring say so with a `drawsFocusRing` property set to true.
class KeyboardFocusController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QString theme READ themeName WRITE setThemeName NOTIFY ringChanged)
    Q_PROPERTY(bool ringVisible READ ringVisible NOTIFY ringChanged)
    Q_PROPERTY(QRectF ringRect READ ringRect NOTIFY ringChanged)
    Q_PROPERTY(QRectF clipRect READ clipRect NOTIFY ringChanged)
    Q_PROPERTY(qreal ringRadius READ ringRadius NOTIFY ringChanged)
    Q_PROPERTY(QColor ringColor READ ringColor NOTIFY ringChanged)
    Q_PROPERTY(QQuickItem *target READ target NOTIFY ringChanged)

public:
    // How far the ring lies outside the control, and its width.
    static constexpr qreal ringOutset = 3;
    static constexpr qreal ringWidth = 2;

    explicit KeyboardFocusController(QObject *parent = nullptr);
    ~KeyboardFocusController() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    QString themeName() const;
    void setThemeName(const QString &theme);

    bool ringVisible() const { return m_ringVisible; }
    // The ring's outer frame and the frame it is cut to, in window coordinates.
    QRectF ringRect() const { return m_ringRect; }
    QRectF clipRect() const { return m_clipRect; }
    qreal ringRadius() const { return m_ringRadius; }
    QColor ringColor() const { return keyboardFocusRingColor(m_theme); }
    QQuickItem *target() const;
    // Whether the last focus move came from the keyboard.
    bool isKeyboardNavigation() const { return m_keyboardNavigation; }

Q_SIGNALS:
    void windowChanged();
    void ringChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusItemChanged();
    void focusLost();
    void watch(QQuickItem *item);
    void unwatch();
    void scheduleUpdate();
    void updateRing();
    void releaseHiddenFocus();
    bool pressFocusedButton(QEvent *event);
    bool keepFocusInsideFence(QQuickItem *focused);
    void rememberNeighbour(QQuickItem *control);
    void restoreFocusInPlace();

    QPointer<QQuickWindow> m_window;
    // The item that holds focus, and the control among them that wears the ring.
    QPointer<QQuickItem> m_focused;
    QPointer<QQuickItem> m_target;
    bool m_focusedWasShown = false;
    // The last control that held focus and the control that takes it when that one goes.
    QPointer<QQuickItem> m_lastControl;
    QPointer<QQuickItem> m_neighbour;
    QPointer<QQuickItem> m_lastHolder;
    QList<QMetaObject::Connection> m_watching;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_frameConnection;
    QTimer m_update;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_keyboardNavigation = false;
    // The direction of the Tab press being delivered: 1 forward, -1 backward, 0 none.
    int m_tabDirection = 0;
    bool m_ringVisible = false;
    QRectF m_ringRect;
    QRectF m_clipRect;
    qreal m_ringRadius = 6;
    // The button a Return press went to, whose release is swallowed with it.
    QPointer<QQuickItem> m_pressedByReturn;
};

} // namespace tavlin
