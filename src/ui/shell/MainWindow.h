#pragma once

#include <QString>

#include <memory>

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
