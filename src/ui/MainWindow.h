#pragma once

#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tavlin::ui {

inline constexpr int defaultWindowWidth = 1100;
inline constexpr int defaultWindowHeight = 720;
inline constexpr int minimumWindowWidth = 860;
inline constexpr int minimumWindowHeight = 600;

// Builds the main window from the QML module; on failure returns null and sets error.
std::unique_ptr<QQuickWindow> createMainWindow(QQmlEngine &engine, QString *error = nullptr);

} // namespace tavlin::ui
