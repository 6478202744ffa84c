/*
 * Stops the text caret from blinking after a spell without input and starts it again on the next
 * input. A single-shot timer calls stop(), and the event filter calls resume() and restarts the
 * timer. The flash time is application-wide, so the effect is not limited to the watched window.
 */
#include "app/CaretBlinkTimeout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace tavlin {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

// The flash time is read once, before stop() can set it to zero; read later, the value to restore
// could be lost.
CaretBlinkTimeout::CaretBlinkTimeout(std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_countdown.setSingleShot(true);
    m_countdown.setInterval(timeout);
    connect(&m_countdown, &QTimer::timeout, this, &CaretBlinkTimeout::stop);
}

CaretBlinkTimeout::~CaretBlinkTimeout()
{
    // Puts the application's setting back if the caret is stopped at this point.
    resume();
}

void CaretBlinkTimeout::watch(QObject *window)
{
    window->installEventFilter(this);
    m_countdown.start();
}

bool CaretBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    // With a timeout of 5000 ms, a key press at 4000 ms moves the stop to 9000 ms. Events of other
    // types, such as repaints, do not extend the time.
    if (isUserInput(event->type())) {
        resume();
        m_countdown.start();
    }
    // The base filter returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::stop()
{
    // A flash time of zero leaves the caret drawn, without blinking.
    if (m_stopped || m_flashTime <= 0)
        return;
    // The flag makes repeated calls harmless and tells resume() that there is something to
    // restore.
    m_stopped = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretBlinkTimeout::resume()
{
    if (!m_stopped)
        return;
    m_stopped = false;
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

} // namespace tavlin
