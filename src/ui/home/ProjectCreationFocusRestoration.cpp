/*
 * Saves the focused item of a window and later hands the keyboard focus back to it. Capture stores
 * weak pointers and the item's object name; restore moves them into a timer callback and clears
 * the record, so the next capture can start at once. Each attempt works from its arguments alone
 * and may schedule another.
 */
#include "ui/home/ProjectCreationFocusRestoration.h"

#include "ui/common/TavlinWebsiteReportFocusRestoration.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace tavlin {

ProjectCreationFocusRestoration::ProjectCreationFocusRestoration(QObject *parent) : QObject(parent)
{
}

void ProjectCreationFocusRestoration::captureProjectCreationFocus()
{
    if (m_window)
        return;
    QList<QWindow *> candidates;
    if (QWindow *focused = QGuiApplication::focusWindow())
        candidates.append(focused);
    candidates.append(QGuiApplication::topLevelWindows());
    for (QWindow *candidate : std::as_const(candidates)) {
        auto *window = qobject_cast<QQuickWindow *>(candidate);
        QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
        // An unnamed item is passed over, because the name is what finds a replacement once the
        // item itself is gone.
        if (!focused || focused->objectName().isEmpty())
            continue;
        m_window = window;
        m_responder = focused;
        m_responderIdentifier = focused->objectName();
        return;
    }
}

void ProjectCreationFocusRestoration::restoreProjectCreationFocus()
{
    if (!m_window)
        return;
    // An item that has since moved to another window is dropped, which leaves the search by name.
    QPointer<QQuickItem> responder = m_responder && m_responder->window() == m_window ? m_responder : nullptr;
    const QPointer<QQuickWindow> window = m_window;
    const std::optional<QString> identifier = m_responderIdentifier;
    m_window = nullptr;
    m_responder = nullptr;
    m_responderIdentifier.reset();
    // With the window as context, the timer does not fire once the window is destroyed.
    QTimer::singleShot(attemptDelayMilliseconds, window.data(), [window, responder, identifier] {
        attempt(window, responder, identifier, restoreAttempts);
    });
}

void ProjectCreationFocusRestoration::attempt(QPointer<QQuickWindow> window, QPointer<QQuickItem> responder,
                                              std::optional<QString> identifier, int attemptsLeft)
{
    if (!window)
        return;
    QQuickItem *target = responder;
    if (!target && identifier)
        target = TavlinWebsiteReportFocusRestoration::findView(*identifier, window->contentItem());
    if (target) {
        target->forceActiveFocus(Qt::OtherFocusReason);
        if (target->hasActiveFocus())
            return;
    }
    // The count includes the current attempt: it runs with 5, 4, 3, 2 and 1 left, then stops.
    if (attemptsLeft < 2)
        return;
    // Later attempts look the item up by its identifier only.
    QTimer::singleShot(attemptDelayMilliseconds, window.data(), [window, identifier, attemptsLeft] {
        attempt(window, nullptr, identifier, attemptsLeft - 1);
    });
}

} // namespace tavlin
