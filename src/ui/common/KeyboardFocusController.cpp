#include "ui/common/KeyboardFocusController.h"

#include "ui/presentation/TavlinThemePalette.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace tavlin {

QColor keyboardFocusRingColor(TavlinTheme theme)
{
    return colorFromHex(TavlinThemePalette::palette(theme).info.foreground);
}

namespace {

bool isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool isPopupFrame(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem") || item->inherits("QQuickOverlay");
}

bool isReturnKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A corner radius close to the control's own look: round for small square controls, a soft corner otherwise.
qreal ringRadiusFor(const QQuickItem *item)
{
    const QVariant radius = item->property("radius");
    if (radius.isValid() && radius.toReal() > 0)
        return radius.toReal() + KeyboardFocusController::ringOutset;
    if (const auto *background = item->property("background").value<QQuickItem *>()) {
        const QVariant backgroundRadius = background->property("radius");
        if (backgroundRadius.isValid() && backgroundRadius.toReal() > 0)
            return backgroundRadius.toReal() + KeyboardFocusController::ringOutset;
    }
    return 6 + KeyboardFocusController::ringOutset;
}

} // namespace

bool isPushButton(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton");
}

bool isKeyboardFocusControl(const QQuickItem *item)
{
    if (!item || isPopupFrame(item) || (item->window() && item == item->window()->contentItem()))
        return false;
    if (isPushButton(item) || isTextInput(item))
        return true;
    // Pickers, sliders and drawn controls of our own that Tab stops at.
    return item->activeFocusOnTab();
}

namespace {

void collectObscuring(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->property("keyboardFocusObscures").toBool())
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectObscuring(child, found);
}

// Whether upper is painted over lower: of the two branches that hold them under their nearest common
// ancestor, the one with the higher z, or the later one at the same z. A child is painted over its parent.
bool isPaintedOver(const QQuickItem *upper, const QQuickItem *lower)
{
    QList<const QQuickItem *> upperChain;
    for (const QQuickItem *each = upper; each; each = each->parentItem())
        upperChain.append(each);
    const QQuickItem *lowerBranch = nullptr;
    for (const QQuickItem *each = lower; each; lowerBranch = each, each = each->parentItem()) {
        const qsizetype at = upperChain.indexOf(each);
        if (at < 0)
            continue;
        if (at == 0)
            return false; // upper holds lower
        const QQuickItem *upperBranch = upperChain.at(at - 1);
        if (!lowerBranch)
            return true; // lower holds upper
        if (upperBranch->z() != lowerBranch->z())
            return upperBranch->z() > lowerBranch->z();
        const QList<QQuickItem *> children = each->childItems();
        return children.indexOf(const_cast<QQuickItem *>(upperBranch)) >
               children.indexOf(const_cast<QQuickItem *>(lowerBranch));
    }
    return false; // in different windows
}

// How much of the view's top and bottom the window's bars cover: the parts of the view a control must
// leave to be seen.
std::pair<qreal, qreal> coveredEdges(const QQuickItem *view, const QList<QQuickItem *> &bars)
{
    const QRectF frame = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    qreal top = 0;
    qreal bottom = 0;
    for (const QQuickItem *bar : bars) {
        if (bar->isAncestorOf(view) || !isPaintedOver(bar, view))
            continue;
        const QRectF covered = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())) & frame;
        if (covered.isEmpty())
            continue;
        if (covered.bottom() >= frame.bottom() - 0.5)
            bottom = std::max(bottom, frame.bottom() - covered.top());
        else if (covered.top() <= frame.top() + 0.5)
            top = std::max(top, covered.bottom() - frame.top());
    }
    return {top, bottom};
}

} // namespace

QRectF visibleFrameInWindow(const QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return {};
    QRectF frame = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *above = item; above; above = above->parentItem()) {
        if (!above->isVisible() || above->opacity() <= 0)
            return {};
        if (above != item && above->clip())
            frame &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    }
    frame &= QRectF(QPointF(0, 0), QSizeF(item->window()->size()));
    // A bar laid over the control hides the part it covers; a control painted over the bar (the widened
    // sidebar, a menu) stays whole.
    QList<QQuickItem *> bars;
    collectObscuring(item->window()->contentItem(), bars);
    for (const QQuickItem *bar : std::as_const(bars)) {
        if (bar == item || bar->isAncestorOf(item) || !isPaintedOver(bar, item))
            continue;
        const QRectF covered = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())) & frame;
        if (covered.isEmpty())
            continue;
        if (covered.top() <= frame.top() + 0.5 && covered.bottom() >= frame.bottom() - 0.5)
            return {};
        if (covered.bottom() >= frame.bottom() - 0.5)
            frame.setBottom(covered.top());
        else if (covered.top() <= frame.top() + 0.5)
            frame.setTop(covered.bottom());
    }
    return frame.isValid() ? frame : QRectF();
}

void scrollItemIntoView(QQuickItem *item, qreal margin)
{
    QList<QQuickItem *> bars;
    if (item && item->window())
        collectObscuring(item->window()->contentItem(), bars);
    for (QQuickItem *view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF frame = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const auto scroll = [&](const char *position, const char *origin, const char *extent, qreal start,
                                qreal length, qreal viewLength, qreal leading) {
            const qreal current = view->property(position).toReal() + leading;
            const qreal lowest = view->property(origin).toReal();
            const qreal highest = std::max(lowest, lowest + view->property(extent).toReal() - view->height());
            qreal wanted = current;
            if (length + 2 * margin >= viewLength || start - margin < current)
                wanted = start - margin;
            else if (start + length + margin > current + viewLength)
                wanted = start + length + margin - viewLength;
            wanted = std::clamp(wanted - leading, lowest, highest);
            if (!qFuzzyCompare(wanted + 1, current - leading + 1))
                view->setProperty(position, wanted);
        };
        const auto [top, bottom] = coveredEdges(view, bars);
        if (view->property("contentHeight").toReal() > view->height() - top - bottom)
            scroll("contentY", "originY", "contentHeight", frame.y(), frame.height(),
                   std::max<qreal>(view->height() - top - bottom, 1), top);
        if (view->property("contentWidth").toReal() > view->width())
            scroll("contentX", "originX", "contentWidth", frame.x(), frame.width(), view->width(), 0);
    }
}

namespace {

bool isFence(const QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    if (item->property("keyboardFocusFence").toBool())
        return true;
    const QObject *popup = item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
    return popup && popup->property("modal").toBool() && popup->property("visible").toBool();
}

void findFence(QQuickItem *item, QQuickItem *&found)
{
    if (!item->isVisible())
        return;
    if (isFence(item))
        found = item;
    for (QQuickItem *child : item->childItems())
        findFence(child, found);
}

} // namespace

namespace {

// Whether a comes before b in the item tree, as the focus chain goes through it: an item before its
// children, children in their order.
bool precedesInTree(const QQuickItem *a, const QQuickItem *b)
{
    QList<const QQuickItem *> aboveA, aboveB;
    for (const QQuickItem *i = a; i; i = i->parentItem())
        aboveA.prepend(i);
    for (const QQuickItem *i = b; i; i = i->parentItem())
        aboveB.prepend(i);
    qsizetype shared = 0;
    while (shared < aboveA.size() && shared < aboveB.size() && aboveA[shared] == aboveB[shared])
        ++shared;
    if (shared == 0)
        return false;
    if (shared == aboveA.size())
        return shared < aboveB.size(); // a holds b
    if (shared == aboveB.size())
        return false;
    const QList<QQuickItem *> children = aboveA[shared - 1]->childItems();
    return children.indexOf(const_cast<QQuickItem *>(aboveA[shared])) <
           children.indexOf(const_cast<QQuickItem *>(aboveB[shared]));
}

// The control the focus chain reaches from control going forward without coming round to the start;
// else the one going backward without coming round to the end; none when there is none.
QQuickItem *neighbourInFocusChain(QQuickItem *control)
{
    for (const bool forward : {true, false}) {
        QQuickItem *next = control->nextItemInFocusChain(forward);
        // A chain without controls comes round to its start: a bound stops the walk there.
        for (int steps = 0; next && next != control && !isKeyboardFocusControl(next); ++steps) {
            QQuickItem *after = steps < 256 ? next->nextItemInFocusChain(forward) : nullptr;
            next = after == next ? nullptr : after;
        }
        if (next && next != control && precedesInTree(control, next) == forward)
            return next;
    }
    return nullptr;
}

} // namespace

QQuickItem *keyboardFocusFence(const QQuickWindow *window)
{
    QQuickItem *found = nullptr;
    if (window)
        findFence(window->contentItem(), found);
    return found;
}

KeyboardFocusController::KeyboardFocusController(QObject *parent) : QObject(parent)
{
    // Geometry changes of a turn are read once, after the turn's layout.
    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &KeyboardFocusController::updateRing);
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardFocusController::~KeyboardFocusController()
{
    unwatch();
}

void KeyboardFocusController::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    QObject::disconnect(m_focusConnection);
    QObject::disconnect(m_frameConnection);
    m_window = window;
    if (m_window) {
        m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                    &KeyboardFocusController::focusItemChanged);
        // The window does not always say when the focused item goes with the view that held it; a frame
        // drawn without that item takes its ring away. A resting window draws no frame, so this costs
        // nothing then.
        m_frameConnection = connect(m_window, &QQuickWindow::afterAnimating, this, [this] {
            if (m_ringVisible && (!m_target || m_target->window() != m_window))
                focusLost();
        });
    }
    Q_EMIT windowChanged();
    focusItemChanged();
}

QString KeyboardFocusController::themeName() const
{
    return rawValue(m_theme);
}

void KeyboardFocusController::setThemeName(const QString &theme)
{
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (chosen == m_theme)
        return;
    m_theme = chosen;
    Q_EMIT ringChanged();
}

QQuickItem *KeyboardFocusController::target() const
{
    return m_ringVisible ? m_target.data() : nullptr;
}

bool KeyboardFocusController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        if (!m_window || (watched != m_window && watched != m_window->activeFocusItem()))
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
        if (event->type() == QEvent::KeyPress && watched == m_window)
            m_tabDirection = backward ? -1 : key->key() == Qt::Key_Tab ? 1 : 0;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (!m_keyboardNavigation) {
                m_keyboardNavigation = true;
                scheduleUpdate();
            }
        }
        if (pressFocusedButton(event))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        if (m_pressedByReturn && watched == m_window && isReturnKey(static_cast<QKeyEvent *>(event))) {
            m_pressedByReturn = nullptr;
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (m_window && watched == m_window)
            m_tabDirection = 0;
        if (m_keyboardNavigation && m_window && watched == m_window) {
            m_keyboardNavigation = false;
            scheduleUpdate();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardFocusController::pressFocusedButton(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    QQuickItem *focused = m_window->activeFocusItem();
    if (!isReturnKey(key) || !isPushButton(focused) || !focused->isEnabled())
        return false;
    // The focused button takes the key before any shortcut on Return does.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (key->isAutoRepeat())
        return true;
    // The button's own Space handling: pressed on the press, clicked on the release.
    const QPointer<QQuickItem> button(focused);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &press);
    if (button) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &release);
    }
    m_pressedByReturn = button;
    return true;
}

bool KeyboardFocusController::keepFocusInsideFence(QQuickItem *focused)
{
    QQuickItem *fence = m_tabDirection != 0 ? keyboardFocusFence(m_window) : nullptr;
    if (!fence || !focused || fence == focused || fence->isAncestorOf(focused))
        return false;
    // The fence's controls are a run of the window's focus chain, in the order of its items.
    QList<QQuickItem *> inside;
    for (QQuickItem *next = fence->nextItemInFocusChain(true); next && fence->isAncestorOf(next);
         next = next->nextItemInFocusChain(true)) {
        if (inside.contains(next))
            break;
        inside.append(next);
    }
    if (inside.isEmpty())
        return false;
    const int direction = m_tabDirection;
    m_tabDirection = 0;
    // Not while the window is still handing focus to the item Tab chose: it would take it back.
    const QPointer<QQuickItem> wrapped(direction > 0 ? inside.front() : inside.back());
    QMetaObject::invokeMethod(
        this,
        [wrapped, direction] {
            if (wrapped)
                wrapped->forceActiveFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        },
        Qt::QueuedConnection);
    return true;
}

void KeyboardFocusController::focusItemChanged()
{
    unwatch();
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (keepFocusInsideFence(focused))
        return;
    m_focused = focused != (m_window ? m_window->contentItem() : nullptr) ? focused : nullptr;
    m_focusedWasShown = m_focused && m_focused->isVisible();
    m_target = isKeyboardFocusControl(focused) ? focused : nullptr;
    if (m_target)
        rememberNeighbour(m_target);
    else if (m_lastControl || m_neighbour)
        // The control may be going away right now: look once it is gone.
        QMetaObject::invokeMethod(this, &KeyboardFocusController::restoreFocusInPlace, Qt::QueuedConnection);
    watch(m_focused);
    if (m_target && m_keyboardNavigation)
        scrollItemIntoView(m_target);
    scheduleUpdate();
}

void KeyboardFocusController::watch(QQuickItem *item)
{
    // An item taken out of the window (a dialog's field as the dialog goes) leaves the window without focus
    // and without telling: what holds focus is read again then.
    // A queued call from a sender that is going would be dropped with its connection: post our own.
    const auto lost = [this] {
        QMetaObject::invokeMethod(this, &KeyboardFocusController::focusLost, Qt::QueuedConnection);
    };
    if (item) {
        m_watching.append(connect(item, &QQuickItem::windowChanged, this, lost));
        m_watching.append(connect(item, &QObject::destroyed, this, lost));
    }
    for (QQuickItem *above = item; above; above = above->parentItem()) {
        for (auto signal :
             {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
              &QQuickItem::heightChanged, &QQuickItem::visibleChanged, &QQuickItem::opacityChanged})
            m_watching.append(connect(above, signal, this, &KeyboardFocusController::scheduleUpdate));
        // Later, not while the item is moved: the window may be tearing its items down.
        m_watching.append(connect(above, &QQuickItem::parentChanged, this, lost));
    }
}

void KeyboardFocusController::rememberNeighbour(QQuickItem *control)
{
    m_lastControl = control;
    m_neighbour = neighbourInFocusChain(control);
    // What holds the control: while it stays, the control went from its place; when it goes too, a
    // view went (a dialog), whose own rules say where focus returns.
    QQuickItem *holder = control->parentItem();
    m_lastHolder = holder && holder->parentItem() ? holder->parentItem() : holder;
}

void KeyboardFocusController::restoreFocusInPlace()
{
    if (!m_window || isKeyboardFocusControl(m_window->activeFocusItem()))
        return;
    // Focus moved elsewhere on purpose while the control is still shown stays where it went.
    if (m_lastControl && m_lastControl->window() == m_window && m_lastControl->isVisible())
        return;
    const QPointer<QQuickItem> neighbour = std::exchange(m_neighbour, nullptr);
    const QPointer<QQuickItem> holder = std::exchange(m_lastHolder, nullptr);
    m_lastControl = nullptr;
    if (!neighbour || neighbour->window() != m_window || !neighbour->isVisible() || !neighbour->isEnabled())
        return;
    if (!holder || holder->window() != m_window || !holder->isVisible())
        return;
    const QQuickItem *fence = keyboardFocusFence(m_window);
    if (fence && !fence->isAncestorOf(neighbour))
        return;
    neighbour->forceActiveFocus(Qt::OtherFocusReason);
}

void KeyboardFocusController::focusLost()
{
    if (!m_window)
        return;
    // Keys go nowhere while nothing holds focus, Tab included; the window's content takes it.
    if (!m_window->activeFocusItem() && m_window->isActive())
        m_window->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
    focusItemChanged();
}

void KeyboardFocusController::unwatch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watching))
        QObject::disconnect(connection);
    m_watching.clear();
}

void KeyboardFocusController::scheduleUpdate()
{
    m_update.start();
}

void KeyboardFocusController::releaseHiddenFocus()
{
    // An item keeps keyboard focus when it is hidden, and Space or Return would still press it: a control
    // that is not shown gives the keys up.
    if (!m_window || !m_focused || m_window->activeFocusItem() != m_focused)
        return;
    // Only once it was shown: a popup's items take focus before the popup shows them.
    if (m_focused->isVisible()) {
        m_focusedWasShown = true;
        return;
    }
    if (!m_focusedWasShown)
        return;
    const QPointer<QQuickItem> hidden = m_focused;
    if (m_target == hidden)
        rememberNeighbour(hidden); // the chain as it is now, without what is hidden
    m_focused->setFocus(false);
    if (hidden && m_window->activeFocusItem() == hidden)
        m_window->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
    restoreFocusInPlace();
}

void KeyboardFocusController::updateRing()
{
    releaseHiddenFocus();
    QRectF ring;
    QRectF clip;
    qreal radius = m_ringRadius;
    const bool wants = m_keyboardNavigation && m_target && !m_target->property("drawsFocusRing").toBool();
    if (wants) {
        const QRectF visible = visibleFrameInWindow(m_target);
        if (!visible.isEmpty()) {
            ring = m_target->mapRectToScene(QRectF(0, 0, m_target->width(), m_target->height()))
                       .adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
            // The ring may spill past the control into the margin of its clipping view, not beyond.
            clip = visible.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
            radius = ringRadiusFor(m_target);
        }
    }
    const bool visible = !ring.isEmpty();
    if (visible == m_ringVisible && ring == m_ringRect && clip == m_clipRect && radius == m_ringRadius)
        return;
    m_ringVisible = visible;
    m_ringRect = ring;
    m_clipRect = clip;
    m_ringRadius = radius;
    Q_EMIT ringChanged();
}

} // namespace tavlin
