/*
 * Turns plain Space, arrow and N key events of one window into playback shortcuts through an event
 * filter on the application object. A scene change moves the filter to the item's new window, and
 * each event is then checked by type, window, focused object and modifiers before its key is
 * mapped. A recognised press runs the view's callback, which calls the item's own action and then
 * emits the signal. Enabling is only a flag read per event, so a disabled monitor stays installed.
 */
#include "ui/transcript/AudioTranscriptKeyboardShortcutMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace tavlin {

namespace {

// The keypad modifier is left out, so arrow keys that Qt reports with it, as on macOS, still
// match.
constexpr Qt::KeyboardModifiers blockingModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Text inputs of Qt Quick (TextField and TextArea derive from them) and of widgets, editable or only
// selectable: their caret and selection keys stay theirs.
bool isTextInput(const QObject *object)
{
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit") ||
                      object->inherits("QLineEdit") || object->inherits("QTextEdit") ||
                      object->inherits("QPlainTextEdit"));
}

} // namespace

AudioTranscriptKeyboardShortcutMonitorView::AudioTranscriptKeyboardShortcutMonitorView(QObject *parent)
    : QObject(parent)
{
}

AudioTranscriptKeyboardShortcutMonitorView::~AudioTranscriptKeyboardShortcutMonitorView()
{
    removeEventMonitor();
}

void AudioTranscriptKeyboardShortcutMonitorView::moveToWindow(QWindow *window)
{
    // Clearing the old state first leaves m_installed false when the new window is null.
    removeEventMonitor();
    m_window = window;
    if (!window)
        return;
    // Without an application object there is nothing to filter; the monitor then simply does nothing.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        m_installed = true;
    }
}

void AudioTranscriptKeyboardShortcutMonitorView::removeEventMonitor()
{
    // Makes repeated calls harmless: the monitor's destructor removes the filter, and the view's
    // own destructor calls this again.
    if (!m_installed)
        return;
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    m_installed = false;
}

bool AudioTranscriptKeyboardShortcutMonitorView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // A key event reaches its window before the focused item or widget; deciding on the window's copy
    // sees each key once and keeps a swallowed key from reaching anything in the window.
    auto *eventWindow = qobject_cast<QWindow *>(watched);
    // m_window is a QPointer, so once that window is destroyed it reads null and no event window
    // matches it.
    if (!eventWindow || !m_enabled || eventWindow != m_window)
        return false;
    if (isTextInput(eventWindow->focusObject()))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & blockingModifiers)
        return false;
    const std::optional<AudioTranscriptKeyboardShortcut> shortcut =
        AudioTranscriptKeyboardShortcutMonitor::shortcut(*key);
    if (!shortcut)
        return false;
    if (type == QEvent::KeyPress && m_action)
        m_action(*shortcut);
    // Releases are swallowed too, or a focused button would get a Space release without its press.
    // The key is swallowed even when no action is set.
    return true;
}

AudioTranscriptKeyboardShortcutMonitor::AudioTranscriptKeyboardShortcutMonitor(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_view.setAction([this](AudioTranscriptKeyboardShortcut shortcut) {
        // m_action is read at each shortcut, so setAction can replace it later without touching
        // the view.
        if (m_action)
            m_action(shortcut);
        Q_EMIT shortcutTriggered(static_cast<int>(shortcut));
    });
}

AudioTranscriptKeyboardShortcutMonitor::~AudioTranscriptKeyboardShortcutMonitor()
{
    m_view.removeEventMonitor();
}

std::optional<AudioTranscriptKeyboardShortcut>
AudioTranscriptKeyboardShortcutMonitor::shortcut(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Space:
        return AudioTranscriptKeyboardShortcut::togglePlayback;
    case Qt::Key_Left:
        return AudioTranscriptKeyboardShortcut::seekBackward;
    case Qt::Key_Right:
        return AudioTranscriptKeyboardShortcut::seekForward;
    case Qt::Key_N:
        // Lowercasing lets an N typed with Caps Lock match.
        if (event.text().toLower() == QLatin1String("n"))
            return AudioTranscriptKeyboardShortcut::nextSpeaker;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void AudioTranscriptKeyboardShortcutMonitor::setShortcutsEnabled(bool enabled)
{
    if (m_view.isEnabled() == enabled)
        return;
    m_view.setEnabled(enabled);
    Q_EMIT shortcutsEnabledChanged();
}

void AudioTranscriptKeyboardShortcutMonitor::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        const bool wasMonitoring = m_view.hasEventMonitor();
        m_view.moveToWindow(value.window);
        // A direct move between two windows is monitored before and after, so it emits nothing;
        // entering a first window or leaving the last one does.
        if (wasMonitoring != m_view.hasEventMonitor())
            Q_EMIT monitoringChanged();
    }
    QQuickItem::itemChange(change, value);
}

} // namespace tavlin
