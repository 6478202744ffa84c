/*
 * Ties the engine's life to the main window. The constructor wires model, presenter, root view and
 * menu commands together; setUpdater() comes next, then showWindow(), which launches
 * startUpTask(). Closing the window passes through eventFilter(), which either refuses the close
 * or runs endOfWindow(), and windowEnded tells the owner that the process may quit. Work that
 * resumes after a wait checks a QPointer first, because the application may be gone by then.
 */
#include "app/TavlinApp.h"

#include "connectors/ConnectorWakeupURL.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "ui/session/SessionActions.h"
#include "ui/shell/MainWindow.h"

#include <QEvent>

namespace tavlin {

TavlinApp::TavlinApp(const QProcessEnvironment &environment, std::unique_ptr<UserDefaults> defaults,
                     QObject *parent)
    : TavlinApp(makeAppModel(environment), std::move(defaults), parent)
{
}

TavlinApp::TavlinApp(AppModelFactoryResult made, std::unique_ptr<UserDefaults> defaults, QObject *parent)
    : TavlinApp(std::move(made), std::move(defaults), nullptr, parent)
{
}

// Members are built in the header's order, whatever this list says: the settings need the
// defaults, the presenter needs the model and settings, and the root view needs all of these and
// m_reduceMotion. Keep that order when adding a member.
TavlinApp::TavlinApp(AppModelFactoryResult made, std::unique_ptr<UserDefaults> defaults,
                     LocalConnectorWorkspace *connectors, QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_model(std::move(made.model)),
      m_startsModel(made.startsModel), m_settings(*m_defaults),
      m_presenter(m_settings, sessionActions(*m_model)), m_commands(m_settings),
      m_rootView(
          m_presenter, contentViewActions(*m_model),
          ContentView::initialWebsiteRoute(m_model->websiteHome() != nullptr, m_model->selectedProjectID()),
          ContentViewOwners{.connectors = connectors, .reduceMotion = &m_reduceMotion})
{
    bindSessionArea(*m_model, m_presenter);
    bindContentView(*m_model, m_rootView);
    // The menu items follow the root view.
    auto publishCommands = [this] {
        m_commands.setWebsiteSettingsCommand(m_rootView.websiteSettingsCommand());
        m_commands.setTimelineImportCommand(m_rootView.timelineImportCommand());
        m_commands.setProjectCreationCommand(m_rootView.projectCreationCommand());
    };
    // The signal reports later changes only, so the first commands are published by hand.
    publishCommands();
    connect(&m_rootView, &ContentView::changed, this, publishCommands);
}

TavlinApp::~TavlinApp()
{
    // The body runs while every member still exists, so the window goes before the root view and
    // the QML engine it was made with.
    m_startUp.cancel();
    m_window.reset();
}

bool TavlinApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        // An ignored close keeps the window open and the engine running; without this hook the
        // close always goes ahead.
        if (m_updater.shouldTerminate && !m_updater.shouldTerminate()) {
            event->ignore();
            return true;
        }
        endOfWindow();
    }
    return QObject::eventFilter(watched, event);
}

void TavlinApp::setUpdater(TavlinAppUpdater updater)
{
    m_updater = std::move(updater);
    m_commands.setUpdaterHooks(m_updater.commands);
}

bool TavlinApp::showWindow(QString *error)
{
    // After the updater is set, so that the stages' unsaved edits hold back an update.
    bindContentViewHosts(*m_model, m_rootView);
    m_window = ui::createMainWindow(m_engine, m_rootView, m_commands, error);
    if (!m_window)
        return false;
    m_window->installEventFilter(this);
    m_caretBlink.watch(m_window.get());
    m_window->show();
    m_rootView.appear();
    m_startUp =
        launchTask("start-up", [self = QPointer<TavlinApp>(this)](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->startUpTask();
        });
    return true;
}

QCoro::Task<void> TavlinApp::startUpTask()
{
    if (!m_startsModel)
        co_return;
    QPointer<TavlinApp> self(this);
    if (m_updater.registerBlockers)
        m_updater.registerBlockers(*m_model);
    // Read before the wait to notice a lifecycle change during it: if it was 3 and is 4
    // afterwards, the session is not started here, though the updater still is.
    const AppModel::Generation generation = m_model->engineLifecycleGeneration();
    co_await m_model->startEngine();
    if (!self)
        co_return;
    if (m_model->engineLifecycleGeneration() == generation && !m_model->didStart()) {
        // Set before the wait, so that another run of this task during it does not start the
        // session twice.
        m_model->setDidStart();
        co_await m_model->startSession();
        if (!self)
            co_return;
    }
    if (m_updater.start)
        m_updater.start();
}

void TavlinApp::endOfWindow()
{
    m_startUp.cancel();
    m_rootView.disappear();
    // A model that was never started has no engine to stop, so the signal goes out at once, still
    // inside the close event.
    if (!m_startsModel) {
        Q_EMIT windowEnded();
        return;
    }
    launchTask("end-of-window", [self = QPointer<TavlinApp>(this)](std::stop_token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->m_model->stopEngine();
        if (self)
            Q_EMIT self->windowEnded();
    });
}

void TavlinApp::handleOpenedURL(const QUrl &url)
{
    // URLs from the socket were checked for validity only, not for their scheme, so this test is
    // what drops unrelated ones.
    if (!isConnectorWakeupURL(url))
        return;
    NotificationCenter::defaultCenter().post(connectorWakeupNotification(), QVariant::fromValue(url));
}

} // namespace tavlin
