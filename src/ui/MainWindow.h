#pragma once

#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tavlin {
class SessionAreaPresenter;
class TavlinPresentationSettings;
} // namespace tavlin

namespace tavlin::ui {

inline constexpr int defaultWindowWidth = 1100;
inline constexpr int defaultWindowHeight = 720;
inline constexpr int minimumWindowWidth = 860;
inline constexpr int minimumWindowHeight = 600;

// Builds the main window from the QML module; on failure returns null and sets error.
// The presenter and the settings must outlive the window.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, SessionAreaPresenter &presenter,
                                               TavlinPresentationSettings &settings,
                                               QString *error = nullptr);
// The same with a presenter of its own that has no model behind it, and the stored settings.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, QString *error = nullptr);

} // namespace tavlin::ui
