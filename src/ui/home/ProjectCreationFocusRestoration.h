#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// Remembers which item of which window had the keyboard focus before the new-project dialog opened and
// gives it back after the dialog is cancelled. Nothing is published.
class ProjectCreationFocusRestoration : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int restoreAttempts = 5;
    static constexpr int attemptDelayMilliseconds = 10;

    explicit ProjectCreationFocusRestoration(QObject *parent = nullptr);

    // Records the focused item of the first window (the focused one first) whose focused item has an
    // identifier; an earlier record of a window that still exists wins.
    Q_INVOKABLE void captureProjectCreationFocus();
    // Clears the record and, 10 ms later, focuses the recorded item, or failing that the item with its
    // identifier, retrying up to five times.
    Q_INVOKABLE void restoreProjectCreationFocus();

    QQuickWindow *window() const { return m_window; }
    QQuickItem *responder() const { return m_responder; }
    const std::optional<QString> &responderIdentifier() const { return m_responderIdentifier; }

private:
    static void attempt(QPointer<QQuickWindow> window, QPointer<QQuickItem> responder,
                        std::optional<QString> identifier, int attemptsLeft);

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_responder;
    std::optional<QString> m_responderIdentifier;
};

} // namespace tavlin
