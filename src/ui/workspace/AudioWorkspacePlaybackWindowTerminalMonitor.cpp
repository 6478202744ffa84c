/*
 * Detects that a window has really closed and then runs one action. The item passes each window it
 * enters to its observer, which filters that window's events and answers a close by queuing a
 * check to the application object. The check holds the shared state rather than the observer, so
 * it can outlive both the observer and the item.
 */
#include "ui/workspace/AudioWorkspacePlaybackWindowTerminalMonitor.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace tavlin {

using ObserverView = AudioWorkspacePlaybackWindowTerminalMonitor::ObserverView;

ObserverView::ObserverView(TerminalAction terminalAction) : m_state(std::make_shared<State>())
{
    m_state->terminalAction = std::move(terminalAction);
}

ObserverView::~ObserverView()
{
    stopWatching();
}

void ObserverView::setTerminalAction(TerminalAction terminalAction)
{
    // Writes into the shared state, so a check already queued will run the new action.
    m_state->terminalAction = std::move(terminalAction);
}

void ObserverView::moveToWindow(QWindow *window)
{
    if (m_observedWindow == window)
        return;
    // Must come before the pointer changes, because the filter is removed from the window still
    // stored there.
    stopWatching();
    m_observedWindow = window;
    if (window)
        window->installEventFilter(this);
}

void ObserverView::dismantle()
{
    stopWatching();
    m_observedWindow = nullptr;
}

bool ObserverView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_observedWindow || event->type() != QEvent::Close || m_state->didEnqueueTerminalAction)
        return false;
    // The close event asks; the window has closed only when it is hidden or gone once the event
    // has been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = m_state, window = QPointer<QWindow>(m_observedWindow)] {
            // A window still visible refused the close; a destroyed one counts as closed. Two
            // close events in one turn queue two checks, and the flag stops the second.
            if (state->didEnqueueTerminalAction || (window && window->isVisible()))
                return;
            // Set before the call, so the action cannot start itself again, and set even when
            // there is no action to run.
            state->didEnqueueTerminalAction = true;
            if (state->terminalAction)
                state->terminalAction();
        },
        Qt::QueuedConnection);
    // The event is only observed; the window still handles its own close.
    return false;
}

void ObserverView::stopWatching()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
}

AudioWorkspacePlaybackWindowTerminalMonitor::AudioWorkspacePlaybackWindowTerminalMonitor(QQuickItem *parent)
    : QQuickItem(parent), m_observer(std::make_unique<ObserverView>(TerminalAction()))
{
    setAcceptedMouseButtons(Qt::NoButton);
    // A parent given to the constructor is set before this class's itemChange runs.
    m_observer->moveToWindow(window());
}

AudioWorkspacePlaybackWindowTerminalMonitor::~AudioWorkspacePlaybackWindowTerminalMonitor()
{
    m_observer->dismantle();
}

void AudioWorkspacePlaybackWindowTerminalMonitor::setLifetimeOwner(AudioWorkspacePlaybackLifetimeOwner *owner)
{
    if (m_lifetimeOwner == owner)
        return;
    m_lifetimeOwner = owner;
    // Held weakly, since the action may run after the owner is gone.
    setTerminalAction([owner = QPointer(owner)] {
        if (owner)
            owner->terminate();
    });
    Q_EMIT lifetimeOwnerChanged();
}

void AudioWorkspacePlaybackWindowTerminalMonitor::setTerminalAction(TerminalAction terminalAction)
{
    m_observer->setTerminalAction(std::move(terminalAction));
}

void AudioWorkspacePlaybackWindowTerminalMonitor::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // The window is null when the item leaves its scene, which ends the watch.
    if (change == ItemSceneChange)
        m_observer->moveToWindow(data.window);
}

} // namespace tavlin
