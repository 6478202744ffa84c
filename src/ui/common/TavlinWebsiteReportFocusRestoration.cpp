/*
 * Moves focus back in two stages: capture() records the window, the item and its object name, and
 * attemptRestore() later uses that record and clears it once finished. A false result keeps the
 * record for another try, either because a popup is still visible or because the target did not
 * take focus. sheetDidEnd() makes a single try, while restoreReportFocusAfterDismiss() repeats it
 * a limited number of times.
 */
#include "ui/common/TavlinWebsiteReportFocusRestoration.h"

#include "core/Sleep.h"
#include "core/TaskLauncher.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

namespace tavlin {

TavlinWebsiteReportFocusRestoration::TavlinWebsiteReportFocusRestoration(QObject *parent) : QObject(parent)
{
}

void TavlinWebsiteReportFocusRestoration::capture(QQuickItem *button)
{
    if (!button || !button->window())
        return;
    m_window = button->window();
    m_responder = button;
    m_responderIdentifier = button->objectName();
}

void TavlinWebsiteReportFocusRestoration::sheetDidEnd()
{
    if (hasRecord())
        attemptRestore();
}

bool TavlinWebsiteReportFocusRestoration::attemptRestore()
{
    // The pointer turns null when the window is destroyed; with nowhere to restore to, that counts
    // as finished.
    if (!m_window) {
        clear();
        return true;
    }
    if (hasAttachedSheet(m_window))
        return false;
    QQuickItem *target = nullptr;
    // A button that still exists but now sits in another window is passed over, and the recorded
    // name is looked up in the original window instead.
    if (m_responder && m_responder->window() == m_window)
        target = m_responder;
    else if (m_responderIdentifier)
        target = findView(*m_responderIdentifier, m_window->contentItem());
    if (!target) {
        clear();
        return true;
    }
    target->forceActiveFocus(Qt::OtherFocusReason);
    // Asking for focus does not guarantee it, so the record is kept until the target really has
    // it.
    if (!target->hasActiveFocus())
        return false;
    clear();
    return true;
}

void TavlinWebsiteReportFocusRestoration::clear()
{
    m_window = nullptr;
    m_responder = nullptr;
    m_responderIdentifier.reset();
}

void TavlinWebsiteReportFocusRestoration::restoreReportFocusAfterDismiss()
{
    startNamedTask(std::nullopt, std::nullopt,
                   [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
                       for (int attempt = 0; attempt < maximumRestoreAttempts; ++attempt) {
                           // The object may be destroyed while the coroutine is suspended, so the
                           // guarded pointer is checked on every pass and again after the loop.
                           if (!self)
                               co_return;
                           if (self->attemptRestore())
                               co_return;
                           // Let the sheet's removal and other pending work on this thread run first.
                           co_await sleepFor(std::chrono::milliseconds(0), stop);
                       }
                       if (self)
                           self->clear();
                   });
}

QQuickItem *TavlinWebsiteReportFocusRestoration::findView(const QString &identifier, QQuickItem *view)
{
    if (!view)
        return nullptr;
    if (view->objectName() == identifier)
        return view;
    const auto children = view->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findView(identifier, child))
            return found;
    return nullptr;
}

bool TavlinWebsiteReportFocusRestoration::hasAttachedSheet(QQuickWindow *window)
{
    if (!window)
        return false;
    // Open popups live in the window's overlay layer, a child of its content item, until their exit ends.
    const auto layers = window->contentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        // The overlay is recognised by its class name, so an item of another class is skipped even
        // if it covers the content.
        if (!layer->inherits("QQuickOverlay"))
            continue;
        const auto shown = layer->childItems();
        for (const QQuickItem *item : shown)
            if (item->isVisible())
                return true;
    }
    return false;
}

} // namespace tavlin
