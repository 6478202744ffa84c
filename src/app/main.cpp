#include "app/InstallationCheck.h"
#include "app/SingleInstance.h"
#include "app/TavlinApp.h"
#include "app/TavlinUpdateSafetyRegistration.h"
#include "app/UnixSignals.h"
#include "app/updates/TavlinUpdateApplicationDelegate.h"
#include "app/updates/TavlinUpdateSafety.h"
#include "app/updates/TavlinUpdateSafetyViewEnvironment.h"
#include "app/updates/TavlinUpdaterConfiguration.h"
#include "app/updates/TavlinUpdaterModel.h"
#include "core/FileSizeLimitSignal.h"
#include "media/SettingsUserDefaults.h"
#include "platform/LogCategories.h"

#include <BuildInfo.h>

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QTextStream>

#include <csignal>

int main(int argc, char **argv)
{
    // A closed pipe to a child process must be an error on write, not the end of this process.
    std::signal(SIGPIPE, SIG_IGN);
    tavlin::failWritesPastFileSizeLimit();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlin"));
    QApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QApplication::setOrganizationDomain(QStringLiteral("tavlin.pro"));
    QApplication::setApplicationVersion(QString::fromUtf8(tavlin::BuildInfo::version.data(),
                                                          qsizetype(tavlin::BuildInfo::version.size())));
    QApplication::setDesktopFileName(QStringLiteral("pro.tavlin.Tavlin"));

    if (QApplication::arguments().mid(1) == QStringList{tavlin::installationCheckOption.toString()}) {
        QTextStream out(stdout);
        return tavlin::checkInstallation(out);
    }

    // The desktop entry hands over the "tavlin:" URLs the system opens with this application.
    QList<QUrl> openedURLs;
    for (const QString &argument : QApplication::arguments().mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"tavlin")
            openedURLs.append(url);
    }
    tavlin::SingleInstance instance;
    if (!openedURLs.isEmpty() && instance.forwardToRunningInstance(openedURLs))
        return 0;

    tavlin::quitOnTerminationSignals();
    tavlin::TavlinApp application(QProcessEnvironment::systemEnvironment(),
                                  std::make_unique<tavlin::SettingsUserDefaults>());
    // The one updater of the process; off in test hosts and in builds without a feed.
    QNetworkAccessManager updateNetwork;
    const auto updater = tavlin::makeUpdaterModel(tavlin::TavlinUpdaterBuildSettings::current(),
                                                  QProcessEnvironment::systemEnvironment(), updateNetwork);
    tavlin::TavlinUpdateApplicationDelegate updateDelegate;
    updateDelegate.setUpdater(updater.get());
    tavlin::TavlinAppUpdater hooks;
    hooks.start = [&] { updater->start(); };
    hooks.registerBlockers = [&](tavlin::AppModel &model) {
        tavlin::registerApplicationUpdateBlockers(*updater, model);
    };
    hooks.commands.canCheckForUpdates = [&] { return updater->canCheckForUpdates(); };
    hooks.commands.checkForUpdates = [&](tavlin::TavlinPresentationLocale locale) {
        updater->setLocale(locale);
        updater->checkForUpdates();
    };
    hooks.shouldTerminate = [&] { return updateDelegate.applicationShouldTerminate(); };
    application.setUpdater(std::move(hooks));
    // The root view's own blockers and the views' update-safety scopes.
    tavlin::TavlinUpdateSafetyViewEnvironment safetyEnvironment(&updater->safety());
    if (updater->enabled())
        application.rootView().setUpdater(tavlin::contentViewUpdater(*updater, &safetyEnvironment));
    QObject::connect(updater.get(), &tavlin::TavlinUpdaterModel::changed, &application.commands(),
                     &tavlin::TavlinAppCommands::updaterChanged);

    // Closing the window ends the engine first; the process quits once it has stopped.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &tavlin::TavlinApp::windowEnded, &app, &QCoreApplication::quit);
    if (instance.listen())
        QObject::connect(&instance, &tavlin::SingleInstance::urlOpened, &application,
                         &tavlin::TavlinApp::handleOpenedURL);

    QString error;
    if (!application.showWindow(&error)) {
        qCCritical(lcApp) << "the main window could not be created:" << error;
        return 1;
    }
    if (updater->enabled()) {
        auto *presentation = tavlin::makeUpdaterPresentation(*updater, application.settings(), &application);
        application.window()->setProperty("updater", QVariant::fromValue(presentation));
        application.rootView().setUpdaterPresentation(presentation);
    }
    for (const QUrl &url : openedURLs)
        application.handleOpenedURL(url);

    const int status = QApplication::exec();
    // A quit that did not come through the window (a termination signal) still stops the engine.
    if (application.startsModel() && application.model().sidecar())
        QCoro::waitFor(application.model().stopEngine());
    qCInfo(lcApp) << "quitting";
    return status;
}
