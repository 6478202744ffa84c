// Plays the editor for the Final Cut Pro extension: loads the plug-in file named on the command
// line, asks it for the principal view controller its metadata names, shows the panel in a
// window and tells the controller when the panel appears and disappears. With --commands it also
// takes the user's part in the editor from its standard input (see HostCommands.h).

#include "HostCommands.h"
#include "core/FileSizeLimitSignal.h"
#include "extension/WorkflowExtensionHost.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Gives back 1, so main can report a failure and leave in one statement. Wrong usage ends with 2
// instead, through showHelp.
int fail(const QString &message)
{
    std::fprintf(stderr, "extension-host: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The plug-in writes its exchange files in the editor's process.
    tavlin::failWritesPastFileSizeLimit();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("extension-host"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loads a workflow extension plug-in and shows its panel."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("plugin"), QStringLiteral("The plug-in file to load."));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("Hide the panel and quit after <ms> milliseconds."),
                                       QStringLiteral("ms"));
    parser.addOption(quitAfter);
    const QCommandLineOption commands(
        QStringLiteral("commands"),
        QStringLiteral("Read drops, clicks and reads from standard input, one a line, and answer each on "
                       "standard output."));
    parser.addOption(commands);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // A relative argument is resolved against the working directory here; QPluginLoader would
    // otherwise look for it in the library paths.
    QPluginLoader loader(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    // instance() loads the plug-in and is null when that fails, and qobject_cast turns null, or an
    // object without this interface, into null. One check below therefore covers both cases.
    auto *host = qobject_cast<tavlin::WorkflowExtensionHost *>(loader.instance());
    if (!host)
        return fail(QStringLiteral("not a workflow extension: %1").arg(loader.errorString()));
    // Qt keeps a plug-in's own JSON under "MetaData". A key missing at either level gives an empty
    // string, which goes to makeViewController like another name.
    const QString className = loader.metaData()
                                  .value(QStringLiteral("MetaData"))
                                  .toObject()
                                  .value(QStringLiteral("principalViewControllerClass"))
                                  .toString();
    std::unique_ptr<tavlin::WorkflowExtensionViewController> controller = host->makeViewController(className);
    if (!controller)
        return fail(QStringLiteral("the plug-in has no view controller named \"%1\"").arg(className));

    QQmlEngine engine;
    QQuickWindow window;
    window.setTitle(QStringLiteral("Tavlin"));
    window.resize(440, 580);
    // The pointer owns the view; setParentItem below sets only the visual parent, so the window
    // does not delete it.
    std::unique_ptr<QQuickItem> view(controller->loadView(engine));
    if (!view)
        return fail(QStringLiteral("the panel's view did not load"));
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    // The view is the context object of both size connections, so they end with it and cannot
    // reach it after view.reset().
    QObject::connect(&window, &QQuickWindow::widthChanged, view.get(),
                     [&] { view->setWidth(window.width()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, view.get(),
                     [&] { view->setHeight(window.height()); });
    // Connected before show(), so that the first appearance reaches the controller too.
    QObject::connect(&window, &QWindow::visibleChanged, &window, [&](bool visible) {
        if (visible)
            controller->viewDidAppear();
        else
            controller->viewDidDisappear();
    });
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    window.show();

    std::unique_ptr<HostCommands> commandReader;
    if (parser.isSet(commands))
        commandReader = std::make_unique<HostCommands>(*view);

    if (parser.isSet(quitAfter)) {
        // Hiding first lets the handler above report the disappearance before the loop ends. A
        // value that is not a number reads as 0, so the panel then hides as soon as the loop runs.
        QTimer::singleShot(parser.value(quitAfter).toInt(), &app, [&] {
            window.hide();
            QCoreApplication::quit();
        });
    }
    const int status = QGuiApplication::exec();
    // A hidden or closed window has already told the controller. This covers a loop that ended
    // with the panel still showing, without reporting twice.
    if (window.isVisible())
        controller->viewDidDisappear();
    // Users go before what they use: the reader refers to the view, and the view came from the
    // controller. The engine and window, declared earlier, are still alive here.
    commandReader.reset();
    view.reset();
    controller.reset();
    return status;
}
