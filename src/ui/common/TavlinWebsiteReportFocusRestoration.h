#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class QQuickItem;
#include <QQuickWindow>

namespace tavlin {

// Gives keyboard focus back to the sidebar row that opened the problem-report sheet once the window shows no
// sheet any more. The row is recorded when it is activated; if the row's button was rebuilt meanwhile, the
// button with the recorded identifier (its object name) takes focus instead.
class TavlinWebsiteReportFocusRestoration : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // Attempts of the retry loop after a dismissal before the record is given up.
    static constexpr int maximumRestoreAttempts = 8;

    explicit TavlinWebsiteReportFocusRestoration(QObject *parent = nullptr);

    // Records the activated row's button and its window; a button outside a window changes nothing.
    Q_INVOKABLE void capture(QQuickItem *button);
    // The window's sheet has ended; does something only while a record exists.
    Q_INVOKABLE void sheetDidEnd();
    // True when restoration is finished (whether or not focus moved), false when it should be tried again.
    Q_INVOKABLE bool attemptRestore();
    Q_INVOKABLE void clear();
    // Starts the bounded retry loop on the main thread; the loop ends on its own if this object goes away.
    Q_INVOKABLE void restoreReportFocusAfterDismiss();

    bool hasRecord() const { return m_window != nullptr; }
    QQuickWindow *recordedWindow() const { return m_window; }
    QQuickItem *recordedResponder() const { return m_responder; }
    const std::optional<QString> &responderIdentifier() const { return m_responderIdentifier; }

    // The first item named `identifier` in `view` and its descendants, depth first in child order.
    static QQuickItem *findView(const QString &identifier, QQuickItem *view);
    // Whether a popup (a sheet) is still shown over the window's content.
    static bool hasAttachedSheet(QQuickWindow *window);

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_responder;
    std::optional<QString> m_responderIdentifier;
};

} // namespace tavlin
