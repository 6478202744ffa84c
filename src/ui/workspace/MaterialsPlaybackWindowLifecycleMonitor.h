#pragma once

#include "ui/workspace/MaterialsPlaybackLifecycleOwner.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavlin {

// What decides whether a window may play audio.
struct MaterialsPlaybackWindowFacts
{
    bool hasWindow = false;
    bool applicationIsActive = false;
    bool isVisible = false;
    bool isMinimised = false;
    bool isExposed = false; // false while other windows hide it completely
};

bool isMaterialsPlaybackWindowEligible(const MaterialsPlaybackWindowFacts &facts);

// An invisible item in the workspace that reports whether its window may play audio: shown, not
// minimised, not hidden behind other windows, with the application in front. Each change is
// reported once, one main-loop turn later; destroying the monitor always reports false once more.
//
//     MaterialsPlaybackWindowLifecycleMonitor { lifecycleOwner: root.playbackLifecycle }
class MaterialsPlaybackWindowLifecycleMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The owner whose eligibility the reports set; replaces any callback given.
    Q_PROPERTY(tavlin::MaterialsPlaybackLifecycleOwner *lifecycleOwner READ lifecycleOwner WRITE
                   setLifecycleOwner NOTIFY lifecycleOwnerChanged)

public:
    using EligibilityChanged = std::function<void(bool)>;

    // Watches the application and one window for the monitor. The view's window is the one it
    // was last moved to.
    class ObserverView : public QObject
    {
    public:
        ObserverView(EligibilityChanged eligibilityChanged, bool applicationIsActive);
        ~ObserverView() override;

        void setEligibilityChanged(EligibilityChanged eligibilityChanged);
        // Rebinds the window observers when the window is another one; evaluates in every case.
        void moveToWindow(QWindow *window);
        // Reports the current eligibility when it differs from the last one reported.
        void evaluate();
        // Stops observing and reports false.
        void tearDown();

        bool applicationIsActive() const { return m_applicationIsActive; }
        QWindow *observedWindow() const { return m_observedWindow; }
        std::optional<bool> lastPublishedEligibility() const { return m_lastPublishedEligibility; }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        void removeWindowObservers();
        void publish(bool eligible);

        EligibilityChanged m_eligibilityChanged;
        bool m_applicationIsActive = true;
        QList<QMetaObject::Connection> m_applicationObservers;
        QList<QMetaObject::Connection> m_windowObservers;
        QPointer<QWindow> m_observedWindow;
        std::optional<bool> m_lastPublishedEligibility;
    };

    explicit MaterialsPlaybackWindowLifecycleMonitor(QQuickItem *parent = nullptr);
    ~MaterialsPlaybackWindowLifecycleMonitor() override;

    MaterialsPlaybackLifecycleOwner *lifecycleOwner() const { return m_lifecycleOwner; }
    void setLifecycleOwner(MaterialsPlaybackLifecycleOwner *owner);
    void setEligibilityChanged(EligibilityChanged eligibilityChanged);

    const ObserverView &observerView() const { return *m_observer; }

Q_SIGNALS:
    void lifecycleOwnerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QPointer<MaterialsPlaybackLifecycleOwner> m_lifecycleOwner;
    std::unique_ptr<ObserverView> m_observer;
};

} // namespace tavlin
