#pragma once

#include "ui/workspace/AudioWorkspacePlaybackLifetimeOwner.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>

namespace tavlin {

// An invisible item in the workspace that runs its terminal action once when its window closes,
// one main-loop turn after the close; a close that was refused runs nothing.
//
//     AudioWorkspacePlaybackWindowTerminalMonitor { lifetimeOwner: root.playbackLifetime }
class AudioWorkspacePlaybackWindowTerminalMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The owner whose playback the action ends; replaces any action given.
    Q_PROPERTY(tavlin::AudioWorkspacePlaybackLifetimeOwner *lifetimeOwner READ lifetimeOwner WRITE
                   setLifetimeOwner NOTIFY lifetimeOwnerChanged)

public:
    using TerminalAction = std::function<void()>;

    // Watches the close of the window it was last moved to. Once the action has been started it is
    // never started again, whatever the window does later.
    class ObserverView : public QObject
    {
    public:
        explicit ObserverView(TerminalAction terminalAction);
        ~ObserverView() override;

        void setTerminalAction(TerminalAction terminalAction);
        void moveToWindow(QWindow *window);
        // Stops watching; an action already started still runs.
        void dismantle();

        QWindow *observedWindow() const { return m_observedWindow; }
        bool didEnqueueTerminalAction() const { return m_state->didEnqueueTerminalAction; }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        // Shared with a pending close check, which may run after the view has gone.
        struct State
        {
            TerminalAction terminalAction;
            bool didEnqueueTerminalAction = false;
        };

        void stopWatching();

        std::shared_ptr<State> m_state;
        QPointer<QWindow> m_observedWindow;
    };

    explicit AudioWorkspacePlaybackWindowTerminalMonitor(QQuickItem *parent = nullptr);
    ~AudioWorkspacePlaybackWindowTerminalMonitor() override;

    AudioWorkspacePlaybackLifetimeOwner *lifetimeOwner() const { return m_lifetimeOwner; }
    void setLifetimeOwner(AudioWorkspacePlaybackLifetimeOwner *owner);
    void setTerminalAction(TerminalAction terminalAction);

    const ObserverView &observerView() const { return *m_observer; }

Q_SIGNALS:
    void lifetimeOwnerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QPointer<AudioWorkspacePlaybackLifetimeOwner> m_lifetimeOwner;
    std::unique_ptr<ObserverView> m_observer;
};

} // namespace tavlin
