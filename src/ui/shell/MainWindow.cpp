/*
 * Builds the main window from QML and places it on its screen. The createMainWindow overloads
 * stack: one makes a standalone session area, the next makes a root view, and the innermost
 * compiles the component, creates the window and calls placeOnScreen. The outer two keep what they
 * made in a unique_ptr until the window exists, then make it the window's child; on failure the
 * pointer frees it.
 */
#include "ui/shell/MainWindow.h"

#include "media/SettingsUserDefaults.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/session/SessionAreaPresenter.h"
#include "ui/shell/ContentView.h"
#include "ui/workspace/TavlinAppCommands.h"

#include "TavlinUiPlugins.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace tavlin::ui {
namespace {

// What the window owns when nobody passes a presenter in.
class StandaloneSessionArea : public QObject
{
public:
    StandaloneSessionArea()
        : defaults(std::make_unique<SettingsUserDefaults>()), settings(*defaults),
          presenter(settings, SessionActions{}), commands(settings)
    {
    }

    // The order of these members matters: settings is built from *defaults, and presenter and
    // commands from settings. Destruction runs the other way round, so users go before what they
    // use.
    std::unique_ptr<UserDefaults> defaults;
    TavlinPresentationSettings settings;
    SessionAreaPresenter presenter;
    TavlinAppCommands commands;
};

} // namespace

WindowPlacement initialWindowPlacement(QRect available, QSize preferred, QSize minimum, QMargins frame)
{
    // With no usable area there is nothing to fit into or centre in, so both sizes pass unchanged.
    if (!available.isValid())
        return {QRect(QPoint(0, 0), preferred), minimum};
    // The room left for content inside the frame, at least 1 × 1 even when the frame is larger
    // than the area.
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = preferred.boundedTo(room);
    const QSize smallest = minimum.boundedTo(room);
    const QSize framed = size.grownBy(frame);
    // The framed window is centred, then the origin moves inside the frame. For an area of 1000 ×
    // 700 at 0,0, a preferred size of 1100 × 720 and margins of 8 left, right and bottom and 30 on
    // top, the room is 984 × 662, the framed size 1000 × 700 and the origin 8,30.
    const QPoint origin(available.x() + (available.width() - framed.width()) / 2 + frame.left(),
                        available.y() + (available.height() - framed.height()) / 2 + frame.top());
    return {QRect(origin, size), smallest};
}

void placeOnScreen(QQuickWindow &window)
{
    // The platform's window first, so that its frame is known where the platform tells it beforehand.
    window.create();
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const WindowPlacement placement = initialWindowPlacement(screen->availableGeometry(), window.size(),
                                                             window.minimumSize(), window.frameMargins());
    // The minimum goes first, since a window manager may hold the window to the old, larger one.
    window.setMinimumSize(placement.minimumSize);
    window.setGeometry(placement.geometry);
}

std::unique_ptr<QQmlComponent> mainWindowComponent(QQmlEngine &engine, QString *error)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto component = std::make_unique<QQmlComponent>(&engine);
    component->setData("import Tavlin.Ui\nMain {}\n", QUrl());
    // Creating from a component that failed to load crashes.
    if (!component->isReady()) {
        if (error)
            *error = component->errorString();
        return nullptr;
    }
    return component;
}

std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, ContentView &rootView,
                                               TavlinAppCommands &commands, QString *error)
{
    const std::unique_ptr<QQmlComponent> component = mainWindowComponent(engine, error);
    if (!component)
        return nullptr;
    // Passed at creation, so bindings evaluated while the window is being built already see both
    // objects.
    const QVariantMap properties{
        {QStringLiteral("rootView"), QVariant::fromValue(&rootView)},
        {QStringLiteral("commands"), QVariant::fromValue(&commands)},
    };
    std::unique_ptr<QObject> object(component->createWithInitialProperties(properties));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        if (error)
            *error = component->errorString();
        return nullptr;
    }
    // Ownership passes to the returned pointer. Until the cast has succeeded, object keeps it and
    // deletes a root that is not a window.
    object.release();
    placeOnScreen(*window);
    return std::unique_ptr<QQuickWindow>(window);
}

std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, SessionAreaPresenter &presenter,
                                               TavlinPresentationSettings &settings,
                                               TavlinAppCommands &commands, QString *error)
{
    Q_ASSERT(&presenter.presentationSettings() == &settings);
    auto rootView =
        std::make_unique<ContentView>(presenter, ContentViewActions{}, TavlinWebsiteRoute::home());
    auto window = createMainWindow(engine, *rootView, commands, error);
    // As a child the root view is deleted in the window's QObject destructor, after the
    // QQuickWindow part that shows it has gone.
    if (window)
        rootView.release()->setParent(window.get());
    return window;
}

std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, QString *error)
{
    auto area = std::make_unique<StandaloneSessionArea>();
    auto window = createMainWindow(engine, area->presenter, area->settings, area->commands, error);
    // Attached after the root view. QObject deletes its children in the order they were added, so
    // the view goes before the presenter it was built on.
    if (window)
        area.release()->setParent(window.get());
    return window;
}

} // namespace tavlin::ui
