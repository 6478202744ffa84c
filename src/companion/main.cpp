// The companion application that carries the editor extension: one helper window, in the main
// application's language when it publishes one, that brings the editor forward.

#include "companion/FinalCutCompanionViewController.h"
#include "core/FileSizeLimitSignal.h"
#include "extension/FinalCutPresentationLocale.h"
#include "extension/FinalCutSharedContainer.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char **argv)
{
    tavlin::failWritesPastFileSizeLimit();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavlin Final Cut Connector"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pro.tavlin.Tavlin.FinalCutBridge"));
    // The style has to be chosen before the engine loads QML that imports Qt Quick Controls; a
    // later call has no effect.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    using namespace tavlin::fcp;
    const bool russian =
        companionIsRussian(readPresentationLocale(sharedContainerURL()), QLocale::system().uiLanguages());
    FinalCutCompanionViewController controller(russian, openFinalCutEditor, [] { QCoreApplication::quit(); });

    // Declared after the controller, so the engine and its QML objects are destroyed first and
    // never outlive the object they are bound to.
    QQmlApplicationEngine engine;
    // This comes before load() because initial properties are handed to the root object while it
    // is being created.
    engine.setInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)}});
    engine.load(QUrl(QStringLiteral("qrc:/pro/tavlin/FinalCutCompanion/FinalCutCompanionWindow.qml")));
    // Without a root object there is no window from which the user could quit, so the event loop
    // is not entered.
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
