#pragma once

#include "ui/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Texts of the native parts of the settings screen in one locale. Only the problem-report title is here
// so far; the main window's sidebar labels its report row with it.
struct DesktopSettingsStrings
{
    QString reportProblem;

    bool operator==(const DesktopSettingsStrings &) const = default;

    explicit DesktopSettingsStrings(TavlinPresentationLocale locale);
};

} // namespace tavlin
