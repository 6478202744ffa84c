#pragma once

#include "app/CaretBlinkTimeout.h"
#include "app/FileDialogAppearance.h"
#include "app/LiveAppModel.h"
#include "platform/PortalReduceMotionSetting.h"
#include "platform/UserDefaults.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <memory>

namespace tavlin {

// What the application needs of its updater; empty members: no in-app updates.
struct TavlinAppUpdater
{
    std::function<void()> start;
    // Registers the model's update-blocking work with the update-safety registry; called once per
    // start-up, where a repeated registration changes nothing.
    std::function<void(AppModel &)> registerBlockers;
    TavlinUpdaterCommandHooks commands;
    // False while quitting must wait for an armed update installation.
    std::function<bool()> shouldTerminate;
};

// The application: owns the model for the life of the process, the presentation settings and the
// menu commands, shows the main window and brackets the engine's lifecycle with it.
class TavlinApp : public QObject
{
    Q_OBJECT

public:
    explicit TavlinApp(const QProcessEnvironment &environment, std::unique_ptr<UserDefaults> defaults,
                       QObject *parent = nullptr);
    // A model built elsewhere (tests).
    TavlinApp(AppModelFactoryResult made, std::unique_ptr<UserDefaults> defaults, QObject *parent = nullptr);
    // With the connector workspace the window keeps instead of its own (tests); it must outlive
    // the application.
    TavlinApp(AppModelFactoryResult made, std::unique_ptr<UserDefaults> defaults,
              LocalConnectorWorkspace *connectors, QObject *parent = nullptr);
    ~TavlinApp() override;

    AppModel &model() { return *m_model; }
    bool startsModel() const { return m_startsModel; }
    TavlinAppCommands &commands() { return m_commands; }
    TavlinPresentationSettings &settings() { return m_settings; }
    ContentView &rootView() { return m_rootView; }
    QQuickWindow *window() const { return m_window.get(); }

    void setUpdater(TavlinAppUpdater updater);

    // Creates and shows the main window; its first showing runs the start-up task, its closing
    // the end-of-window step. False with the reason when the window cannot be built.
    bool showWindow(QString *error = nullptr);

    // The window's first task: the updater's blockers, the engine, the session once per process,
    // then the updater.
    QCoro::Task<void> startUpTask();
    // Ends the engine lifecycle on a task of its own; windowEnded follows when the engine stopped.
    void endOfWindow();
    // A connector wake-up URL becomes the in-process wake-up notification; any other is ignored.
    void handleOpenedURL(const QUrl &url);

Q_SIGNALS:
    // The end-of-window step has stopped the engine.
    void windowEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppModel> m_model;
    bool m_startsModel = false;
    TavlinPresentationSettings m_settings;
    FileDialogAppearance m_fileDialogs{m_settings};
    SessionAreaPresenter m_presenter;
    TavlinAppCommands m_commands;
    PortalReduceMotionSetting m_reduceMotion;
    ContentView m_rootView;
    TavlinAppUpdater m_updater;
    QQmlEngine m_engine;
    CaretBlinkTimeout m_caretBlink;
    std::unique_ptr<QQuickWindow> m_window;
    TaskHandle m_startUp;
};

} // namespace tavlin
