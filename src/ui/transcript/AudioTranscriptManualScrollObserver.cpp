/*
 * Watches wheel, mouse and key presses through an application event filter and signals when one of
 * them scrolls the transcript by hand. The filter is installed while the item has a window. Each
 * candidate event is first flattened into a plain description, with frames and focus read at that
 * moment, and a static function then decides from that description alone. The filter returns false
 * on every path, so the event continues to its usual receiver.
 */
#include "ui/transcript/AudioTranscriptManualScrollObserver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

namespace tavlin {

namespace {

// Left, Right and Space are not in the list, so pressing them does not count as scrolling.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool liesInside(const std::optional<QRectF> &rect, QPointF point)
{
    return rect && rect->contains(point);
}

// A missing or hidden item has no frame, so a click where a hidden scroller would be does not
// count. The result is in scene coordinates, which match the positions of events delivered to the
// window.
std::optional<QRectF> sceneFrame(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return std::nullopt;
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Read-only text is not editable, so navigation keys pressed in selectable text inside the list
// still count as scrolling. The item must not be null.
bool isEditableText(const QQuickItem *item)
{
    if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
        return false;
    return !item->property("readOnly").toBool();
}

} // namespace

AudioTranscriptManualScrollObserver::AudioTranscriptManualScrollObserver(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

AudioTranscriptManualScrollObserver::~AudioTranscriptManualScrollObserver()
{
    setMonitoring(false);
}

bool AudioTranscriptManualScrollObserver::isManualScroll(const AudioTranscriptManualScrollEvent &event)
{
    using Kind = AudioTranscriptManualScrollEvent::Kind;
    using Focus = AudioTranscriptManualScrollEvent::Focus;
    // Without a visible scroll view nothing counts, not even a click on a scroller.
    if (!event.sameWindow || !event.scrollViewFrame)
        return false;
    switch (event.kind) {
    case Kind::scrollWheel: {
        // A NaN delta is not zero.
        const bool moved = event.deltaX != 0 || event.deltaY != 0;
        // hasWindow is needed besides sameWindow, because two null windows also compare equal.
        // Movement on either axis is enough.
        return moved && event.hasWindow && event.scrollViewFrame->contains(event.location);
    }
    case Kind::leftMouseDown:
        // A press on the list itself is not a scroll; only the scrollers' frames are tested.
        return liesInside(event.verticalScroller, event.location) ||
               liesInside(event.horizontalScroller, event.location);
    case Kind::keyDown:
        return isNavigationKey(event.key) && event.focus == Focus::scrollView;
    case Kind::other:
        return false;
    }
    return false;
}

void AudioTranscriptManualScrollObserver::setScrollView(QQuickItem *scrollView)
{
    if (m_scrollView == scrollView)
        return;
    m_scrollView = scrollView;
    Q_EMIT scrollViewChanged();
}

void AudioTranscriptManualScrollObserver::setVerticalScroller(QQuickItem *scroller)
{
    if (m_verticalScroller == scroller)
        return;
    m_verticalScroller = scroller;
    Q_EMIT scrollersChanged();
}

void AudioTranscriptManualScrollObserver::setHorizontalScroller(QQuickItem *scroller)
{
    if (m_horizontalScroller == scroller)
        return;
    m_horizontalScroller = scroller;
    Q_EMIT scrollersChanged();
}

void AudioTranscriptManualScrollObserver::setMonitoring(bool monitoring)
{
    // Skipping an unchanged state keeps the signal to real changes. Without an application object
    // the flag keeps its value, as no filter can be added or removed.
    if (m_monitoring == monitoring || !QCoreApplication::instance())
        return;
    if (monitoring)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    m_monitoring = monitoring;
    Q_EMIT monitoringChanged();
}

void AudioTranscriptManualScrollObserver::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        // Switching off first reinstalls the filter on a move between windows, so
        // monitoringChanged is emitted twice there. When the item leaves its window, the second
        // call changes nothing.
        setMonitoring(false);
        setMonitoring(value.window != nullptr);
    }
    QQuickItem::itemChange(change, value);
}

AudioTranscriptManualScrollEvent AudioTranscriptManualScrollObserver::describe(QWindow *eventWindow,
                                                                               QEvent *event) const
{
    using Kind = AudioTranscriptManualScrollEvent::Kind;
    using Focus = AudioTranscriptManualScrollEvent::Focus;
    AudioTranscriptManualScrollEvent described;
    QQuickWindow *ownWindow = window();
    described.sameWindow = eventWindow == ownWindow;
    described.hasWindow = eventWindow && ownWindow;
    described.scrollViewFrame = sceneFrame(m_scrollView);
    described.verticalScroller = sceneFrame(m_verticalScroller);
    described.horizontalScroller = sceneFrame(m_horizontalScroller);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        described.kind = Kind::scrollWheel;
        // Pixel deltas are used when the device supplies them, otherwise angle deltas, such as 120
        // for one notch of a common wheel. The units differ, but the decision only tests for
        // nonzero values.
        const QPointF delta =
            wheel->pixelDelta().isNull() ? QPointF(wheel->angleDelta()) : wheel->pixelDelta();
        described.deltaX = delta.x();
        described.deltaY = delta.y();
        described.location = wheel->position();
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons leave the kind at other, which is never a manual scroll.
        if (mouse->button() == Qt::LeftButton) {
            described.kind = Kind::leftMouseDown;
            described.location = mouse->position();
        }
        break;
    }
    case QEvent::KeyPress: {
        described.kind = Kind::keyDown;
        described.key = static_cast<QKeyEvent *>(event)->key();
        // Editable text is tested before the scroll view, so a text field inside the list is
        // classed as editable and its caret keys do not count as scrolling. Focus on the list or
        // on any of its descendants counts as the list's.
        QQuickItem *focus = ownWindow ? ownWindow->activeFocusItem() : nullptr;
        if (!focus)
            described.focus = Focus::none;
        else if (isEditableText(focus))
            described.focus = Focus::editableText;
        else if (m_scrollView && (focus == m_scrollView || m_scrollView->isAncestorOf(focus)))
            described.focus = Focus::scrollView;
        else
            described.focus = Focus::elsewhere;
        break;
    }
    default:
        break;
    }
    return described;
}

bool AudioTranscriptManualScrollObserver::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach the window first and its items after; only the window's copy counts, so each
    // user event is seen once.
    const QEvent::Type type = event->type();
    // Rejecting other event types here avoids computing frames for every event in the application.
    if (type != QEvent::Wheel && type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
        return false;
    auto *eventWindow = qobject_cast<QWindow *>(watched);
    if (!eventWindow)
        return false;
    if (isManualScroll(describe(eventWindow, event)))
        Q_EMIT manualScroll();
    return false;
}

} // namespace tavlin
