#include "app/LiveAppModel.h"
#include "app/UnixSignals.h"
#include "core/TaskLauncher.h"
#include "platform/UserDefaults.h"
#include "ui/SessionAreaPresenter.h"
#include "ui/TavlinPresentationSettings.h"
#include "platform/LogCategories.h"
#include "ui/MainWindow.h"

#include <BuildInfo.h>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <csignal>

int main(int argc, char **argv)
{
    // A closed pipe to a child process must be an error on write, not the end of this process.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlin"));
    QApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QApplication::setOrganizationDomain(QStringLiteral("tavlin.pro"));
    QApplication::setApplicationVersion(QString::fromUtf8(tavlin::BuildInfo::version.data(),
                                                          qsizetype(tavlin::BuildInfo::version.size())));
    QApplication::setDesktopFileName(QStringLiteral("pro.tavlin.Tavlin"));
    tavlin::quitOnTerminationSignals();

    const auto model = tavlin::makeLiveAppModel(tavlin::makeRuntimeIdentityPolicy());
    tavlin::SettingsUserDefaults defaults;
    tavlin::TavlinPresentationSettings settings(defaults);
    tavlin::SessionAreaPresenter presenter(settings, tavlin::sessionActions(*model));
    tavlin::bindSessionArea(*model, presenter);

    QQmlEngine engine;
    QString error;
    const auto window = tavlin::ui::createMainWindow(engine, presenter, settings, &error);
    if (!window) {
        qCCritical(lcApp) << "the main window could not be created:" << error;
        return 1;
    }
    window->show();
    // The window's first task: the engine, then the session.
    tavlin::launchTask("start-up", [model = QPointer<tavlin::AppModel>(model.get())](std::stop_token) -> QCoro::Task<void> {
        if (model)
            co_await model->startEngine();
        if (model)
            co_await model->startSession();
    });
    const int status = QApplication::exec();
    qCInfo(lcApp) << "quitting";
    return status;
}
