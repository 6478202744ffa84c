/*
 * Renders the app's screens to PNG files on an offscreen display. main sets the environment, then
 * goes through a table of session screens; for each, render puts a fresh presenter into the wanted
 * state, builds a window on it and saves what it shows. The same folder then goes to renderRoad,
 * which walks a whole project in this process. The environment has to be set before the
 * QApplication is made, and the first failure ends the run with status 1.
 */
#include "RoadShots.h"
#include "platform/UserDefaults.h"
#include "support/OffscreenScreen.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/MainWindow.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace tavlin;

namespace {

// Runs an event loop for the given time instead of sleeping, so timers, layout and drawing go on
// during the wait.
void processEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// One row of the table in main. prepare runs before the window is created, so the window opens
// with the presenter already in its final state.
struct Shot
{
    const char *file;
    TavlinPresentationLocale locale;
    TavlinTheme theme;
    std::function<void(SessionAreaPresenter &)> prepare;
};

// Builds its settings, presenter, engine and window anew for each shot, so no state passes from
// one image to the next. Later objects use earlier ones and are destroyed before them, the window
// first.
bool render(const QString &directory, const Shot &shot)
{
    VolatileUserDefaults defaults;
    TavlinPresentationSettings settings(defaults, shot.theme);
    settings.setLocale(shot.locale);
    // Only the link opener has a body, and it answers false without opening a browser.
    SessionAreaPresenter presenter(settings, SessionActions{.signIn = {},
                                                            .signOut = {},
                                                            .startSession = {},
                                                            .returnToSignIn = {},
                                                            .openWebsiteURL = [](QUrl) { return false; }});
    presenter.setSessionTokenPersistence(SessionTokenPersistence::memoryOnly);
    // Set ahead of prepare, so a shot can replace it, as gate-could-not-load.png does with a
    // failed engine.
    presenter.setEngineState(EngineState::ready(QStringLiteral("1.0.0")));
    shot.prepare(presenter);

    TavlinAppCommands commands(settings);
    QQmlEngine engine;
    QString error;
    const auto window = ui::createMainWindow(engine, presenter, settings, commands, &error);
    if (!window) {
        std::fprintf(stderr, "the window could not be created: %s\n", qPrintable(error));
        return false;
    }
    window->show();
    QElapsedTimer waited;
    waited.start();
    // Polls in slices of 10 ms and stops as soon as the window is exposed. When the time runs out
    // it goes on to the grab all the same.
    while (!window->isExposed() && waited.elapsed() < tavlin::test::scaledMs(5000))
        processEventsFor(10);
    processEventsFor(50); // deferred focus and layout
    const QString path = QDir(directory).filePath(QString::fromLatin1(shot.file));
    // A grab that failed gives a null image, which save() refuses, so it is reported here as well.
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is built, so these lines must stay above
    // it. They replace values set by the caller. The software backend draws without a GPU, and
    // with scaling off one unit of layout is one pixel of the image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    const QTemporaryDir screenFolder;
    test::useDesktopSizedOffscreenScreen(screenFolder.path());
    // Widgets: the walked window answers its open panel as a user would.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the session area's screens and every stage of a walked project as PNG files."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the images."),
                                 QStringLiteral("DIR"));
    parser.addOption(out);
    const QCommandLineOption contrast(
        QStringLiteral("contrast"), QStringLiteral("List the texts below 4.5:1 on their grounds beside each "
                                                   "image of the road."));
    parser.addOption(contrast);
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out DIR is required\n");
        return 2;
    }
    const QString directory = parser.value(out);
    // mkpath also creates missing parents and succeeds when the folder is already there.
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "could not create %s\n", qPrintable(directory));
        return 1;
    }

    const auto signedOut = [](SessionAreaPresenter &p) {
        p.setSessionState(SessionState::signedOut(SignInMessage::invalidCredentials));
    };
    const auto withErrors = [](SessionAreaPresenter &p) {
        p.setSessionState(SessionState::signedOut());
        p.setEmail(QStringLiteral("name@"));
        p.submitSignIn();
        p.openCreateAccountPage();
    };
    using L = TavlinPresentationLocale;
    using T = TavlinTheme;
    // Not each screen comes in each look: the sign-in rows cover both languages and both themes,
    // with the Russian light one showing the error case, while a gate screen has one look.
    const Shot shots[] = {
        {"sign-in-en-light.png", L::en, T::light, signedOut},
        {"sign-in-en-dark.png", L::en, T::dark, signedOut},
        {"sign-in-ru-light.png", L::ru, T::light, withErrors},
        {"sign-in-ru-dark.png", L::ru, T::dark, signedOut},
        {"gate-connecting.png", L::en, T::light,
         [](SessionAreaPresenter &p) {
             p.setSessionState(SessionState::loading());
             p.setUnavailableRecoveryPersistence({RecoveryPersistenceOwner::audioIdentity()});
         }},
        {"gate-offline.png", L::en, T::light,
         [](SessionAreaPresenter &p) { p.setSessionState(SessionState::offline(true)); }},
        {"gate-could-not-load.png", L::ru, T::dark,
         [](SessionAreaPresenter &p) {
             p.setSessionState(
                 SessionState::failed(QStringLiteral("The saved session could not be read securely.")));
             p.setEngineState(EngineState::failed(QStringLiteral("missing")));
         }},
        {"gate-account-unavailable.png", L::en, T::dark,
         [](SessionAreaPresenter &p) { p.setSessionState(SessionState::accessDenied()); }},
    };
    // Images written before a failure stay in the folder, but the road is then not walked.
    for (const Shot &shot : shots) {
        if (!render(directory, shot))
            return 1;
    }
    // Comes last because it changes environment variables for the whole process. Its files begin
    // with "road-", so they cannot overwrite the "sign-in-" and "gate-" images in the same folder.
    return screenshots::renderRoad(directory, parser.isSet(contrast)) ? 0 : 1;
}
