#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace tavlin {
class ContentView;
class SessionAreaPresenter;
class TavlinAppCommands;
class TavlinPresentationSettings;
} // namespace tavlin

namespace tavlin::ui {

inline constexpr int defaultWindowWidth = 1100;
inline constexpr int defaultWindowHeight = 720;
inline constexpr int minimumWindowWidth = 860;
inline constexpr int minimumWindowHeight = 600;

// Where the window opens on a screen whose free area (without panels and docks) is `available`, in the
// window's own pixels: the preferred size, made smaller wherever the area is, centred in it with its frame
// (the window manager's, when known). The minimum size is made smaller the same way, so that the whole
// window always fits. The geometry is that of the content, inside the frame.
struct WindowPlacement
{
    QRect geometry;
    QSize minimumSize;
    bool operator==(const WindowPlacement &) const = default;
};
WindowPlacement initialWindowPlacement(QRect available, QSize preferred, QSize minimum, QMargins frame = {});
// Places the window on its screen by initialWindowPlacement; a window without a screen keeps its frame.
void placeOnScreen(QQuickWindow &window);

// The main window's view, compiled with every view it names and the modules they import but not
// created; on failure returns null and sets error.
std::unique_ptr<QQmlComponent> mainWindowComponent(QQmlEngine &engine, QString *error = nullptr);
// Builds the main window from the QML module; on failure returns null and sets error.
// The root view and the commands must outlive the window.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, ContentView &rootView,
                                               TavlinAppCommands &commands, QString *error = nullptr);
// The same around a session area, with a root view of its own that has no project operations.
// The presenter, the settings and the commands must outlive the window.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, SessionAreaPresenter &presenter,
                                               TavlinPresentationSettings &settings,
                                               TavlinAppCommands &commands, QString *error = nullptr);
// The same with a presenter and commands of its own that have no model behind them, and the
// stored settings.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, QString *error = nullptr);

} // namespace tavlin::ui
