/*
 * Turns window and application state into one eligibility flag and delivers it to a callback
 * through the event loop. Signals, filtered window events and the item's scene changes all lead to
 * evaluate(), which gathers the facts afresh and publishes only a result that differs from the
 * last one. The monitor item owns the observer and hands it the window, while setLifecycleOwner()
 * installs a callback that writes to the owner. Tear-down skips the comparison and reports false
 * regardless.
 */
#include "ui/workspace/MaterialsPlaybackWindowLifecycleMonitor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>

namespace tavlin {

bool isMaterialsPlaybackWindowEligible(const MaterialsPlaybackWindowFacts &facts)
{
    return facts.hasWindow && facts.applicationIsActive && facts.isVisible && !facts.isMinimised &&
           facts.isExposed;
}

using ObserverView = MaterialsPlaybackWindowLifecycleMonitor::ObserverView;

ObserverView::ObserverView(EligibilityChanged eligibilityChanged, bool applicationIsActive)
    : m_eligibilityChanged(std::move(eligibilityChanged)), m_applicationIsActive(applicationIsActive)
{
    // Without a GUI application nothing is connected, and the flag passed to the constructor stays
    // in force.
    if (qGuiApp) {
        m_applicationObservers.append(connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                              [this](Qt::ApplicationState state) {
                                                  // Stored before evaluate(), which reads the member.
                                                  // Inactive, hidden and suspended all count as not
                                                  // active.
                                                  m_applicationIsActive = state == Qt::ApplicationActive;
                                                  evaluate();
                                              }));
    }
}

ObserverView::~ObserverView()
{
    removeWindowObservers();
}

void ObserverView::setEligibilityChanged(EligibilityChanged eligibilityChanged)
{
    m_eligibilityChanged = std::move(eligibilityChanged);
}

void ObserverView::moveToWindow(QWindow *window)
{
    if (m_observedWindow != window) {
        // Has to run before m_observedWindow is reassigned, because the event filter is taken off
        // the window that member still names.
        removeWindowObservers();
        m_observedWindow = window;
        if (window) {
            const auto reevaluate = [this] { evaluate(); };
            m_windowObservers = {
                connect(window, &QWindow::windowStateChanged, this, reevaluate),
                connect(window, &QWindow::visibleChanged, this, reevaluate),
            };
            // Exposure and close arrive as events only.
            window->installEventFilter(this);
        }
    }
    evaluate();
}

void ObserverView::evaluate()
{
    // The guarded pointer reads null once the window is destroyed, which makes hasWindow false and
    // the result ineligible.
    QWindow *window = m_observedWindow;
    MaterialsPlaybackWindowFacts facts;
    facts.hasWindow = window != nullptr;
    facts.applicationIsActive = m_applicationIsActive;
    facts.isVisible = window && window->isVisible();
    facts.isMinimised = window && (window->windowStates() & Qt::WindowMinimized);
    facts.isExposed = window && window->isExposed();
    const bool eligible = isMaterialsPlaybackWindowEligible(facts);
    // The optional is empty until the first publish, so a first result of false differs from it
    // and is reported as well.
    if (m_lastPublishedEligibility == eligible)
        return;
    publish(eligible);
}

void ObserverView::tearDown()
{
    for (const auto &connection : std::as_const(m_applicationObservers))
        disconnect(connection);
    m_applicationObservers.clear();
    // Needs m_observedWindow to remove the filter, so the pointer is cleared only afterwards.
    removeWindowObservers();
    m_observedWindow = nullptr;
    publish(false);
}

bool ObserverView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedWindow && (event->type() == QEvent::Expose || event->type() == QEvent::Close))
        evaluate();
    // Returning false lets the window go on to handle the event itself.
    return false;
}

void ObserverView::removeWindowObservers()
{
    for (const auto &connection : std::as_const(m_windowObservers))
        disconnect(connection);
    m_windowObservers.clear();
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
}

// Never inside the window's or the application's dispatch. The callback is read when the report
// is delivered, so one set in the same turn (as QML does after creating the item) receives it;
// a report of a view that has gone reaches the callback it had.
void ObserverView::publish(bool eligible)
{
    // Recorded when the report is queued, not when it is delivered. If eligibility goes true,
    // false, true within one turn, each step differs from the one before, and three reports arrive
    // in that order.
    m_lastPublishedEligibility = eligible;
    // The context object is the application, not this view: a call queued on the view would be
    // dropped with it, and the final false would be lost.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<ObserverView>(this), fallback = m_eligibilityChanged, eligible] {
            const EligibilityChanged callback = self ? self->m_eligibilityChanged : fallback;
            if (callback)
                callback(eligible);
        },
        Qt::QueuedConnection);
}

MaterialsPlaybackWindowLifecycleMonitor::MaterialsPlaybackWindowLifecycleMonitor(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    const bool applicationIsActive = !qGuiApp || QGuiApplication::applicationState() == Qt::ApplicationActive;
    m_observer = std::make_unique<ObserverView>(EligibilityChanged(), applicationIsActive);
    // A parent given to the constructor is set before this class's itemChange runs.
    m_observer->moveToWindow(window());
}

MaterialsPlaybackWindowLifecycleMonitor::~MaterialsPlaybackWindowLifecycleMonitor()
{
    // The queued false report carries its own copy of the callback, so it outlives m_observer,
    // which is destroyed right after this body.
    m_observer->tearDown();
}

void MaterialsPlaybackWindowLifecycleMonitor::setLifecycleOwner(MaterialsPlaybackLifecycleOwner *owner)
{
    if (m_lifecycleOwner == owner)
        return;
    m_lifecycleOwner = owner;
    // The owner is held by a guarded pointer because a queued report can run after the owner is
    // gone. A null owner leaves a callback that does nothing.
    setEligibilityChanged([owner = QPointer(owner)](bool eligible) {
        if (owner)
            owner->setWindowEligible(eligible);
    });
    Q_EMIT lifecycleOwnerChanged();
}

void MaterialsPlaybackWindowLifecycleMonitor::setEligibilityChanged(EligibilityChanged eligibilityChanged)
{
    m_observer->setEligibilityChanged(std::move(eligibilityChanged));
    m_observer->evaluate();
}

void MaterialsPlaybackWindowLifecycleMonitor::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // The window is null when the item leaves its scene, and the observer then evaluates to
    // ineligible.
    if (change == ItemSceneChange)
        m_observer->moveToWindow(data.window);
}

} // namespace tavlin
