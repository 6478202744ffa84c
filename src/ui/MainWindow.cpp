/*
 * Loads the window from the compiled-in QML and hands its ownership to the caller.
 */
#include "ui/MainWindow.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// Must stay at global scope, outside any namespace.
Q_IMPORT_QML_PLUGIN(Tavlin_UiPlugin)

namespace tavlin::ui {

std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, QString *error)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tavlin/Ui/qml/Main.qml")));
    std::unique_ptr<QObject> object(component.create());
    // The cast also yields null for a null object.
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        if (error)
            *error = component.errorString();
        return nullptr;
    }
    // Give up the first owner before the second takes the same object, or it would be deleted
    // twice.
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

} // namespace tavlin::ui
