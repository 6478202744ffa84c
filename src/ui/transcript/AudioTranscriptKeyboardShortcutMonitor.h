#pragma once

#include "ui/transcript/AudioTranscriptKeyboardShortcut.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

class QKeyEvent;

namespace tavlin {

// The application-wide key filter behind the monitor item. While attached to a window it sees every key
// press and release first; a recognised shortcut typed into that window, with no text input focused and no
// Shift, Control, Alt or Meta held, is handed to `action` on press and swallowed on release. Every other
// key passes on untouched.
class AudioTranscriptKeyboardShortcutMonitorView : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(AudioTranscriptKeyboardShortcut)>;

    explicit AudioTranscriptKeyboardShortcutMonitorView(QObject *parent = nullptr);
    ~AudioTranscriptKeyboardShortcutMonitorView() override;

    // Follows the view into `window` (none when it left its window): drops the filter and installs it
    // again only when there is a window.
    void moveToWindow(QWindow *window);
    void removeEventMonitor();
    bool hasEventMonitor() const { return m_installed; }
    QWindow *window() const { return m_window; }

    // Read at every event; changing them never reinstalls the filter.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setAction(Action action) { m_action = std::move(action); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_installed = false;
    QPointer<QWindow> m_window;
    bool m_enabled = false;
    Action m_action;
};

// Placed with a zero size in the transcript stage: while it is in a window, Space, the arrows and N typed
// there reach `shortcutTriggered` instead of the focused control (see the view above for which keys pass).
class AudioTranscriptKeyboardShortcutMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        bool shortcutsEnabled READ shortcutsEnabled WRITE setShortcutsEnabled NOTIFY shortcutsEnabledChanged)
    Q_PROPERTY(bool monitoring READ isMonitoring NOTIFY monitoringChanged)

public:
    explicit AudioTranscriptKeyboardShortcutMonitor(QQuickItem *parent = nullptr);
    ~AudioTranscriptKeyboardShortcutMonitor() override;

    // The shortcut a key event stands for, if any. N counts only when the key types "n" or "N": on a
    // Cyrillic layout the same key types another letter and is not a shortcut.
    static std::optional<AudioTranscriptKeyboardShortcut> shortcut(const QKeyEvent &event);

    bool shortcutsEnabled() const { return m_view.isEnabled(); }
    void setShortcutsEnabled(bool enabled);
    bool isMonitoring() const { return m_view.hasEventMonitor(); }

    // Runs on the main thread before `shortcutTriggered` is emitted.
    void setAction(AudioTranscriptKeyboardShortcutMonitorView::Action action)
    {
        m_action = std::move(action);
    }

Q_SIGNALS:
    void shortcutsEnabledChanged();
    void monitoringChanged();
    // `shortcut` is an AudioTranscriptKeyboardShortcut value.
    void shortcutTriggered(int shortcut);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    AudioTranscriptKeyboardShortcutMonitorView m_view;
    AudioTranscriptKeyboardShortcutMonitorView::Action m_action;
};

} // namespace tavlin
