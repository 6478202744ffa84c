/*
 * Computes how tall the connector sheet may be and keeps that value current as windows and screens
 * change. On entering a scene the probe hooks up to its window and that window's parent; their
 * signals only arm a zero-delay timer, whose single measurement stores and reports new limits. The
 * height itself is not stored but worked out on demand, and changes to its inputs or limits go
 * through one helper that compares it before and after.
 */
#include "ui/settings/LocalConnectorSheetSizing.h"

#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tavlin {

// Two editors with a waiting timeline ask for 740 + 160 = 900; a parent height of 800 caps that at
// 740, and a screen height of 900 would allow 800, so the result is 740. An absent limit changes
// nothing.
double connectorSheetHeight(qint64 editorsFound, bool hasIncoming, const LocalConnectorSheetLimits &limits)
{
    double height = editorsFound <= 1 ? 540 : editorsFound == 2 ? 740 : 860;
    if (hasIncoming)
        height += 160;
    const auto limitBy = [&](const std::optional<double> &field, double margin) {
        if (field && std::isfinite(*field) && *field > 0)
            height = std::min(height, std::max(*field - margin, 0.0));
    };
    limitBy(limits.parentContentHeight, 60);
    limitBy(limits.screenVisibleHeight, 100);
    return height;
}

LocalConnectorSheetWindowProbe::LocalConnectorSheetWindowProbe(QQuickItem *parent) : QQuickItem(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &LocalConnectorSheetWindowProbe::measure);
}

LocalConnectorSheetWindowProbe::~LocalConnectorSheetWindowProbe()
{
    // The connections would otherwise last until the QObject base is destroyed, after this class's
    // own members, and a window signal in between would reach a dead timer and vectors.
    m_pending.stop();
    for (const auto &observer : m_observers)
        disconnect(observer);
    for (const auto &observer : m_screenObservers)
        disconnect(observer);
}

void LocalConnectorSheetWindowProbe::setChanged(
    std::function<void(const LocalConnectorSheetLimits &)> changed)
{
    m_changed = std::move(changed);
}

void LocalConnectorSheetWindowProbe::refresh()
{
    // Does not force a report: limits equal to the last reported ones still end in measure()
    // without a callback.
    scheduleUpdate();
}

// Going from 0 to 1 editor keeps 540, so the change is applied but no height signal is sent.
template<typename Change> void LocalConnectorSheetWindowProbe::changeHeight(Change change)
{
    const double before = sheetHeight();
    change();
    if (sheetHeight() != before)
        Q_EMIT sheetHeightChanged();
}

void LocalConnectorSheetWindowProbe::setEditorsFound(int count)
{
    if (count == m_editorsFound)
        return;
    changeHeight([&] { m_editorsFound = count; });
    Q_EMIT inputsChanged();
}

void LocalConnectorSheetWindowProbe::setHasIncoming(bool hasIncoming)
{
    if (hasIncoming == m_hasIncoming)
        return;
    changeHeight([&] { m_hasIncoming = hasIncoming; });
    Q_EMIT inputsChanged();
}

void LocalConnectorSheetWindowProbe::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // value.window is null when the item leaves its scene, which enterWindow() treats as a plain
    // deactivation.
    if (change == ItemSceneChange)
        enterWindow(value.window);
}

void LocalConnectorSheetWindowProbe::deactivate()
{
    m_active = false;
    m_pending.stop();
    for (const auto &observer : m_observers)
        disconnect(observer);
    m_observers.clear();
    for (const auto &observer : m_screenObservers)
        disconnect(observer);
    m_screenObservers.clear();
    m_watched.clear();
    // The first measurement after a new attachment is always reported.
    m_previous.reset();
}

void LocalConnectorSheetWindowProbe::enterWindow(QWindow *window)
{
    deactivate();
    m_window = window;
    if (!window)
        return;
    // Set before scheduleUpdate(), which ignores requests while inactive. Likewise watchScreens()
    // has to follow the watch() calls, because it walks the windows they recorded.
    m_active = true;
    watch(window);
    if (QWindow *parent = window->transientParent())
        watch(parent);
    else if (QWindow *parent = window->parent())
        watch(parent);
    watchScreens();
    scheduleUpdate();
}

void LocalConnectorSheetWindowProbe::watch(QWindow *window)
{
    m_watched.emplace_back(window);
    const auto schedule = [this] { scheduleUpdate(); };
    m_observers.push_back(connect(window, &QWindow::heightChanged, this, schedule));
    m_observers.push_back(connect(window, &QWindow::visibleChanged, this, schedule));
    m_observers.push_back(connect(window, &QWindow::screenChanged, this, [this] {
        watchScreens();
        scheduleUpdate();
    }));
    m_observers.push_back(connect(window, &QWindow::transientParentChanged, this, [this, window] {
        // The window now hangs from another one: observe afresh.
        if (window == m_window)
            enterWindow(window);
    }));
}

// The visible area belongs to the screen: follow the screens the watched windows are on.
void LocalConnectorSheetWindowProbe::watchScreens()
{
    for (const auto &observer : m_screenObservers)
        disconnect(observer);
    m_screenObservers.clear();
    for (const auto &window : m_watched) {
        if (window && window->screen())
            m_screenObservers.push_back(connect(window->screen(), &QScreen::availableGeometryChanged, this,
                                                [this] { scheduleUpdate(); }));
    }
}

void LocalConnectorSheetWindowProbe::scheduleUpdate()
{
    if (!m_active || m_pending.isActive())
        return;
    m_pending.start();
}

void LocalConnectorSheetWindowProbe::measure()
{
    if (!m_active || !m_window)
        return;
    QWindow *window = m_window;
    QWindow *parent = window->transientParent() ? window->transientParent() : window->parent();
    // A parent window wins; without one, the sheet's own window counts only while visible, else
    // the height limit stays absent.
    QWindow *host = parent ? parent : window->isVisible() ? window : nullptr;

    LocalConnectorSheetLimits limits;
    if (host)
        limits.parentContentHeight = host->height();
    QScreen *screen = parent && parent->screen() ? parent->screen() : window->screen();
    if (screen)
        limits.screenVisibleHeight = screen->availableGeometry().height();

    if (m_previous == limits)
        return;
    // Stored before anyone is told: a callback that calls deactivate() clears m_previous, and
    // storing it afterwards would undo that.
    m_previous = limits;
    changeHeight([&] { m_limits = limits; });
    if (m_changed)
        m_changed(limits);
    Q_EMIT limitsReported();
}

} // namespace tavlin
